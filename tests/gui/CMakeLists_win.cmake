# The framework's tests of behaviour on Windows' own controls: the same source as in the Linux
# suite (Controls_both_test.cpp), the user's input as window messages. Windows need a display:
# the program runs under Wine on an Xvfb display and in a Wine prefix of its own.
add_executable(framework_win_tests main_win.cpp Controls_both_test.cpp Application_both_test.cpp
               Form_both_test.cpp
               UserInput_win.cpp)
target_link_libraries(framework_win_tests PRIVATE framework_gui GTest::gtest)
target_include_directories(framework_win_tests PRIVATE ${PROJECT_SOURCE_DIR})
if(CMAKE_CROSSCOMPILING)
  find_program(PELKO_HOST_PYTHON3 python3 HINTS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_test(NAME framework.win.ControlsOnWindowsOwnControls
           COMMAND ${PELKO_HOST_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/support/with_wine_display.py
                   $<TARGET_FILE:framework_win_tests>)
  set_tests_properties(framework.win.ControlsOnWindowsOwnControls PROPERTIES TIMEOUT 300)
else()
  gtest_discover_tests(framework_win_tests TEST_PREFIX "framework.")
endif()
