// The Windows side of a form: a top-level window of the framework's class.
#include "framework/gui/Form.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/NativeForm.h"
#include "framework/gui/native/win32/Win32Access.h"

// after windows.h
#include <shellapi.h>

namespace fw {

namespace {

constexpr DWORD kKeptStyle = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_CLIPCHILDREN | WS_DISABLED;

DWORD StyleOf(TFormBorderStyle style) {
  switch (style) {
    case bsNone:
      return WS_POPUP;
    case bsSingle:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    case bsSizeable:
      return WS_OVERLAPPEDWINDOW;
    case bsDialog:
      return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    case bsToolWindow:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    case bsSizeToolWin:
      return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  }
  return WS_OVERLAPPEDWINDOW;
}

DWORD ExStyleOf(TFormBorderStyle style) {
  switch (style) {
    case bsDialog:
      return WS_EX_DLGMODALFRAME;
    case bsToolWindow:
    case bsSizeToolWin:
      return WS_EX_TOOLWINDOW;
    default:
      return WS_EX_APPWINDOW;
  }
}

// GetWindowPlacement's rectangles are in workspace coordinates: the work area's corner is 0, 0.
POINT WorkspaceOffset(HWND h) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), &info)) return {0, 0};
  return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

WINDOWPLACEMENT PlacementOf(HWND h) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(h, &wp);
  return wp;
}

// The paths of a drop, in its order; the drop's memory is given back.
std::vector<std::string> DroppedFiles(HDROP drop) {
  std::vector<std::string> files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);  // long paths have no MAX_PATH limit
    if (length == 0) continue;
    std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, name.data(), length + 1);
    name.resize(got);
    if (!name.empty()) files.push_back(FromWide(name));
  }
  DragFinish(drop);
  return files;
}

bool CanFocus(HWND form, HWND h) {
  return h && IsWindow(h) && IsChild(form, h) && IsWindowVisible(h) && IsWindowEnabled(h);
}

// Where the focus goes when the form gets it: back to the control that had it when the form was
// left, else to the first control made that takes it (as the Linux build's first focus).
bool FocusChild(const TForm& form, HWND remembered) {
  HWND h = HandleOf(form);
  HWND target = CanFocus(h, remembered) ? remembered : nullptr;
  for (int i = 0; !target && i < form.ComponentCount(); ++i) {
    auto* control = dynamic_cast<const TControl*>(form.Components(i));
    if (!control) continue;
    HWND c = HandleOf(*control);
    if ((GetWindowLongW(c, GWL_STYLE) & WS_TABSTOP) && CanFocus(h, c)) target = c;
  }
  if (!target) return false;
  if (target != GetFocus()) SetFocus(target);
  return true;
}

// The placement of a window that is maximised or minimised is its normal one, kept aside.
bool HasNormalPlacementAside(HWND h) { return IsZoomed(h) || IsIconic(h); }

}  // namespace

// Windows keeps the normal placement of a maximised or minimised window and a framed window's
// tracking sizes itself; what is left is a state asked for while the window is hidden.
class Win32Form : public TNativeForm {
 public:
  explicit Win32Form(TForm& form);
  ~Win32Form() override { FForm.Widget().OnMessage = nullptr; }

  void ApplyBorderStyle() override;
  TWindowState WindowState() const override;
  void SetWindowState(TWindowState state) override;
  TRect OuterBounds() const override;
  void SetOuterBounds(const TRect& bounds) override;
  void MoveTo(int left, int top) override;
  TRect FrameExtent() const override;
  TRect ScreenBounds() const override;
  bool IsShown() const override { return IsWindowVisible(Handle()) != FALSE; }
  void Show() override;
  void Hide() override;
  void Close() override { SendMessageW(Handle(), WM_CLOSE, 0, 0); }
  void ApplyAcceptFiles() override {
    DragAcceptFiles(Handle(), FForm.AcceptFiles() ? TRUE : FALSE);
  }

 private:
  HWND Handle() const { return HandleOf(FForm); }

  TForm& FForm;
  // The state the window takes when it is shown next; the bounds read meanwhile are the normal
  // ones.
  TWindowState FStateWhenMapped = wsNormal;
  // The control that had the focus when the window was left.
  HWND FFocused = nullptr;
};

int ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : 96;
}

std::unique_ptr<TNativeWindow> CreateFormWindow() {
  HWND h = CreateWindowExW(ExStyleOf(bsSizeable) | WS_EX_CONTROLPARENT, FrameworkWindowClass(), L"",
                           StyleOf(bsSizeable) | WS_CLIPCHILDREN, 0, 0, 100, 100, nullptr, nullptr,
                           ModuleInstance(), nullptr);
  return std::make_unique<TNativeControl>(h);
}

std::unique_ptr<TNativeForm> CreateNativeForm(TForm& form) {
  return std::make_unique<Win32Form>(form);
}

