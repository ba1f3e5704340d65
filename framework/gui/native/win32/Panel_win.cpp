#include "framework/gui/Panel.h"

#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

TPanel::TPanel(TComponent* owner) : TControl(owner) { SetColor(FColor); }

void TPanel::SetColor(TColor color) {
  FColor = color;
  Widget().Background = color;
  Invalidate();
}

}  // namespace fw
