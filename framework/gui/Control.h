// A visual component: it owns one native window of the system for its whole life (a Qt widget on
// Linux, a window on Windows).
//
// Parent is where the control is shown (its window becomes a child of the parent's window), not
// who frees it: that is the owner. A control's bounds are those of its window, in pixels of its
// parent's client area; a form scales them once from its design resolution (see TForm).
//
// Align docks a control in its parent: alTop/alBottom take the full width at their own height,
// alLeft/alRight the full height left at their own width, alClient fills what is left. The
// parent lays its aligned children out again whenever its size or their bounds change.
//
// The control keeps its state and rules itself (Control.cpp, the same on every system) and asks
// its window for what only the system can do through TNativeWindow (native/NativeWindow.h).
// Subclasses that need a particular kind of window pass it to the protected constructor. What the
// window is stays out of this header: TNativeControl, the system's class behind TNativeWindow, is
// defined by each system's side (native/qt/QtAccess.h, native/win32/Win32Access.h), so the program
// compiles alike for both.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Component.h"

namespace fw {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A rectangle in pixels: its left and top edge and its size.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const noexcept { return Left + Width; }
  int Bottom() const noexcept { return Top + Height; }
  bool Empty() const noexcept { return Width <= 0 || Height <= 0; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The system-free interface of a control's native window, and the system's class behind it (it
// reads like a pointer to the widget on Linux, holds the HWND on Windows).
class TNativeWindow;
class TNativeControl;
class ControlEvents;

class TControl : public TComponent {
 public:
  // A control on a plain widget of the system.
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // The window as the system's own side and the tests see it (defined by each system's side).
  TNativeControl& Widget() const noexcept;
  // The window as the shared controls see it.
  TNativeWindow& Native() const noexcept { return *FWidget; }

  TControl* Parent() const noexcept { return FParent; }
  // Shows the control inside parent (nullptr takes it out; a form is always top-level).
  virtual void SetParent(TControl* parent);
  // The controls whose Parent is this one, in the order they were put in.
  int ControlCount() const noexcept { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const;

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
  virtual void SetBounds(int left, int top, int width, int height);
  // The area children are laid out in, in the control's own coordinates.
  TRect ClientRect() const;
  int ClientWidth() const;
  int ClientHeight() const;

  TAlign Align() const noexcept { return FAlign; }
  void SetAlign(TAlign align);

  bool Visible() const noexcept { return FVisible; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  bool Enabled() const;
  void SetEnabled(bool enabled);

  // Hint is the tooltip; it is shown only while ShowHint holds. With ParentShowHint (the
  // default, until SetShowHint) ShowHint follows the parent's.
  const std::string& Hint() const noexcept { return FHint; }
  void SetHint(std::string hint);
  bool ShowHint() const;
  void SetShowHint(bool show);
  bool ParentShowHint() const noexcept { return FParentShowHint; }

  // Scales bounds (and whatever else a subclass keeps in pixels) by m/d, then the children.
  virtual void ChangeScale(int m, int d);

  // Repaints the control when the event loop next runs.
  void Invalidate();

  // Lays out the aligned children in the client area.
  void AlignControls();

 protected:
  TControl(TComponent* owner, std::unique_ptr<TNativeWindow> widget);

  // The bounds Left/Top/Width/Height report: the widget's geometry, for a window its frame.
  virtual TRect OuterGeometry() const;

  // Puts a new widget in place of the current one, at the same place in the same parent (on
  // Windows some styles of a control are fixed when its window is made).
  void ReplaceWidget(std::unique_ptr<TNativeWindow> widget);

  // Called when the widget's font changed (a form's font reaches every control).
  virtual void FontChanged() {}
  // Called after the widget got a new size.
  virtual void Resized() {}

  void ApplyHint();
  bool FVisible = true;

 private:
  friend class ControlEvents;
  void Attach(TControl* child);
  void Detach(TControl* child) noexcept;

  std::unique_ptr<TNativeWindow> FWidget;
  TControl* FParent = nullptr;
  std::vector<TControl*> FControls;
  TAlign FAlign = alNone;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FAligning = false;
};

// Rounds n * m / d to the nearest integer, halves away from zero.
int MulDiv(int n, int m, int d);

}  // namespace fw
