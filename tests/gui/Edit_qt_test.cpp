// The edit field on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "framework/gui/Edit.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ControlsFixture_qt.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

TEST_F(ControlsTest, EditShowsItsTextAndReadsWhatTheUserTyped) {
  auto* edit = Put<fw::TEdit>();
  edit->SetText("Zeichnung Ä1");
  EXPECT_EQ(Q(fw::LineEdit(*edit)->text()), "Zeichnung Ä1");
  Show();
  fw::LineEdit(*edit)->setFocus();
  QTest::keyClicks(fw::LineEdit(*edit), "-neu");
  EXPECT_EQ(edit->Text(), "Zeichnung Ä1-neu");
  edit->SetText("");
  EXPECT_TRUE(fw::LineEdit(*edit)->text().isEmpty());
}

}  // namespace
