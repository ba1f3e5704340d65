#include "framework/gui/Label.h"

#include "framework/gui/Form.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

namespace {

// The colour behind the label: its parent's, as the label has none of its own.
TColor BackgroundBehind(const TControl& label) {
  for (const TControl* p = label.Parent(); p; p = p->Parent())
    if (p->Widget().Background != clNone) return p->Widget().Background;
  return clBtnFace;
}

TColor TextColour(const TControl& label) {
  for (const TControl* p = &label; p; p = p->Parent())
    if (auto* form = dynamic_cast<const TForm*>(p)) return form->Font().Color;
  return clWindowText;
}

}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  Widget().Background = clNone;  // painted whole in WM_PAINT
  Widget().OnMessage = [this](UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg != WM_PAINT) return false;
    HWND h = HandleOf(*this);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH brush = CreateSolidBrush(ColorToRef(BackgroundBehind(*this)));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, ControlFont(*this));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRef(Enabled() ? TextColour(*this) : clGrayText));
    std::wstring text = ToWide(FCaption);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat);
    SelectObject(dc, old);
    EndPaint(h, &ps);
    result = 0;
    return true;
  };
}

}  // namespace fw
