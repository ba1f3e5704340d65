#include "framework/gui/Control.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "framework/core/Errors.h"
#include "framework/core/Win32Text_win.h"
#include "framework/gui/Form.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

namespace {

// The control's font again, for it and everything inside it.
void ApplyFont(TControl& control) {
  HFONT font = ControlFont(control);
  SendMessageW(HandleOf(control), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  ControlEvents::FontChanged(control);
  for (int i = 0; i < control.ControlCount(); ++i) ApplyFont(*control.Controls(i));
}

const wchar_t kNativeProp[] = L"Fw.Native";
const wchar_t kWindowClass[] = L"FwWindow";

HWND ToolTipWindow() {
  static HWND tip = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    HWND h = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, ParkingWindow(), nullptr,
                             ModuleInstance(), nullptr);
    return h;
  }();
  return tip;
}

// The child a parent's notification is about, or nullptr.
HWND NotifyingChild(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return reinterpret_cast<NMHDR*>(lParam)->hwndFrom;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      return item->CtlType == ODT_MENU ? nullptr : item->hwndItem;
    }
    case WM_MEASUREITEM:
      return wParam ? GetDlgItem(parent, static_cast<int>(wParam)) : nullptr;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lParam);
    default:
      return nullptr;
  }
}

}  // namespace

LRESULT CALLBACK NativeWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A combo box tells the window it was made in (the parking window, which has no control of
  // its own) what the user did to it, wherever it sits now: notifications reach the child's
  // control from any window of the framework's class.
  if (HWND child = NotifyingChild(h, msg, wParam, lParam)) {
    TNativeControl* c = TNativeControl::FromHandle(child);
    if (c && c->OnParentNotify) {
      LRESULT result = 0;
      if (c->OnParentNotify(msg, wParam, lParam, result)) return result;
    }
  }
  TNativeControl* native = TNativeControl::FromHandle(h);
  if (!native) return DefWindowProcW(h, msg, wParam, lParam);
  if (native->OnMessage) {
    LRESULT result = 0;
    if (native->OnMessage(msg, wParam, lParam, result)) return result;
  }
  WNDPROC old = native->FOldProc;
  switch (msg) {
    case WM_SIZE:
      if (native->Control) ControlEvents::Resized(*native->Control);
      break;
    case WM_ERASEBKGND:
      if (!old) {
        if (native->Background == clNone) return 1;
        RECT r;
        GetClientRect(h, &r);
        HBRUSH brush = CreateSolidBrush(ColorToRef(native->Background));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
      }
      break;
    case WM_NCDESTROY:
      RemovePropW(h, kNativeProp);
      if (old) SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      native->FHandle = nullptr;
      break;
    default:
      break;
  }
  return old ? CallWindowProcW(old, h, msg, wParam, lParam)
             : DefWindowProcW(h, msg, wParam, lParam);
}

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

const wchar_t* FrameworkWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = NativeWindowProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(1));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return kWindowClass;
}

HWND ParkingWindow() {
  static HWND parking = CreateWindowExW(0, FrameworkWindowClass(), L"", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, ModuleInstance(), nullptr);
  return parking;
}

TNativeControl::TNativeControl(HWND handle) : FHandle(handle) {
  if (!FHandle)
    throw Exception("Fenster kann nicht erstellt werden: " + win32::ErrorText(GetLastError()));
  SetPropW(FHandle, kNativeProp, this);
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(FHandle, GWLP_WNDPROC));
  if (proc != NativeWindowProc)
    FOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NativeWindowProc)));
}

TNativeControl::~TNativeControl() {
  if (FHasToolTip) SetToolTip({});
  reset();
}

void TNativeControl::reset() noexcept {
  if (!FHandle) return;
  OnMessage = nullptr;
  OnParentNotify = nullptr;
  Control = nullptr;
  DestroyWindow(FHandle);  // WM_NCDESTROY lets go of the handle
  FHandle = nullptr;
}

TNativeControl* TNativeControl::FromHandle(HWND handle) noexcept {
  return handle ? static_cast<TNativeControl*>(GetPropW(handle, kNativeProp)) : nullptr;
}

std::unique_ptr<TNativeControl> CreateNativeChild(const wchar_t* className, DWORD style,
                                                  DWORD exStyle, const wchar_t* text) {
  HWND h = CreateWindowExW(exStyle, className, text, (style | WS_CHILD) & ~WS_VISIBLE, 0, 0, 0, 0,
                           ParkingWindow(), nullptr, ModuleInstance(), nullptr);
  return std::make_unique<TNativeControl>(h);
}

std::wstring ToWide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string FromWide(std::wstring_view wide) { return win32::WideToUtf8(wide); }

std::string WindowText(HWND handle) {
  int n = GetWindowTextLengthW(handle);
  std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
  n = GetWindowTextW(handle, w.data(), n + 1);
  w.resize(static_cast<std::size_t>(std::max(0, n)));
  return FromWide(w);
}

void SetWindowTextUtf8(HWND handle, std::string_view text) {
  SetWindowTextW(handle, ToWide(text).c_str());
}

