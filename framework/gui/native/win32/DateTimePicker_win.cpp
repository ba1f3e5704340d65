#include "framework/gui/DateTimePicker.h"

#include <bit>
#include <cstdint>

#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

// The value as the program set it last, kept beside the window: the system's field shows whole
// seconds and no year before 1601, the program's value is kept to the millisecond over the whole
// calendar. Once the user changes the field, the field's value counts.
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
  // Today at midnight until the program sets a value, as a freshly placed picker shows it.
  SYSTEMTIME now;
  GetLocalTime(&now);
  SetDateTime(EncodeDate(now.wYear, now.wMonth, now.wDay));
  Widget().OnMessage = [h](UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_NCDESTROY) {
      RemovePropW(h, kValueProp);
      RemovePropW(h, kShownProp);
    }
    return false;
  };
}

TDateTime TDateTimePicker::DateTime() const {
  HWND h = HandleOf(*this);
  SYSTEMTIME st{};
  SendMessageW(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
  const auto shown = static_cast<std::int64_t>(ReadBits(h, kShownProp));
  if (SecondsOf(st) == shown) return std::bit_cast<TDateTime>(ReadBits(h, kValueProp));
  return FromSystemTime(st);
}

void TDateTimePicker::SetDateTime(TDateTime value) {
  DecodeDateTime(value);  // raises EConvertError outside the calendar, before anything changes
  HWND h = HandleOf(*this);
  SYSTEMTIME st{};
  if (ToSystemTime(value, st))
    SendMessageW(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  SYSTEMTIME shown{};
  SendMessageW(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  WriteBits(h, kValueProp, std::bit_cast<std::uint64_t>(value));
  WriteBits(h, kShownProp, static_cast<std::uint64_t>(SecondsOf(shown)));
}

void TDateTimePicker::SetDate(TDateTime date) {
  SetDateTime(ComposeDateTime(DateOf(date), Time()));
}

void TDateTimePicker::SetTime(TDateTime time) {
  SetDateTime(ComposeDateTime(Date(), TimeOf(time)));
}

}  // namespace fw
