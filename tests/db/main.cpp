// The data tests run inside one application object on Qt's offscreen platform.
#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/gui/Application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  fw::Application->Initialize(argc, argv);
  return RUN_ALL_TESTS();
}
