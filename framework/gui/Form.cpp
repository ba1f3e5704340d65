// TForm: what a form does alike on every system: scaling from its design to the screen, raising
// its creation and destruction events once, the close rule, its frame's style, its colour and
// font, and when it takes dropped files. Placement, the window state and the frame are the
// system's (native/qt, native/win32).
#include "framework/gui/Form.h"

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/Font.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

void TForm::ChangeScale(int m, int d) {
  TFont font = FFont;
  font.Height = MulDiv(font.Height, m, d);
  SetFont(font);
  SetBounds(Left(), Top(), MulDiv(Width(), m, d), MulDiv(Height(), m, d));
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(m, d);
  AlignControls();
}

void TForm::ScaleToScreen() {
  if (!FScaled || FScaledOnce) return;
  FScaledOnce = true;
  int ppi = ScreenPixelsPerInch();
  if (ppi != FDesignPPI && FDesignPPI > 0) ChangeScale(ppi, FDesignPPI);
}

void TForm::DoCreate() { Application->RaiseEvent(OnCreate, this); }

void TForm::DoDestroy() {
  if (FDestroyRaised) return;
  FDestroyRaised = true;
  Application->RaiseEvent(OnDestroy, this);
}

void TForm::SetAcceptFiles(bool accept) {
  FAcceptFiles = accept;
  ApplyAcceptFiles();
}

bool TForm::TakesDroppedFiles() const {
  return FAcceptFiles && OnDropFiles && !FDropRunning && !Application->Terminated();
}

void TForm::DropFiles(const std::vector<std::string>& files) {
  if (files.empty() || !TakesDroppedFiles()) return;
  FDropRunning = true;
  RunDrop(files);
}

void TForm::RunDrop(const std::vector<std::string>& files) {
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{FDropRunning};
  if (Application->Terminated() || !OnDropFiles) return;
  const TDropFilesEvent handler = OnDropFiles;  // the handler may set another one
  Application->RaiseEvent([&handler, &files](TObject* sender) { handler(sender, files); }, this);
}

void TForm::CloseRequested(bool& accept) {
  if (Application->MainForm() == this) {
    Application->Terminate();
    accept = false;
    return;
  }
  accept = true;
  FVisible = false;
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  ApplyBorderStyle();
}

void TForm::SetParent(TControl* parent) {
  if (parent)
    throw Exception("Ein Formular kann nicht in ein anderes Steuerelement gesetzt werden");
}

void TForm::SetColor(TColor color) {
  FColor = color;
  Native().SetBackground(color);
}

// The font reaches every control on the form that has none of its own.
void TForm::SetFont(const TFont& font) {
  FFont = font;
  Native().SetFont(font);
}

void TForm::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Native().SetText(FCaption);
}

}  // namespace fw
