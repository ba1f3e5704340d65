#include "framework/gui/Form.h"

#include "framework/gui/Application.h"
#include "framework/gui/Font.h"

// What a form does alike on every system: scaling from its design to the screen, and raising its
// creation and destruction events once.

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

}  // namespace fw
