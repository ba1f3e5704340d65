#include "framework/gui/Label.h"

#include <QLabel>

namespace fw {

TLabel::TLabel(TComponent* owner) : TControl(owner, std::make_unique<QLabel>()) {
  QLabel* label = LabelWidget();
  label->setTextFormat(Qt::PlainText);  // a caption may be a file path: never markup
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_TranslucentBackground, false);
}

QLabel* TLabel::LabelWidget() const { return static_cast<QLabel*>(Widget()); }

void TLabel::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  LabelWidget()->setText(QString::fromUtf8(FCaption.data(), static_cast<qsizetype>(FCaption.size())));
  AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
  FAutoSize = autoSize;
  AdjustSize();
}

void TLabel::FontChanged() { AdjustSize(); }

void TLabel::AdjustSize() {
  if (!FAutoSize) return;
  QSize size = LabelWidget()->sizeHint();
  SetBounds(Left(), Top(), size.width(), size.height());
}

}  // namespace fw
