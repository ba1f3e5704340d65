#include "framework/gui/Form.h"

#include <algorithm>

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/QtAccess.h"

namespace fw {

// The form's top-level widget: passes closing and showing on to the form.
class FormWindow : public QWidget {
 public:
  TForm* FForm = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override {
    bool accept = true;
    if (FForm) FForm->CloseRequested(accept);
    if (accept) event->accept(); else event->ignore();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (FForm && !event->spontaneous()) FForm->Showing();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FForm && watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
      windowHandle()->removeEventFilter(this);
      FForm->Exposed();
    }
    return false;
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (FForm) FForm->FrameMayBeKnown();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (FForm) FForm->FrameMayBeKnown();
  }
};

int ScreenPixelsPerInch() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

TForm::TForm(TComponent* owner) : TControl(owner, QtNative(std::make_unique<FormWindow>())) {
  WidgetAs<FormWindow>(*this)->FForm = this;
  FVisible = false;
  Widget()->setAutoFillBackground(true);
  ApplyBorderStyle();
  SetColor(FColor);
  SetFont(FFont);
}

TForm::~TForm() { WidgetAs<FormWindow>(*this)->FForm = nullptr; }

void TForm::SetCaption(std::string caption) {
  FCaption = std::move(caption);
  Widget()->setWindowTitle(QString::fromUtf8(FCaption.data(), static_cast<qsizetype>(FCaption.size())));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  ApplyBorderStyle();
}

void TForm::ApplyBorderStyle() {
  QWidget* w = Widget();
  bool wasVisible = w->isVisible();
  Qt::WindowFlags flags;
  switch (FBorderStyle) {
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case bsSingle:
    case bsSizeable:
      flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
      break;
    case bsDialog:
      flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      break;
  }
  w->setWindowFlags(flags);
  FFrame = {};  // another frame: learnt anew when the window manager draws it
  bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
  if (sizeable) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    w->setFixedSize(w->size());
  }
  if (wasVisible) w->show();
}

TWindowState TForm::WindowState() const {
  if (FStateWhenMapped != wsNormal) return FStateWhenMapped;
  Qt::WindowStates s = Widget()->windowState();
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  QWidget* w = Widget();
  if (FStateWhenMapped != wsNormal) {
    // Not on screen yet: the state still waits for the window manager to take the window.
    if (state != wsNormal) {
      FStateWhenMapped = state;
      return;
    }
    FStateWhenMapped = wsNormal;
  }
  TWindowState before = WindowState();
  QRect normal = w->normalGeometry();
  Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  if (state == wsMinimized) s |= Qt::WindowMinimized;
  if (state == wsMaximized) s |= Qt::WindowMaximized;
  w->setWindowState(s);
  // The window manager answers in its own time, and a hidden window hears from no one: set the
  // normal placement now, so that the bounds read after this are the normal ones (the window
  // state store relies on it).
  if (state == wsNormal && before != wsNormal && normal.isValid()) w->setGeometry(normal);
}

void TForm::SetColor(TColor color) {
  FColor = color;
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  Widget()->setPalette(palette);
}

void TForm::SetFont(const TFont& font) {
  FFont = font;
  Widget()->setFont(ToQFont(font));
  QPalette palette = Widget()->palette();
  QColor text = ColorToQColor(font.Color);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  Widget()->setPalette(palette);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  QWidget* w = Widget();
  FOuterWidth = std::max(0, width);
  FOuterHeight = std::max(0, height);
  // The frame learnt in the normal state; before that, whatever frame the window has now.
  QMargins frame = QMargins(FFrame.Left, FFrame.Top, FFrame.Right, FFrame.Bottom);
  if (frame.isNull()) {
    QRect f = w->frameGeometry(), c = w->geometry();
    frame = QMargins(c.left() - f.left(), c.top() - f.top(), f.right() - c.right(), f.bottom() - c.bottom());
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
      frame = QMargins();  // the two do not belong together yet (see FrameMayBeKnown)
  }
  int clientWidth = std::max(0, FOuterWidth - frame.left() - frame.right());
  int clientHeight = std::max(0, FOuterHeight - frame.top() - frame.bottom());
  bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
  if (!sizeable) w->setFixedSize(clientWidth, clientHeight);
  if (frame.isNull()) {
    // Until a window manager has framed the window its frame is unknown: the position is the
    // frame's, and the outer size is made good once the frame shows up.
    FOuterSizePending = FBorderStyle != bsNone;
    w->move(left, top);
    if (sizeable) w->resize(clientWidth, clientHeight);
  } else {
    w->setGeometry(left + frame.left(), top + frame.top(), clientWidth, clientHeight);
  }
  AlignControls();
}