Win32Form::Win32Form(TForm& form) : FForm(form) {
  FForm.Widget().OnMessage = [this](UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (msg) {
      case WM_CLOSE: {
        bool accept = true;
        FormEvents::CloseRequested(FForm, accept);
        if (accept) ShowWindow(Handle(), SW_HIDE);
        result = 0;
        return true;
      }
      case WM_DROPFILES: {
        // Explorer posts the drop when it has ended, so the handler may take its time.
        const std::vector<std::string> files = DroppedFiles(reinterpret_cast<HDROP>(wParam));
        FForm.DropFiles(files);
        result = 0;
        return true;
      }
      case WM_ACTIVATE:
        // As a dialog does: the control that had the focus when the window was left gets it
        // back.
        if (LOWORD(wParam) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && IsChild(Handle(), focus)) FFocused = focus;
          return false;
        }
        if (HIWORD(wParam)) return false;  // minimised
        result = 0;
        return FocusChild(FForm, FFocused);
      case WM_SETFOCUS:
        result = 0;
        return FocusChild(FForm, FFocused);
      default:
        return false;
    }
  };
}

void Win32Form::ApplyBorderStyle() {
  HWND h = Handle();
  // The outer bounds stay; the client area gives way to the new frame.
  const TRect outer = OuterBounds();
  auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  SetWindowLongPtrW(h, GWL_STYLE,
                    static_cast<LONG_PTR>((style & kKeptStyle) | StyleOf(FForm.BorderStyle())));
  // WS_EX_CONTROLPARENT: the dialog navigation of the message loop looks into its children.
  // WS_EX_ACCEPTFILES is what DragAcceptFiles set; another frame keeps it.
  const DWORD kept = FForm.AcceptFiles() ? WS_EX_ACCEPTFILES : 0;
  SetWindowLongPtrW(
      h, GWL_EXSTYLE,
      static_cast<LONG_PTR>(ExStyleOf(FForm.BorderStyle()) | WS_EX_CONTROLPARENT | kept));
  SetWindowPos(h, nullptr, outer.Left, outer.Top, outer.Width, outer.Height,
               SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
}

TWindowState Win32Form::WindowState() const {
  HWND h = Handle();
  if (!IsWindowVisible(h)) return FStateWhenMapped;
  if (IsIconic(h)) return wsMinimized;
  if (IsZoomed(h)) return wsMaximized;
  return wsNormal;
}

void Win32Form::SetWindowState(TWindowState state) {
  HWND h = Handle();
  if (!IsWindowVisible(h)) {
    // Taken up when the window is shown; the bounds read meanwhile are the normal ones.
    FStateWhenMapped = state;
    return;
  }
  ShowWindow(h, state == wsMinimized   ? SW_MINIMIZE
                : state == wsMaximized ? SW_MAXIMIZE
                                       : SW_RESTORE);
}

TRect Win32Form::OuterBounds() const {
  HWND h = Handle();
  if (HasNormalPlacementAside(h)) {
    const WINDOWPLACEMENT wp = PlacementOf(h);
    const POINT off = WorkspaceOffset(h);
    const RECT& r = wp.rcNormalPosition;
    return TRect{r.left + off.x, r.top + off.y, r.right - r.left, r.bottom - r.top};
  }
  RECT r;
  GetWindowRect(h, &r);
  return TRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The system keeps a framed window between its minimum tracking size and the desktop's
// (WM_GETMINMAXINFO).
void Win32Form::SetOuterBounds(const TRect& b) {
  HWND h = Handle();
  if (HasNormalPlacementAside(h)) {
    // Only the normal placement changes; the window stays as it is.
    WINDOWPLACEMENT wp = PlacementOf(h);
    const POINT off = WorkspaceOffset(h);
    wp.rcNormalPosition =
        RECT{b.Left - off.x, b.Top - off.y, b.Left - off.x + b.Width, b.Top - off.y + b.Height};
    if (!IsWindowVisible(h)) wp.showCmd = SW_HIDE;
    wp.flags = 0;
    SetWindowPlacement(h, &wp);
  } else {
    SetWindowPos(h, nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Form::MoveTo(int left, int top) {
  const TRect outer = OuterBounds();
  SetOuterBounds(TRect{left, top, outer.Width, outer.Height});
}

TRect Win32Form::FrameExtent() const {
  HWND h = Handle();
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE)));
  return TRect{0, 0, r.right - r.left, r.bottom - r.top};
}

TRect Win32Form::ScreenBounds() const {
  return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void Win32Form::Hide() {
  HWND h = Handle();
  if (IsWindowVisible(h)) FStateWhenMapped = WindowState();
  ShowWindow(h, SW_HIDE);
}

void Win32Form::Show() {
  HWND h = Handle();
  const TWindowState state = FStateWhenMapped;
  FStateWhenMapped = wsNormal;
  ShowWindow(h, state == wsMinimized   ? SW_SHOWMINIMIZED
                : state == wsMaximized ? SW_SHOWMAXIMIZED
                                       : SW_SHOWNORMAL);
  UpdateWindow(h);
  FormEvents::Shown(FForm);
}

}  // namespace fw
