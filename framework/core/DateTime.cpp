#include "framework/core/DateTime.h"

#include <cmath>
#include <cstdint>

#include "framework/core/Errors.h"

namespace fw {
namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;
constexpr std::int64_t kDay0FromEpoch = -25569;  // 30 December 1899, counted from 1 January 1970
constexpr std::int64_t kFirstDay = -693593;      // 1 January 0001
constexpr std::int64_t kLastDay = 2958465;       // 31 December 9999

EConvertError DateError() { return EConvertError("Ungültiges Argument für Datumscodierung"); }
EConvertError TimeError() { return EConvertError("Ungültiges Argument für Zeitcodierung"); }

// Days since 1 January 1970 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

TDateTime EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    throw DateError();
  return static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
      kDay0FromEpoch);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999)
    throw TimeError();
  std::int64_t ms = ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
  return static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  double whole = std::trunc(date);
  double fraction = std::fabs(time - std::trunc(time));
  return whole < 0 ? whole - fraction : whole + fraction;
}

TDateTime EncodeDateTime(const TDateTimeParts& p) {
  return ComposeDateTime(EncodeDate(p.Year, p.Month, p.Day),
                         EncodeTime(p.Hour, p.Minute, p.Second, p.MSec));
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  if (!std::isfinite(value) || value <= static_cast<double>(kFirstDay - 1) ||
      value >= static_cast<double>(kLastDay + 1))
    throw DateError();
  double whole = std::trunc(value);
  auto day = static_cast<std::int64_t>(whole);
  auto ms = static_cast<std::int64_t>(
      std::llround(std::fabs(value - whole) * static_cast<double>(kMSecsPerDay)));
  if (ms >= kMSecsPerDay) {
    if (day < kLastDay) {
      ++day;
      ms -= kMSecsPerDay;
    } else {
      ms = kMSecsPerDay - 1;
    }
  }
  if (day < kFirstDay) throw DateError();
  TDateTimeParts p;
  CivilFromDays(day + kDay0FromEpoch, p.Year, p.Month, p.Day);
  p.MSec = static_cast<int>(ms % 1000);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Hour = static_cast<int>(ms / 3600000);
  return p;
}

TDateTime DateOf(TDateTime value) {
  TDateTimeParts p = DecodeDateTime(value);
  return EncodeDate(p.Year, p.Month, p.Day);
}

TDateTime TimeOf(TDateTime value) {
  TDateTimeParts p = DecodeDateTime(value);
  return EncodeTime(p.Hour, p.Minute, p.Second, p.MSec);
}

}  // namespace fw
