// What a form asks of its system beyond a window: its frame, its placement and window state, its
// showing and hiding, closing, and taking dropped files. The form keeps its state and rules itself
// (Form.cpp); each system does the rest once (native/qt/Form_qt.cpp, native/win32/Form_win.cpp).
//
// Where the placement is the system's: Windows keeps a window's normal placement while it is
// maximised or minimised, and its tracking sizes, itself; an X11 window manager answers in its own
// time and keeps none of that, so the Qt side learns the frame and keeps the normal placement, and
// holds a framed window within the sizes Windows would allow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Control.h"
#include "framework/gui/Form.h"

namespace fw {

class TNativeForm {
 public:
  TNativeForm() = default;
  TNativeForm(const TNativeForm&) = delete;
  TNativeForm& operator=(const TNativeForm&) = delete;
  virtual ~TNativeForm() = default;

  // The frame of the form's border style; the outer bounds stay.
  virtual void ApplyBorderStyle() = 0;

  virtual TWindowState WindowState() const = 0;
  // Leaving a maximised or minimised state puts the normal placement back at once, visible or
  // hidden: the bounds read right after it are the normal ones.
  virtual void SetWindowState(TWindowState state) = 0;

  // The outer bounds, frame included; those of its normal placement while the form is maximised
  // or minimised.
  virtual TRect OuterBounds() const = 0;
  // Moves and sizes the form (the position within 16-bit window coordinates, the size within 0 and
  // 32767; the system keeps its own limits of a framed window's size).
  virtual void SetOuterBounds(const TRect& bounds) = 0;
  // Moves the form to a position of the screen, its size kept.
  virtual void MoveTo(int left, int top) = 0;
  // How much the outer size exceeds the client area's (Width, Height; Left and Top are 0).
  virtual TRect FrameExtent() const = 0;
  // The screen a form is centred on.
  virtual TRect ScreenBounds() const = 0;

  virtual bool IsShown() const = 0;
  // Before the form is shown the first time (before it is centred).
  virtual void FirstShowing() {}
  // Shows the form in the window state set before; FormEvents::Shown follows.
  virtual void Show() = 0;
  virtual void Hide() = 0;

  // Asks the form to close, as its close button does (FormEvents::CloseRequested decides).
  virtual void Close() = 0;
  virtual void ApplyAcceptFiles() = 0;
};

// The form's window, and its system part over it.
std::unique_ptr<TNativeWindow> CreateFormWindow();
std::unique_ptr<TNativeForm> CreateNativeForm(TForm& form);

// What the system's form reports back to its form.
class FormEvents {
 public:
  // The close button or the system menu asks the form to close: accept says whether the window
  // goes (hidden); the application's main form asks the application to quit instead.
  static void CloseRequested(TForm& form, bool& accept);
  // The form was shown: it lays its controls out and raises OnShow.
  static void Shown(TForm& form);
  // A drop was taken: OnDropFiles runs later (RunDrop), and no drop is taken meanwhile.
  static void DropTaken(TForm& form);
  static void RunDrop(TForm& form, const std::vector<std::string>& files);
};

}  // namespace fw
