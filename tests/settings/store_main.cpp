// The form-state store's tests run on Qt's offscreen platform inside one application object.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/gui/Application.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  fw::Application->Initialize(argc, argv);
  return RUN_ALL_TESTS();
}
