// The form the controls' tests put their controls on, for the tests of both builds (and, through
// ControlsFixture_qt.h, the Qt build's own).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Form.h"
#include "tests/gui/UserInput.h"

namespace fwtest {

using Texts = std::vector<std::string>;

// A shown form to put the controls on.
class BothSystems : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetScaled(false);
    form->SetBounds(10, 10, 420, 320);
  }
  template <class T>
  T* Put(int width = 200, int height = 120) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(5, 5, width, height);
    return c;
  }
  void Show() { ui::Show(*form); }
  std::unique_ptr<fw::TForm> form;
};

}  // namespace fwtest