TRect TForm::OuterGeometry() const {
  QWidget* w = Widget();
  if (FFrame.IsNull()) return FromQRect(w->frameGeometry());
  return FromQRect(w->geometry().marginsAdded(QMargins(FFrame.Left, FFrame.Top, FFrame.Right, FFrame.Bottom)));
}

void TForm::SetClientSize(int width, int height) {
  QWidget* w = Widget();
  int dw = w->frameGeometry().width() - w->width();
  int dh = w->frameGeometry().height() - w->height();
  SetBounds(Left(), Top(), width + dw, height + dh);
}

void TForm::SetVisible(bool visible) {
  FVisible = visible;
  QWidget* w = Widget();
  if (!visible) {
    w->hide();
    return;
  }
  bool first = !FShownOnce;
  FShownOnce = true;
  // An X11 window manager may miss the state of a window that is mapped maximised or minimised
  // (openbox does now and then): such a window goes on screen in its normal placement and takes
  // its state once it is exposed, as if the user had maximised it.
  TWindowState wanted = WindowState();
  if (first && wanted != wsNormal && QGuiApplication::platformName() == QLatin1String("xcb")) {
    SetWindowState(wsNormal);
    FStateWhenMapped = wanted;
  }
  if (first && FPosition == poScreenCenter) CenterOnScreen();
  w->show();  // in the window state set before
  if (FStateWhenMapped != wsNormal && w->windowHandle())
    w->windowHandle()->installEventFilter(static_cast<FormWindow*>(w));
}

void TForm::Exposed() {
  if (FStateWhenMapped == wsNormal) return;
  TWindowState state = FStateWhenMapped;
  FStateWhenMapped = wsNormal;
  FrameMayBeKnown();  // the frame of the normal state, before the window leaves it
  SetWindowState(state);
}

void TForm::SetParent(TControl* parent) {
  if (parent) throw Exception("Ein Formular kann nicht in ein anderes Steuerelement gesetzt werden");
}

void TForm::CenterOnScreen() {
  QWidget* w = Widget();
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  w->move(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2);
}

void TForm::Showing() {
  // The frame may be known now that the window exists: keep the outer size asked for.
  FrameMayBeKnown();
  AlignControls();
  Application->RaiseEvent(OnShow, this);
}

void TForm::FrameMayBeKnown() {
  QWidget* w = Widget();
  if (!w->isVisible() || WindowState() != wsNormal) return;
  QRect frame = w->frameGeometry(), client = w->geometry();
  if (frame == client) return;
  // A window that fills the screen is maximised, whatever its state says yet.
  QScreen* screen = w->screen();
  if (screen && frame.width() >= screen->availableGeometry().width() &&
      frame.height() >= screen->availableGeometry().height())
    return;
  // Once only: when the window manager maximises a window, the new size may arrive before the
  // new state, and the frame of a maximised window is not that of its normal state.
  if (FFrame.IsNull()) {
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    // A frame lies around its client. On a busy machine the new client size can come in before
    // the window manager's new frame (or the other way round): such a pair is no frame at all,
    // and the next one is waited for.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
      return;
    FFrame = {margins.left(), margins.top(), margins.right(), margins.bottom()};
  }
  if (!FOuterSizePending) return;
  FOuterSizePending = false;
  int clientWidth = std::max(0, FOuterWidth - FFrame.Left - FFrame.Right);
  int clientHeight = std::max(0, FOuterHeight - FFrame.Top - FFrame.Bottom);
  if (client.width() == clientWidth && client.height() == clientHeight) return;
  if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) w->resize(clientWidth, clientHeight);
  else w->setFixedSize(clientWidth, clientHeight);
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

void TForm::Close() { Widget()->close(); }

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