HFONT FontHandle(const TFont& font) {
  static std::map<std::tuple<std::string, int, int>, HFONT> fonts;
  auto key = std::make_tuple(font.Name, font.Height, static_cast<int>(font.Charset));
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  LOGFONTW lf{};
  lf.lfHeight = -std::max(1, font.Height);  // character height, as the design gives it
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = font.Charset;
  lf.lfQuality = DEFAULT_QUALITY;
  std::wstring name = ToWide(font.Name).substr(0, LF_FACESIZE - 1);
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  HFONT h = CreateFontIndirectW(&lf);
  fonts.emplace(key, h);
  return h;
}

HFONT ControlFont(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent())
    if (auto* form = dynamic_cast<const TForm*>(c)) return FontHandle(form->Font());
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void ClickAt(HWND handle, int x, int y) {
  LPARAM at = MAKELPARAM(x, y);
  SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(handle, WM_LBUTTONUP, 0, at);
}

// ---- the native window ----

void TNativeControl::SetParentWindow(TNativeWindow* parent) {
  ::SetParent(FHandle, parent ? static_cast<TNativeControl*>(parent)->Handle() : ParkingWindow());
  if (!parent) ShowWindow(FHandle, SW_HIDE);
}

void TNativeControl::TakeParentFont() {
  if (Control) ApplyFont(*Control);
}

TRect TNativeControl::Geometry() const {
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = GetParent(FHandle);
  if (parent && (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return TRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

TRect TNativeControl::ClientRect() const {
  RECT r;
  GetClientRect(FHandle, &r);
  return TRect{0, 0, r.right, r.bottom};
}

void TNativeControl::SetGeometry(const TRect& b) {
  MoveWindow(FHandle, b.Left, b.Top, b.Width, b.Height, TRUE);
}

std::string TNativeControl::Text() const { return WindowText(FHandle); }

void TNativeControl::SetText(std::string_view text) { SetWindowTextUtf8(FHandle, text); }

TRect TNativeControl::TextBounds() const {
  HDC dc = GetDC(FHandle);
  HGDIOBJ old = SelectObject(
      dc, Control ? ControlFont(*Control) : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  const int length = GetWindowTextLengthW(FHandle);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(std::max(0, GetWindowTextW(FHandle, text.data(), length + 1))));
  RECT r{0, 0, 0, 0};
  if (text.empty()) {
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    r.bottom = tm.tmHeight;
  } else {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
  }
  SelectObject(dc, old);
  ReleaseDC(FHandle, dc);
  return TRect{0, 0, r.right, r.bottom};
}

// The controls inside show the colour too where they paint their parent's (a label, the grid's
// scroll-bar corner): they are repainted with the window.
void TNativeControl::SetBackground(TColor color) {
  Background = color;
  RedrawWindow(FHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// A window shows its form's font (ControlFont): the form has taken the new one already.
void TNativeControl::SetFont(const TFont&) {
  if (Control) ApplyFont(*Control);
  Invalidate();
}

void TNativeControl::SetShown(bool shown) { ShowWindow(FHandle, shown ? SW_SHOWNA : SW_HIDE); }

bool TNativeControl::IsEnabled() const { return IsWindowEnabled(FHandle) != FALSE; }

void TNativeControl::SetEnabled(bool enabled) {
  EnableWindow(FHandle, enabled ? TRUE : FALSE);
  Invalidate();
}

void TNativeControl::SetToolTip(std::string_view text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = FHandle;
  tool.uId = reinterpret_cast<UINT_PTR>(FHandle);
  SendMessageW(ToolTipWindow(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  FHasToolTip = false;
  if (!text.empty()) {
    std::wstring wide = ToWide(text);
    tool.lpszText = wide.data();
    SendMessageW(ToolTipWindow(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    FHasToolTip = true;
  }
}

void TNativeControl::Invalidate() { InvalidateRect(FHandle, nullptr, TRUE); }

// WS_EX_CONTROLPARENT: Tab reaches the controls inside a plain control (a panel's button).
std::unique_ptr<TNativeWindow> CreatePlainWindow() {
  return CreateNativeChild(FrameworkWindowClass(), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
}

TNativeControl& TControl::Widget() const noexcept { return static_cast<TNativeControl&>(Native()); }

// Some styles of a control are fixed when its window is made: another style takes another window.
void TControl::ReplaceWidget(std::unique_ptr<TNativeWindow> widget) {
  const TRect bounds = OuterGeometry();
  HWND old = HandleOf(*this);
  ::SetParent(static_cast<TNativeControl&>(*widget).Handle(), GetParent(old));
  widget->Control = this;
  std::swap(FWidget, widget);
  MoveWindow(HandleOf(*this), bounds.Left, bounds.Top, bounds.Width, bounds.Height, TRUE);
  SetWindowPos(HandleOf(*this), old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  widget.reset();  // the old window
  ApplyFont(*this);
  if (FParent && FVisible) ShowWindow(HandleOf(*this), SW_SHOWNA);
  ApplyHint();
}

}  // namespace fw
