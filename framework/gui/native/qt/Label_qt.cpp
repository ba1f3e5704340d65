#include "framework/gui/Label.h"

#include <functional>

#include <QEvent>
#include <QLabel>

#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

namespace {

// Re-fits its control after QLabel itself has taken in a new font (its size hint is cached
// until then).
class AutoSizeLabel : public QLabel {
 public:
  std::function<void()> FontTaken;

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && FontTaken) FontTaken();
  }
};

}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner, QtNative(std::make_unique<AutoSizeLabel>())) {
  WidgetAs<AutoSizeLabel>(*this)->FontTaken = [this] { AdjustSize(); };
  QLabel* label = LabelWidget(*this);
  label->setTextFormat(Qt::PlainText);  // a caption may be a file path: never markup
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_TranslucentBackground, false);
}

}  // namespace fw
