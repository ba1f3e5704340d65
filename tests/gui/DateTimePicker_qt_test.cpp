// The date and time field on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QTimeZone>

#include "framework/core/DateTime.h"
#include "framework/core/Errors.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ControlsFixture_qt.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

TEST_F(ControlsTest, DateTimePickerShowsItsValueAndSetsDateAndTimeApart) {
  auto* picker = Put<fw::TDateTimePicker>();
  fw::TDateTime value = fw::EncodeDateTime({2024, 2, 29, 13, 45, 30, 250});
  picker->SetDateTime(value);
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(2024, 2, 29, 13, 45, 30, 250));
  EXPECT_EQ(picker->DateTime(), value);
  EXPECT_EQ(Q(fw::DateTimeEdit(*picker)->text()), "29.02.2024 13:45:30");

  picker->SetDate(fw::EncodeDateTime({1850, 7, 1, 6, 0, 0, 0}));  // its time of day is not taken
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1850, 7, 1, 13, 45, 30, 250));
  picker->SetTime(fw::EncodeDateTime({2001, 1, 1, 23, 59, 59, 999}));  // its day is not taken
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1850, 7, 1, 23, 59, 59, 999));
  EXPECT_EQ(picker->Date(), fw::EncodeDate(1850, 7, 1));
  EXPECT_EQ(picker->Time(), fw::EncodeTime(23, 59, 59, 999));

  picker->SetDateTime(-1.25);
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1899, 12, 29, 6, 0, 0, 0));
  picker->SetDateTime(0);
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1899, 12, 30, 0, 0, 0, 0));
  // A value outside the calendar changes nothing.
  EXPECT_EQ(ErrorText<fw::EConvertError>([&] { picker->SetDateTime(3e6); }),
            "Ungültiges Argument für Datumscodierung");
  EXPECT_EQ(picker->DateTime(), 0);
  // The first day of the calendar is reachable, far before the default range of the widget.
  picker->SetDateTime(fw::EncodeDate(1, 1, 1));
  EXPECT_EQ(fw::DateTimeEdit(*picker)->date(), QDate(1, 1, 1));
}

}  // namespace
