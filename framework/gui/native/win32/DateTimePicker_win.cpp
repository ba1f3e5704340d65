// The Windows side of a date and time field: a DATETIMEPICK_CLASS window. The system's field
// shows whole seconds and no year before 1601; the program's value is kept to the millisecond over
// the whole calendar. So the field remembers, beside its window, the value the program set last
// and the second it then showed: a change the user makes (DTN_DATETIMECHANGE) that leaves the
// field on that second gives the program's value back, any other gives the field's.
#include "framework/gui/DateTimePicker.h"

#include <bit>
#include <cstdint>

#include "framework/gui/native/NativeDateTimePicker.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

const wchar_t kValueProp[] = L"Fw.DateTime";
const wchar_t kShownProp[] = L"Fw.DateTimeShown";

bool ToSystemTime(TDateTime value, SYSTEMTIME& st) {
  TDateTimeParts p = DecodeDateTime(value);
  if (p.Year < 1601) return false;
  st = SYSTEMTIME{};
  st.wYear = static_cast<WORD>(p.Year);
  st.wMonth = static_cast<WORD>(p.Month);
  st.wDay = static_cast<WORD>(p.Day);
  st.wHour = static_cast<WORD>(p.Hour);
  st.wMinute = static_cast<WORD>(p.Minute);
  st.wSecond = static_cast<WORD>(p.Second);
  st.wMilliseconds = static_cast<WORD>(p.MSec);
  return true;
}

TDateTime FromSystemTime(const SYSTEMTIME& st) {
  return EncodeDateTime(
      {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds});
}

// The field's value to the second, as a number to compare.
std::int64_t SecondsOf(const SYSTEMTIME& st) {
  return ((((std::int64_t{st.wYear} * 13 + st.wMonth) * 32 + st.wDay) * 24 + st.wHour) * 60 +
          st.wMinute) *
             60 +
         st.wSecond;
}

void WriteBits(HWND h, const wchar_t* name, std::uint64_t bits) {
  SetPropW(h, name, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(bits)));
}
std::uint64_t ReadBits(HWND h, const wchar_t* name) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetPropW(h, name)));
}

SYSTEMTIME Shown(HWND h) {
  SYSTEMTIME st{};
  SendMessageW(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  return st;
}

// While the program writes to a field (one at a time: the GUI runs on one thread).
bool Writing = false;

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner)
    : TControl(owner, CreateNativeChild(DATETIMEPICK_CLASSW, WS_TABSTOP)) {
  HWND h = HandleOf(*this);
  SendMessageW(h, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"dd'.'MM'.'yyyy HH':'mm':'ss"));
  SYSTEMTIME range[2]{};
  range[0].wYear = 1601;
  range[0].wMonth = 1;
  range[0].wDay = 1;
  range[1].wYear = 9999;
  range[1].wMonth = 12;
  range[1].wDay = 31;
  range[1].wHour = 23;
  range[1].wMinute = 59;
  range[1].wSecond = 59;
  SendMessageW(h, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  ShowInitialValue();
  Widget().OnParentNotify = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
    if (msg != WM_NOTIFY || Writing ||
        reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(DTN_DATETIMECHANGE))
      return false;
    HWND field = HandleOf(*this);
    const SYSTEMTIME st = Shown(field);
    const auto set = static_cast<std::int64_t>(ReadBits(field, kShownProp));
    DateTimePickerEvents::Changed(*this, SecondsOf(st) == set
                                             ? std::bit_cast<TDateTime>(ReadBits(field, kValueProp))
                                             : FromSystemTime(st));
    return false;
  };
  Widget().OnMessage = [h](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_NCDESTROY) {
      RemovePropW(h, kValueProp);
      RemovePropW(h, kShownProp);
    }
    return false;
  };
}

void ShowDateTime(TDateTimePicker& picker, TDateTime value) {
  HWND h = HandleOf(picker);
  const bool was = Writing;
  Writing = true;
  SYSTEMTIME st{};
  if (ToSystemTime(value, st))
    SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  Writing = was;
  WriteBits(h, kValueProp, std::bit_cast<std::uint64_t>(value));
  WriteBits(h, kShownProp, static_cast<std::uint64_t>(SecondsOf(Shown(h))));
}

TDateTime Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return EncodeDate(now.wYear, now.wMonth, now.wDay);
}

}  // namespace fw
