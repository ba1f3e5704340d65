// The framework's tests of behaviour on Windows' own controls, inside one application object;
// run under Wine on a display of their own (tests/support/with_wine_display.py).
#include <gtest/gtest.h>

#include "framework/gui/Application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  fw::Application->Initialize(argc, argv);
  return RUN_ALL_TESTS();
}
