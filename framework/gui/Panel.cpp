// TPanel: a container that fills its background with its own colour, the same on every system.
#include "framework/gui/Panel.h"

#include "framework/gui/native/NativeWindow.h"

namespace fw {

TPanel::TPanel(TComponent* owner) : TControl(owner) { SetColor(FColor); }

void TPanel::SetColor(TColor color) {
  FColor = color;
  Native().SetBackground(color);
}

}  // namespace fw
