// TDateTime: a point in time as the platform counts it, a double. The whole part is the day,
// counted from 30 December 1899 (day 0; earlier days are negative), the fractional part the time
// of day as a fraction of 24 hours. Before day 0 the fraction still counts forwards from midnight:
// -1.25 is 29 December 1899, 06:00 (whole part -1, time 0.25).
//
// The calendar is the proleptic Gregorian one, from 1 January 0001 to 31 December 9999. Decoding
// rounds to the nearest millisecond; a time of day that rounds up to 24:00 is 00:00 of the next
// day, so a decoded date and time always name the same moment (at 31 December 9999 it stays
// 23:59:59.999).
//
// Errors (EConvertError): a date outside the calendar or a day that does not exist (30 February,
// 29 February 1900): "Ungültiges Argument für Datumscodierung"; a time outside 00:00:00.000 to
// 23:59:59.999: "Ungültiges Argument für Zeitcodierung"; a value to decode that is not a number
// or lies outside the calendar: the date error.
#pragma once

namespace fw {

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// A date (whole day) and a time of day (fraction) as one value.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
TDateTime EncodeDateTime(const TDateTimeParts& parts);

TDateTimeParts DecodeDateTime(TDateTime value);
// The whole day of value (midnight) and its time of day (a fraction from 0 up to below 1).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace fw
