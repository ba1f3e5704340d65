// TDateTime and the calendar: day 0, days before it, leap days, and times of day at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "framework/core/DateTime.h"
#include "framework/core/Errors.h"
#include "tests/support/ErrorText.h"

namespace {

// Checks the conversions between calendar parts and a date held as a double, whose whole part
// counts days from 30 December 1899 and whose fraction is the time of day. A table takes whole
// days through encoding and decoding alike. The single tests then cover rejected input, times
// before day 0 and fractions so close to midnight that rounding decides the day.
struct DateCase {
  int Year, Month, Day;
  double Value;
};

// Lets googletest print a failing case readably; it must stand in the namespace of DateCase to be
// found.
std::ostream& operator<<(std::ostream& os, const DateCase& c) {
  return os << c.Year << "-" << c.Month << "-" << c.Day << " = " << c.Value;
}

class DateTable : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTable, EncodesAndDecodesTheSameDay) {
  const DateCase& c = GetParam();
  // Exact comparison is fine here, since a double holds whole days of this size without rounding.
  EXPECT_EQ(fw::EncodeDate(c.Year, c.Month, c.Day), c.Value);
  fw::TDateTimeParts p = fw::DecodeDateTime(c.Value);
  EXPECT_EQ(p.Year, c.Year);
  EXPECT_EQ(p.Month, c.Month);
  EXPECT_EQ(p.Day, c.Day);
  EXPECT_EQ(p.Hour + p.Minute + p.Second + p.MSec, 0);
}

// The neighbours show the leap rule: 1 January 1900 is 2, and 31 + 28 days later 1 March is 61, so
// that year has no 29 February, while 2000 has one at 36585. The first day of year 1 and the last
// of 9999 are the ends of the range.
INSTANTIATE_TEST_SUITE_P(Calendar, DateTable,
                         ::testing::Values(DateCase{1899, 12, 30, 0}, DateCase{1899, 12, 31, 1},
                                           DateCase{1899, 12, 29, -1}, DateCase{1800, 1, 1, -36522},
                                           DateCase{1, 1, 1, -693593}, DateCase{1900, 1, 1, 2},
                                           DateCase{1900, 3, 1, 61}, DateCase{2000, 2, 29, 36585},
                                           DateCase{2000, 3, 1, 36586},
                                           DateCase{2024, 2, 29, 45351},
                                           DateCase{9999, 12, 31, 2958465}));

TEST(DateTime, DaysThatDoNotExistAreRejected) {
  const char* const dateError = "Ungültiges Argument für Datumscodierung";
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeDate(1900, 2, 29); }), dateError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeDate(2023, 2, 29); }), dateError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeDate(2024, 4, 31); }), dateError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeDate(0, 12, 31); }), dateError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeDate(2024, 13, 1); }), dateError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::DecodeDateTime(NAN); }), dateError);
  // One day past 31 December 9999, which is 2958465.
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::DecodeDateTime(2958466.0); }), dateError);
  // Noon of day -693594, the day before 1 January of year 1.
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::DecodeDateTime(-693594.5); }), dateError);
  const char* const timeError = "Ungültiges Argument für Zeitcodierung";
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeTime(24, 0, 0, 0); }), timeError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeTime(12, 60, 0, 0); }), timeError);
  EXPECT_EQ(ErrorText<fw::EConvertError>([] { fw::EncodeTime(12, 0, 0, 1000); }), timeError);
}

TEST(DateTime, TimeOfDayIsTheFractionAlsoBeforeDayZero) {
  EXPECT_EQ(fw::EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(fw::EncodeTime(12, 0, 0, 0), 0.5);
  // 29 December 1899 06:00 lies before day 0 and still counts its time forwards from midnight.
  double early = fw::EncodeDateTime({1899, 12, 29, 6, 0, 0, 0});
  // The time is taken off a negative day number: -1 - 0.25. Rounding down to find the day would
  // give -2, a day too early.
  EXPECT_EQ(early, -1.25);
  fw::TDateTimeParts p = fw::DecodeDateTime(-1.25);
  EXPECT_EQ(p.Day, 29);
  EXPECT_EQ(p.Hour, 6);
  EXPECT_EQ(fw::DateOf(-1.25), -1.0);
  EXPECT_EQ(fw::TimeOf(-1.25), 0.25);
  EXPECT_EQ(fw::ComposeDateTime(-1.0, 0.25), -1.25);
  EXPECT_EQ(fw::ComposeDateTime(36585.0, 0.75), 36585.75);
  fw::TDateTimeParts q = fw::DecodeDateTime(fw::EncodeDateTime({1800, 1, 1, 13, 14, 15, 16}));
  EXPECT_EQ(q.Year, 1800);
  EXPECT_EQ(q.Month, 1);
  EXPECT_EQ(q.Day, 1);
  EXPECT_EQ(q.Hour, 13);
  EXPECT_EQ(q.Minute, 14);
  EXPECT_EQ(q.Second, 15);
  EXPECT_EQ(q.MSec, 16);
}

TEST(DateTime, AFractionJustBelowOneDay) {
  // Still a millisecond of the same day: the last one.
  fw::TDateTimeParts last = fw::DecodeDateTime(1.0 - 1.0 / 86400000.0);
  EXPECT_EQ(last.Day, 30);
  EXPECT_EQ(last.Hour, 23);
  EXPECT_EQ(last.Minute, 59);
  EXPECT_EQ(last.Second, 59);
  EXPECT_EQ(last.MSec, 999);
  // Closer to midnight than to that millisecond: midnight of the next day, never 24:00.
  fw::TDateTimeParts next = fw::DecodeDateTime(0.9999999999);
  // The value is 1e-10 of a day short of midnight, about 8.64 microseconds, so the nearest
  // millisecond is midnight itself.
  EXPECT_EQ(next.Month, 12);
  EXPECT_EQ(next.Day, 31);
  EXPECT_EQ(next.Hour, 0);
  EXPECT_EQ(next.MSec, 0);
  // DateOf and TimeOf must round as the decoding does, or day and time would no longer fit
  // together.
  EXPECT_EQ(fw::DateOf(0.9999999999), 1.0);
  EXPECT_EQ(fw::TimeOf(0.9999999999), 0.0);
  // Before day 0 the next day is the one nearer to day 0.
  EXPECT_EQ(fw::DateOf(-1.9999999999), 0.0);
  // At the calendar's end there is no next day.
  fw::TDateTimeParts end = fw::DecodeDateTime(2958465.99999999);
  EXPECT_EQ(end.Year, 9999);
  EXPECT_EQ(end.Hour, 23);
  EXPECT_EQ(end.MSec, 999);
}

}  // namespace
