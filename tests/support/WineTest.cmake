# pelko_add_windows_test(<name> <target> [PREFIX <prefix>])
#   A test program of the Windows build that needs a display. Cross-built, it runs as the one
#   ctest test <name> under Wine, on a private Xvfb display and in a Wine prefix of its own
#   (with_wine_display.py), and passes when every Google Test case in it passed. On Windows
#   itself, its cases are the tests, each named <prefix><Suite>.<Case>.
include_guard(GLOBAL)

function(pelko_add_windows_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "")
  if(CMAKE_CROSSCOMPILING)
    find_program(PELKO_HOST_PYTHON3 python3 HINTS /usr/bin NO_DEFAULT_PATH REQUIRED)
    add_test(NAME ${name}
             COMMAND ${PELKO_HOST_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/support/with_wine_display.py
                     $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  else()
    gtest_discover_tests(${target} TEST_PREFIX "${arg_PREFIX}")
  endif()
endfunction()
