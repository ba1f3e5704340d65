// TForm: what a form does alike on every system: scaling from its design to the screen, raising
// its creation and destruction events once, the close rule, its frame's style, its colour and
// font, when it takes dropped files, the range of its bounds, its client size, where it is
// centred and when it is shown. How the frame, the window state and the normal placement come
// about is the system's (native/NativeForm.h).
#include "framework/gui/Form.h"

#include <algorithm>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/Font.h"
#include "framework/gui/native/NativeForm.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

void FormEvents::CloseRequested(TForm& form, bool& accept) { form.CloseRequested(accept); }

void FormEvents::Shown(TForm& form) {
  form.AlignControls();
  Application->RaiseEvent(form.OnShow, &form);
}

void FormEvents::DropTaken(TForm& form) { form.FDropRunning = true; }

void FormEvents::RunDrop(TForm& form, const std::vector<std::string>& files) {
  form.RunDrop(files);
}

TForm::TForm(TComponent* owner)
    : TControl(owner, CreateFormWindow()), FNativeForm(CreateNativeForm(*this)) {
  FVisible = false;
  FNativeForm->ApplyBorderStyle();
  SetColor(FColor);
  SetFont(FFont);
}

TForm::~TForm() = default;

TWindowState TForm::WindowState() const { return FNativeForm->WindowState(); }

void TForm::SetWindowState(TWindowState state) { FNativeForm->SetWindowState(state); }

TRect TForm::OuterGeometry() const { return FNativeForm->OuterBounds(); }

void TForm::SetBounds(int left, int top, int width, int height) {
  // Window coordinates are 16 bits on Windows and X11 alike.
  constexpr int kLeast = -32768, kMost = 32767;
  FNativeForm->SetOuterBounds(TRect{std::clamp(left, kLeast, kMost), std::clamp(top, kLeast, kMost),
                                    std::clamp(width, 0, kMost), std::clamp(height, 0, kMost)});
  AlignControls();
}

void TForm::SetClientSize(int width, int height) {
  const TRect frame = FNativeForm->FrameExtent();
  SetBounds(Left(), Top(), width + frame.Width, height + frame.Height);
}

void TForm::CenterOnScreen() {
  const TRect screen = FNativeForm->ScreenBounds();
  FNativeForm->MoveTo(screen.Left + (screen.Width - Width()) / 2,
                      screen.Top + (screen.Height - Height()) / 2);
}

void TForm::SetVisible(bool visible) {
  FVisible = visible;
  if (!visible) {
    FNativeForm->Hide();
    return;
  }
  if (FNativeForm->IsShown()) return;
  const bool first = !FShownOnce;
  FShownOnce = true;
  if (first) FNativeForm->FirstShowing();
  if (first && FPosition == poScreenCenter) CenterOnScreen();
  FNativeForm->Show();
}

void TForm::Close() { FNativeForm->Close(); }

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
  FNativeForm->ApplyAcceptFiles();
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
  FNativeForm->ApplyBorderStyle();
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
