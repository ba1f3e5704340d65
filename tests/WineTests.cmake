# How a cross-built test program that needs a display runs under Wine: on an Xvfb display and in a
# Wine prefix of its own (tests/support/with_wine_display.py), as one ctest test.
#
# pelko_wine_display_test(<test name> <target> [TIMEOUT <seconds>])
#   Registers <test name> for the program of <target> in a Windows build made on Linux; does
#   nothing in any other build. TIMEOUT defaults to 300 s (Wine's first start in a new prefix is
#   slow on a loaded machine).
include_guard(GLOBAL)

function(pelko_wine_display_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "")
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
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
