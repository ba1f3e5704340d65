// What a date and time field asks of its system beyond a window: to show a value, and to say
// when the user changed it. The field keeps its value itself, to the millisecond over the whole
// calendar (DateTimePicker.cpp); the system's field shows what it can of it
// (native/qt/DateTimePicker_qt.cpp, native/win32/DateTimePicker_win.cpp).
#pragma once

#include "framework/core/DateTime.h"

namespace fw {

class TDateTimePicker;

// Shows value (a valid date) on the picker's window; the system reports nothing for it.
void ShowDateTime(TDateTimePicker& picker, TDateTime value);

// Today's date at midnight, as the system's clock gives it.
TDateTime Today();

// What the system's field reports back to its control.
class DateTimePickerEvents {
 public:
  // The user changed the field; value is what it now holds.
  static void Changed(TDateTimePicker& picker, TDateTime value);
};

}  // namespace fw
