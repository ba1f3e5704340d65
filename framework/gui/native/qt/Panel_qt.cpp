/*
 * Keeps a panel's colour in its widget's palette; auto-fill comes first, because a plain child
 * widget otherwise leaves its background unpainted.
 */
#include "framework/gui/Panel.h"

#include <QPalette>
#include <QWidget>

#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

TPanel::TPanel(TComponent* owner) : TControl(owner) {
  Widget()->setAutoFillBackground(true);
  SetColor(FColor);
}

void TPanel::SetColor(TColor color) {
  FColor = color;
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  Widget()->setPalette(palette);
}

}  // namespace fw
