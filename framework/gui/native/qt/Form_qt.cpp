#include "framework/gui/Form.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fw {

namespace {

// The local files of a drag, as the file system names them; web addresses and the like are left
// out.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray name = QFile::encodeName(url.toLocalFile());
    if (!name.isEmpty())
      files.emplace_back(name.constData(), static_cast<std::size_t>(name.size()));
  }
  return files;
}

// A drop is taken as a copy (or a link): a move would let the source delete its file.
bool TakeAsCopy(QDropEvent* event) {
  const Qt::DropActions offered = event->possibleActions();
  if (offered & Qt::CopyAction)
    event->setDropAction(Qt::CopyAction);
  else if (offered & Qt::LinkAction)
    event->setDropAction(Qt::LinkAction);
  else
    return false;
  event->accept();
  return true;
}

}  // namespace

// The form's top-level widget: passes closing, showing and drops on to the form.
class FormWindow : public QWidget {
 public:
  TForm* FForm = nullptr;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { Offered(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Offered(event); }
  void dropEvent(QDropEvent* event) override {
    std::vector<std::string> files = LocalFiles(event->mimeData());
    if (!Takes(files) || !TakeAsCopy(event)) {
      event->ignore();
      return;
    }
    // The handler runs once the drop has ended: the source is not kept waiting for a
    // conversion, nor for an error box that it opens.
    FForm->FDropRunning = true;
    QMetaObject::invokeMethod(
        this,
        [this, files = std::move(files)] {
          if (FForm) FForm->RunDrop(files);
        },
        Qt::QueuedConnection);
  }
  void closeEvent(QCloseEvent* event) override {
    bool accept = true;
    if (FForm) FForm->CloseRequested(accept);
    if (accept)
      event->accept();
    else
      event->ignore();
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (FForm && !event->spontaneous()) FForm->Showing();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FForm && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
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
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // The window manager takes the window out of its normal state (the user minimised it): the
    // placement it leaves is its normal one, though the widget reports the new state already.
    // The program's own changes keep theirs themselves.
    if (FForm && event->type() == QEvent::WindowStateChange && event->spontaneous() &&
        !(static_cast<QWindowStateChangeEvent*>(event)->oldState() &
          (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
      FForm->NoteNormalPlacement(/*leavingNormal=*/true);
  }

 private:
  bool Takes(const std::vector<std::string>& files) const {
    return FForm && !files.empty() && FForm->TakesDroppedFiles();
  }
  void Offered(QDropEvent* event) {
    if (!Takes(LocalFiles(event->mimeData())) || !TakeAsCopy(event)) event->ignore();
  }
};

namespace {

// Windows' default minimum tracking size of a framed top-level window at 96 dpi (SM_CXMINTRACK,
// SM_CYMINTRACK), and the window coordinates Windows and X11 both keep in 16 bits.
constexpr int kMinTrackWidth = 136;
constexpr int kMinTrackHeight = 39;
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;

// The size of the whole desktop, all screens together: the largest a window may be.
QSize DesktopSize() {
  QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                        ? QGuiApplication::primaryScreen()
                        : nullptr;
  const QSize size = screen ? screen->virtualSize() : QSize();
  return size.isEmpty() ? QSize(kMaxCoordinate, kMaxCoordinate) : size;
}

// At least the whole available area of its screen: what a maximised window fills.
bool FillsScreen(const QWidget& w, const QRect& outer) {
  const QScreen* screen = w.screen();
  return screen && outer.width() >= screen->availableGeometry().width() &&
         outer.height() >= screen->availableGeometry().height();
}

}  // namespace

int ScreenPixelsPerInch() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

TForm::TForm(TComponent* owner) : TControl(owner, QtNative(std::make_unique<FormWindow>())) {
  WidgetAs<FormWindow>(*this)->FForm = this;
  FVisible = false;
  ApplyBorderStyle();
  SetColor(FColor);
  SetFont(FFont);
}

TForm::~TForm() { WidgetAs<FormWindow>(*this)->FForm = nullptr; }

void TForm::ApplyBorderStyle() {
  QWidget* w = Widget();
  bool wasVisible = w->isVisible();
  Qt::WindowFlags flags;
  switch (FBorderStyle) {
    case bsNone:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case bsSingle:
    case bsSizeable:
      flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
      break;
    case bsDialog:
      flags =
          Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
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
  if (FStateWhenMapped != wsNormal) {
    // Not on screen yet: the state still waits for the window manager to take the window.
    if (state != wsNormal) {
      FStateWhenMapped = state;
      return;
    }
    FStateWhenMapped = wsNormal;
  }
  if (state != wsNormal && WindowState() == wsNormal) NoteNormalPlacement();
  ApplyWindowState(state);
}

void TForm::ApplyWindowState(TWindowState state) {
  QWidget* w = Widget();
  TWindowState before = WindowState();
  QRect normal = w->normalGeometry();
  Qt::WindowStates s =
      w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  if (state == wsMinimized) s |= Qt::WindowMinimized;
  if (state == wsMaximized) s |= Qt::WindowMaximized;
  w->setWindowState(s);
  // The window manager answers in its own time, and a hidden window hears from no one: set the
  // normal placement now, so that the bounds read after this are the normal ones (the window
  // state store relies on it). Qt keeps one for a maximised window only; a minimised one reports
  // wherever the window manager put its icon.
  if (state != wsNormal || before == wsNormal) return;
  if (before == wsMinimized && FNormal.Known)
    SetBounds(FNormal.Left, FNormal.Top, FNormal.Width, FNormal.Height);
  else if (normal.isValid())
    w->setGeometry(normal);
}

void TForm::NoteNormalPlacement(bool leavingNormal) {
  QWidget* w = Widget();
  // Only what the window shows on screen in its normal state, with its own frame and size: not
  // while a first show's state is pending, an outer size is yet to be made good, or a maximise
  // has resized the window before its state came in.
  if (!w->isVisible() || FStateWhenMapped != wsNormal || FOuterSizePending) return;
  if (!leavingNormal &&
      (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  if (FBorderStyle != bsNone && FFrame.IsNull()) return;
  const QRect outer = ToQRect(OuterGeometry());
  if (FillsScreen(*w, outer)) return;
  FNormal = {outer.x(), outer.y(), outer.width(), outer.height(), true};
}

void TForm::SetBounds(int left, int top, int width, int height) {
  QWidget* w = Widget();
  left = std::clamp(left, kMinCoordinate, kMaxCoordinate);
  top = std::clamp(top, kMinCoordinate, kMaxCoordinate);
  // A framed window nobody could see or grab, or one larger than the desktop, is neither: as
  // Windows does with its tracking sizes, the size is kept between the two.
  const bool framed = FBorderStyle != bsNone;
  const int minWidth = framed ? MulDiv(kMinTrackWidth, ScreenPixelsPerInch(), 96) : 0;
  const int minHeight = framed ? MulDiv(kMinTrackHeight, ScreenPixelsPerInch(), 96) : 0;
  const QSize desktop = DesktopSize();
  FOuterWidth = std::clamp(width, minWidth, std::max(minWidth, desktop.width()));
  FOuterHeight = std::clamp(height, minHeight, std::max(minHeight, desktop.height()));
  if (WindowState() == wsNormal) FNormal = {left, top, FOuterWidth, FOuterHeight, true};
  // The frame learnt in the normal state; before that, whatever frame the window has now.
  QMargins frame = QMargins(FFrame.Left, FFrame.Top, FFrame.Right, FFrame.Bottom);
  if (frame.isNull()) {
    QRect f = w->frameGeometry(), c = w->geometry();
    frame = QMargins(c.left() - f.left(), c.top() - f.top(), f.right() - c.right(),
                     f.bottom() - c.bottom());
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
      frame = QMargins();  // the two do not belong together yet (see FrameMayBeKnown)
  }
  // A window of no client area would not be mapped at all.
  const int least = framed ? 1 : 0;
  int clientWidth = std::max(least, FOuterWidth - frame.left() - frame.right());
  int clientHeight = std::max(least, FOuterHeight - frame.top() - frame.bottom());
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
  return FromQRect(
      w->geometry().marginsAdded(QMargins(FFrame.Left, FFrame.Top, FFrame.Right, FFrame.Bottom)));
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
  // Only just mapped, the window's bounds are not yet where the window manager will have put it:
  // the normal placement stays the one given before the show.
  ApplyWindowState(state);
}

void TForm::CenterOnScreen() {
  QWidget* w = Widget();
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  const int left = area.x() + (area.width() - Width()) / 2,
            top = area.y() + (area.height() - Height()) / 2;
  w->move(left, top);
  FNormal = {left, top, Width(), Height(), true};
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
  // A window that fills the screen is maximised, whatever its state says yet; unless it still has
  // the client size it was given before its frame was known, which a maximise would have changed
  // (a window asked to be as large as the screen).
  const bool asAsked = FFrame.IsNull() && FOuterSizePending && client.width() == FOuterWidth &&
                       client.height() == FOuterHeight;
  if (FillsScreen(*w, frame) && !asAsked) return;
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
  int clientWidth = std::max(1, FOuterWidth - FFrame.Left - FFrame.Right);
  int clientHeight = std::max(1, FOuterHeight - FFrame.Top - FFrame.Bottom);
  if (client.width() == clientWidth && client.height() == clientHeight) return;
  if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin)
    w->resize(clientWidth, clientHeight);
  else
    w->setFixedSize(clientWidth, clientHeight);
}

void TForm::Close() { Widget()->close(); }

void TForm::ApplyAcceptFiles() { Widget()->setAcceptDrops(FAcceptFiles); }

}  // namespace fw
