#include "framework/gui/Colors.h"

#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

COLORREF ColorToRef(TColor c) {
  if (c == clNone) return CLR_INVALID;
  // A system colour's low byte is its COLOR_* index, as GetSysColor takes it.
  if (IsSystemColor(c)) return GetSysColor(static_cast<int>(c & 0xFFu));
  return static_cast<COLORREF>(c & 0xFFFFFFu);
}

}  // namespace fw
