# How a test program of the Windows build that needs a display is run.
#
# pelko_wine_display_test(<test name> <target> [TIMEOUT <seconds>] [PREFIX <prefix>])
#   Cross-built on Linux: one ctest test <test name> that runs the program under Wine, on an Xvfb
#   display and in a Wine prefix of its own (tests/support/with_wine_display.py), and passes when
#   every Google Test case in it passed. TIMEOUT defaults to 300 s (Wine's first start in a new
#   prefix is slow on a loaded machine). Built on Windows itself: its cases are the tests, each
#   named <prefix><Suite>.<Case>. In any other build: nothing.
include_guard(GLOBAL)

function(pelko_wine_display_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT;PREFIX" "")
  if(NOT WIN32)
    return()
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}")
    return()
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  find_program(PELKO_HOST_PYTHON3 python3 HINTS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_test(NAME ${name}
           COMMAND ${PELKO_HOST_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/support/with_wine_display.py
                   $<TARGET_FILE:${target}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT})
endfunction()
