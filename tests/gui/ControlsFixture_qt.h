// The form the Qt build's own control tests put their controls on, and their Qt helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <QString>
#include <QTest>

#include "tests/gui/ControlsFixture.h"

namespace fwtest {

inline std::string Q(const QString& s) { return s.toStdString(); }

// The form of BothSystems, shown so that the widgets are really laid out and painted.
class ControlsTest : public BothSystems {
 protected:
  void SetUp() override {
    BothSystems::SetUp();
    form->SetBounds(10, 10, 400, 300);
  }
  void Show() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }
};

}  // namespace fwtest
