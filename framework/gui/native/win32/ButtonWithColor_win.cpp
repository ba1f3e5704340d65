/*
 * Draws a button entirely by itself in a chosen face colour and reads the picture shown on it. The
 * system sends the draw request and the click to the parent window, from where they come back to
 * the handler set in the constructor, which paints or raises the click event. Painting goes from
 * the back forwards: face, bevel, picture, caption, focus frame. The button works out where the
 * last three go, from the caption's measured width and the pressed state.
 */
#include "framework/gui/ButtonWithColor.h"

#include <algorithm>
#include <cstdio>

#include "framework/core/Errors.h"
#include "framework/core/Win32Text_win.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

// The framework's own pictures, built into the program (FrameworkGlyphs.cpp, made by the build).
std::string_view FrameworkGlyph(std::string_view name);

namespace {

// Takes a percentage of each channel, rounded down: 200 becomes 100 at 50 and 154 at 77.
COLORREF Scaled(COLORREF c, int percent) {
  auto f = [percent](int v) { return static_cast<BYTE>(std::clamp(v * percent / 100, 0, 255)); };
  return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

// Moves each channel halfway to white: 200 becomes 200 + 55 / 2 = 227, and 255 stays.
COLORREF Lighter(COLORREF c) {
  auto f = [](int v) { return static_cast<BYTE>(std::min(255, v + (255 - v) / 2)); };
  return RGB(f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

// LineTo leaves out its end point, so callers pass one pixel more where the last one matters.
void Line(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Painted whole by the button itself, so that the face colour is the same under every theme.
void Paint(const TBitBtnWithColor& button, const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool down = (item.itemState & ODS_SELECTED) != 0;
  COLORREF face = ColorToRef(button.Color());
  HBRUSH brush = CreateSolidBrush(face);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // A two-pixel bevel: light above and left, dark below and right (swapped while pressed).
  const COLORREF light = Lighter(face), dark = Scaled(face, 50), mid = Scaled(face, 77);
  const COLORREF topLeft = down ? dark : light, bottomRight = down ? light : dark;
  const int right = r.right - 1, bottom = r.bottom - 1;
  Line(dc, topLeft, r.left, r.top, right, r.top);
  Line(dc, topLeft, r.left, r.top, r.left, bottom);
  // With a right edge at 99 the line ends at 100, which paints the corner pixel 99 as well.
  Line(dc, bottomRight, r.left, bottom, right + 1, bottom);
  Line(dc, bottomRight, right, r.top, right, bottom);
  // The inner shade stays at the bottom right and is not swapped while pressed.
  Line(dc, mid, r.left + 1, bottom - 1, right, bottom - 1);
  Line(dc, mid, right - 1, r.top + 1, right - 1, bottom - 1);

  std::wstring caption = ToWide(button.Caption());
  // The font has to be selected before the caption is measured, or the width would be that of the
  // DC's default font.
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(button));
  SIZE textSize{0, 0};
  if (!caption.empty())
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &textSize);
  const TBitBtnWithColor::TFaceLayout layout = button.FaceLayout(
      TRect{r.left, r.top, r.right - r.left, r.bottom - r.top}, down, textSize.cx);
  if (!layout.Glyph.Empty()) {
    const TBitmap glyph = button.CurrentGlyph();
    for (int y = 0; y < glyph.Height; ++y)
      for (int gx = 0; gx < glyph.Width; ++gx) {
        std::uint32_t p = glyph.Pixel(gx, y);
        // Alpha only decides whether a pixel is drawn: any value but 0 paints it at full strength,
        // without blending.
        if ((p >> 24) == 0) continue;  // transparent: the face shows
        SetPixelV(dc, layout.Glyph.Left + gx, layout.Glyph.Top + y,
                  RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
      }
  }
  if (!layout.Text.Empty()) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(button.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT t{layout.Text.Left, layout.Text.Top, layout.Text.Right(), layout.Text.Bottom()};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &t,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  SelectObject(dc, oldFont);
  if (item.itemState & ODS_FOCUS) {
    RECT f{layout.Focus.Left, layout.Focus.Top, layout.Focus.Right(), layout.Focus.Bottom()};
    DrawFocusRect(dc, &f);
  }
}

// Returns an empty string when the path cannot be converted or the file cannot be opened, which
// LoadGlyph sees as an empty image.
std::string ReadWholeFile(std::string_view path) {
  auto wide = win32::Utf8ToWide(path);
  if (!wide) return {};
  FILE* f = _wfopen(wide->c_str(), L"rb");
  if (!f) return {};
  std::string bytes;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

}  // namespace

TBitBtnWithColor::TBitBtnWithColor(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"BUTTON", BS_OWNERDRAW | WS_TABSTOP)) {
  Widget().OnParentNotify = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
      Paint(*this, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      // TRUE tells the system that the item has been drawn.
      result = TRUE;
      return true;
    }
    if (msg == WM_COMMAND) {
      // BN_CLICKED: a click or the space key on the enabled button.
      Application->RaiseEvent(OnClick, this);
      result = 0;
      return true;
    }
    return false;
  };
}

// A built-in picture of that name wins over a file at the same path.
void TBitBtnWithColor::LoadGlyph(std::string_view path) {
  std::string_view builtIn = FrameworkGlyph(path);
  // The file's bytes are a temporary that lasts until this statement ends, long enough for the
  // decoding.
  TBitmap image = DecodeBmp(builtIn.empty() ? std::string_view(ReadWholeFile(path)) : builtIn);
  // Thrown before SetGlyph, so a failed load leaves the present picture in place.
  if (image.Empty()) throw EFOpenError::CannotOpen(path, "Kein lesbares Bild");
  SetGlyph(image);
}

}  // namespace fw
