// What a system must give a control: one native window, and the few things the shared controls
// ask of it. The controls (TControl and its kinds, in framework/gui/*.cpp) keep their state and
// rules themselves and reach the system only through this interface; each system implements it
// once, in its own folder: native/qt (a QWidget per control) and native/win32 (an HWND per
// control). A kind of control that needs more of its window than this (list items, a grid's
// scrolling) adds its own small part in its system files.
//
// Nothing here names a toolkit type. TNativeControl, the system's own class behind a control, is
// defined in native/qt/QtAccess.h and native/win32/Win32Access.h and derives from TNativeWindow.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/gui/Colors.h"
#include "framework/gui/Control.h"
#include "framework/gui/Font.h"

namespace fw {

class TNativeWindow {
 public:
  TNativeWindow() = default;
  TNativeWindow(const TNativeWindow&) = delete;
  TNativeWindow& operator=(const TNativeWindow&) = delete;
  virtual ~TNativeWindow() = default;

  // The control this window belongs to (set by TControl); events go to it.
  TControl* Control = nullptr;

  // Puts the window inside parent's window, or (nullptr) takes it out of any and hides it.
  virtual void SetParentWindow(TNativeWindow* parent) = 0;
  // After the control joined its new parent: the window takes the font its parent chain shows
  // (where the system does not pass it on by itself).
  virtual void TakeParentFont() = 0;

  // The window's bounds in its parent's client area (a top-level window's on the screen, frame
  // included), and the area inside it that children are laid out in, in its own coordinates.
  virtual TRect Geometry() const = 0;
  virtual TRect ClientRect() const = 0;
  // Moves and sizes the window (the control has brought the values into range).
  virtual void SetGeometry(const TRect& bounds) = 0;

  // The text the window shows (UTF-8): a window's title, a box's caption, an edit's text.
  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  // The size the window's text takes in the window's font, as the system lays it out.
  virtual TRect TextBounds() const = 0;

  // Fills the window's background with color, a system colour or clNone (the parent's shows
  // through, and the control paints the rest itself).
  virtual void SetBackground(TColor color) = 0;
  // The font the window, and every window inside it that has none of its own, shows its text in,
  // and the colour of that text (a form's font, passed on to its controls).
  virtual void SetFont(const TFont& font) = 0;

  virtual void SetShown(bool shown) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The tooltip; an empty text shows none.
  virtual void SetToolTip(std::string_view text) = 0;
  // Repaints the window when the event loop next runs.
  virtual void Invalidate() = 0;
  // The control's own handlers of the window's events stop: a derived control calls it from its
  // destructor when they reach parts of it that go before the window does.
  virtual void ReleaseHandlers() noexcept {}
};

// What a native window reports back to its control.
class ControlEvents {
 public:
  // The window got a new size: the control lays its children out again.
  static void Resized(TControl& control);
  // The font the window shows changed.
  static void FontChanged(TControl& control);
};

// A plain window of the system, for a control of no kind of its own (a panel's is one too).
std::unique_ptr<TNativeWindow> CreatePlainWindow();

}  // namespace fw
