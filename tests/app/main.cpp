// The app tests run on Qt's offscreen platform with one application object for all of them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/gui/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int qtArgc = 1;
  static char program[] = "app_tests";
  static char* qtArgv[] = {program, nullptr};
  fw::Application->Initialize(qtArgc, qtArgv);
  return RUN_ALL_TESTS();
}
