// The Windows side of the framework's controls, for the framework's Win32 implementation
// (native/win32/*_win.cpp) and the Windows tests. The program never includes this.
//
// TNativeControl is the Windows side of a control's native window (TNativeWindow,
// native/NativeWindow.h): every control owns one window (HWND). Windows of the system's classes (BUTTON, EDIT, LISTBOX,
// COMBOBOX, the common controls) are subclassed; the framework's own (forms, panels, the grid)
// are of window classes registered here. Either way the window's messages reach its
// TNativeControl first: OnMessage may answer one (return true and set result), else the window's
// own procedure handles it. What the system sends a parent about its child (WM_COMMAND,
// WM_NOTIFY, WM_DRAWITEM, WM_CTLCOLOR*) is handed to the child's OnParentNotify instead, so that
// each control handles its own notifications wherever it sits.
//
// A child window is created inside a hidden parking window and moved into its parent's window
// when the control gets a parent (TControl::SetParent); a form's window is top-level.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The framework's headers before windows.h, whose macros (RGB, ANSI_CHARSET) would spoil the
// framework's names of the same spelling; include this after every other framework header.
#include "framework/gui/Colors.h"
#include "framework/gui/Control.h"
#include "framework/gui/Font.h"
#include "framework/gui/native/NativeWindow.h"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

namespace fw {

class TCustomComboBox;

using TMessageHandler =
    std::function<bool(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

class TNativeControl : public TNativeWindow {
 public:
  // Takes over the window: subclasses it (system classes) or handles it (our classes).
  explicit TNativeControl(HWND handle);
  ~TNativeControl() override;

  HWND Handle() const noexcept { return FHandle; }
  operator HWND() const noexcept { return FHandle; }

  // A window without a parent sits hidden in the parking window.
  void SetParentWindow(TNativeWindow* parent) override;
  void TakeParentFont() override;
  TRect Geometry() const override;
  TRect ClientRect() const override;
  void SetGeometry(const TRect& bounds) override;
  std::string Text() const override;
  void SetText(std::string_view text) override;
  TRect TextBounds() const override;
  void SetBackground(TColor color) override;
  void SetFont(const TFont& font) override;
  void SetShown(bool shown) override;
  bool IsEnabled() const override;
  void SetEnabled(bool enabled) override;
  void SetToolTip(std::string_view text) override;
  void Invalidate() override;
  void ReleaseHandlers() noexcept override {
    OnMessage = nullptr;
    OnParentNotify = nullptr;
  }

  TMessageHandler OnMessage;
  TMessageHandler OnParentNotify;
  // What a window of the framework's class fills its background with (clNone: nothing, the
  // control paints all of it); the parent's, for a control without a background of its own.
  TColor Background = clBtnFace;

  // Destroys the window now.
  void reset() noexcept;

  // The native control of a window made by the framework, or nullptr.
  static TNativeControl* FromHandle(HWND handle) noexcept;

 private:
  friend LRESULT CALLBACK NativeWindowProc(HWND, UINT, WPARAM, LPARAM);
  HWND FHandle = nullptr;
  WNDPROC FOldProc = nullptr;  // the subclassed window's own procedure; nullptr for ours
  bool FHasToolTip = false;    // the tooltip window holds a tool for this window
};

// The framework's window class for plain controls, panels and forms ("FwWindow"): it paints
// nothing of its own but its background, which OnMessage decides (WM_ERASEBKGND).
const wchar_t* FrameworkWindowClass();

// A child window of class className with style (WS_CHILD is added; it starts hidden) in the
// parking window, taken over by a new TNativeControl.
std::unique_ptr<TNativeControl> CreateNativeChild(const wchar_t* className, DWORD style,
                                                  DWORD exStyle = 0, const wchar_t* text = L"");
HWND ParkingWindow();
HINSTANCE ModuleInstance();

// UTF-8 <-> UTF-16 for texts shown in windows; malformed UTF-8 shows U+FFFD (unlike a path, a
// shown text must never be refused).
std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);
std::string WindowText(HWND handle);
void SetWindowTextUtf8(HWND handle, std::string_view text);

// How a window's text is laid out and drawn where the framework draws it (a label): from the top
// left, tabs expanded, '&' shown as it is.
constexpr UINT kTextFormat = DT_LEFT | DT_TOP | DT_NOPREFIX | DT_EXPANDTABS;

// The colour as a COLORREF; system colours from GetSysColor. clNone gives CLR_INVALID.
COLORREF ColorToRef(TColor color);

// The font handle for a TFont, shared by every window that shows it; kept for the process's life.
HFONT FontHandle(const TFont& font);
// The font a control shows: its form's (the form of its parent chain), or the GUI default.
HFONT ControlFont(const TControl& control);

inline HWND HandleOf(const TControl& control) { return control.Widget().Handle(); }

// Lets a combo box take the selection its window shows after what the user did to it; again for
// each new window the box gets (ComboBox_win.cpp).
void WatchComboBox(TCustomComboBox& box);

// Sends a left click (down and up) to the control's window at a point of its client area, as the
// mouse would; for the tests.
void ClickAt(HWND handle, int x, int y);

}  // namespace fw
