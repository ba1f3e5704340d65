// TDateTimePicker: the value, kept to the millisecond, and the rules for setting its date and its
// time apart, the same on every system; the system's field shows it and reports the user's
// changes (native/NativeDateTimePicker.h).
#include "framework/gui/DateTimePicker.h"

#include "framework/gui/native/NativeDateTimePicker.h"

namespace fw {

// Today at midnight until the program sets a value, as a freshly placed picker shows it.
void TDateTimePicker::ShowInitialValue() { SetDateTime(Today()); }

TDateTime TDateTimePicker::DateTime() const { return FValue; }

// A program's write raises nothing.
void TDateTimePicker::SetDateTime(TDateTime value) {
  DecodeDateTime(value);  // raises EConvertError outside the calendar, before anything changes
  FValue = value;
  ShowDateTime(*this, value);
}

void TDateTimePicker::SetDate(TDateTime date) {
  SetDateTime(ComposeDateTime(DateOf(date), Time()));
}

void TDateTimePicker::SetTime(TDateTime time) {
  SetDateTime(ComposeDateTime(Date(), TimeOf(time)));
}

void DateTimePickerEvents::Changed(TDateTimePicker& picker, TDateTime value) {
  picker.FValue = value;
}

}  // namespace fw
