// The check box on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "framework/gui/CheckBox.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ControlsFixture_qt.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

TEST_F(ControlsTest, CheckBoxShowsItsMarkAndReadsTheUsersClick) {
  auto* box = Put<fw::TCheckBox>();
  box->SetCaption("Sichern");
  EXPECT_EQ(Q(fw::CheckBoxWidget(*box)->text()), "Sichern");
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  EXPECT_TRUE(fw::CheckBoxWidget(*box)->isChecked());
  Show();
  QTest::mouseClick(fw::CheckBoxWidget(*box), Qt::LeftButton, {},
                    QPoint(6, fw::CheckBoxWidget(*box)->height() / 2));
  EXPECT_FALSE(fw::CheckBoxWidget(*box)->isChecked());
  EXPECT_FALSE(box->Checked());
}

}  // namespace
