// TDateTimePicker: a date and time field on the system's own date field (QDateTimeEdit on Linux)
// ("dd.MM.yyyy HH:mm:ss").
//
// DateTime is the value the field holds, as a TDateTime (days from 30 December 1899, time of day
// as the fraction); the field keeps it to the millisecond, in wall-clock time without a time zone,
// so every day has every time of day. SetDate takes the day of its argument and keeps the field's
// time of day; SetTime takes the time of day of its argument and keeps the field's day. Dates run
// from 1 January 0001 to 31 December 9999; a value outside raises EConvertError (see DateTime.h)
// and changes nothing.
#pragma once

#include "framework/core/DateTime.h"
#include "framework/gui/Control.h"

namespace fw {

class TDateTimePicker : public TControl {
 public:
  explicit TDateTimePicker(TComponent* owner);

  TDateTime DateTime() const;
  void SetDateTime(TDateTime value);

  TDateTime Date() const { return DateOf(DateTime()); }
  void SetDate(TDateTime date);
  TDateTime Time() const { return TimeOf(DateTime()); }
  void SetTime(TDateTime time);

 private:
  friend class DateTimePickerEvents;
  // Sets today at midnight (the system's constructor calls it once the window exists).
  void ShowInitialValue();

  TDateTime FValue = 0;
};

}  // namespace fw
