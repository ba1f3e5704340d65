// A top-level window.
//
// A derived form builds its design in its constructor: components created with their design
// values, in pixels at DesignPixelsPerInch (120 unless set). TApplication::CreateForm then scales
// the whole design once to the screen's logical resolution (every bound, column width and the
// font height by ScreenPixelsPerInch() / 120; Qt reports 96 on offscreen and Xvfb) and raises
// OnCreate. A form's Left, Top, Width and Height are its outer bounds, frame included: the frame
// is learnt when a window manager first draws it in the normal state, and the outer size asked for
// before that is made good then. SetWindowState(wsNormal) from a maximised or minimised state puts
// the normal placement back at once, visible or hidden, so that the bounds read right after it are
// the normal ones (what a settings store keeps). Whether a form is the application's main form is
// Application->MainForm(); it is not yet while its OnCreate runs.
//
// As Windows does, a framed form is never smaller than the minimum tracking size (136 x 39 at 96
// dpi, scaled to the screen) nor larger than the desktop, and no position lies outside the
// platform's 16-bit window coordinates; SetBounds brings what it is given into that range.
//
// Closing the application's main form (close button, system menu) asks the application to quit;
// closing any other form hides it. OnDestroy is raised by DoDestroy, which the application calls
// at shutdown after hiding the form and before freeing it (the derived part is still alive then).
//
// With AcceptFiles set, the form takes files dropped onto it from a file manager (Explorer on
// Windows): OnDropFiles gets their paths, in the order the drag held them, as the system names
// local files (UTF-8 on Windows, the file system's bytes on Linux); a folder is such a path too.
// Only files of the local file system are taken: a drag that holds none (web addresses, text) is
// refused, and what else it holds is left out. The drop is taken as a copy, never as a move, so
// the source keeps its file whatever the handler does with it. OnDropFiles runs from the event
// loop, after the drop itself has ended; a drop is refused while the handler of an earlier one
// has not returned (its error box may still be open) and once the application was asked to quit.
// An error escaping OnDropFiles goes to the error box, as that of every event.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Colors.h"
#include "framework/gui/Control.h"
#include "framework/gui/Font.h"

namespace fw {

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poScreenCenter };

// Files dropped onto a form: their paths, in the order of the drag (see TForm).
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& Files)>;

class TNativeForm;

// The primary screen's logical dots per inch, rounded.
int ScreenPixelsPerInch();

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  const std::string& Caption() const noexcept { return FCaption; }
  void SetCaption(std::string caption);

  TFormBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);

  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);

  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor color);

  TPosition Position() const noexcept { return FPosition; }
  void SetPosition(TPosition position) noexcept { FPosition = position; }

  const TFont& Font() const noexcept { return FFont; }
  void SetFont(const TFont& font);

  // Outer bounds, frame included.
  void SetBounds(int left, int top, int width, int height) override;
  void SetClientSize(int width, int height);

  void SetVisible(bool visible) override;
  void SetParent(TControl* parent) override;  // a form stays top-level: raises for non-null

  int DesignPixelsPerInch() const noexcept { return FDesignPPI; }
  void SetDesignPixelsPerInch(int ppi) noexcept { FDesignPPI = ppi; }
  bool Scaled() const noexcept { return FScaled; }
  void SetScaled(bool scaled) noexcept { FScaled = scaled; }

  // Scales the outer size and the font height, then every child control.
  void ChangeScale(int m, int d) override;
  // Scales the design from DesignPixelsPerInch to the screen (once; later calls do nothing).
  void ScaleToScreen();

  // Raises OnCreate; an error escaping it is shown in the application's error box and dropped.
  void DoCreate();
  // Raises OnDestroy once; an error escaping it is shown in the error box and dropped.
  void DoDestroy();

  // Requests the form to close, as the close button does.
  void Close();

  bool AcceptFiles() const noexcept { return FAcceptFiles; }
  void SetAcceptFiles(bool accept);
  // Whether a drop would be taken now (AcceptFiles, a handler, none still running, no quit asked).
  bool TakesDroppedFiles() const;
  // What a drop of these local paths does: OnDropFiles with them, unless the form does not take
  // a drop now or the list is empty. The systems' drop events end here; tests may call it too.
  void DropFiles(const std::vector<std::string>& files);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TDropFilesEvent OnDropFiles;

 protected:
  // The outer bounds on screen; those of the normal placement while maximised or minimised.
  TRect OuterGeometry() const override;

 private:
  friend class FormEvents;
  void CloseRequested(bool& accept);
  // Runs OnDropFiles for a drop that was taken (FDropRunning set), unless a quit came between.
  void RunDrop(const std::vector<std::string>& files);
  void CenterOnScreen();

  std::string FCaption;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TColor FColor = clBtnFace;
  TPosition FPosition = poDesigned;
  TFont FFont;
  int FDesignPPI = 120;
  bool FScaled = true;
  bool FScaledOnce = false;
  bool FShownOnce = false;
  bool FDestroyRaised = false;
  bool FAcceptFiles = false;
  bool FDropRunning = false;  // OnDropFiles has not returned, or a drop waits for it
  // The system's part of the form: frame, placement, window state (native/NativeForm.h). Made
  // last, over the window and the values above.
  std::unique_ptr<TNativeForm> FNativeForm;
};

}  // namespace fw
