// The Qt side of a form: a top-level QWidget, and what an X11 window manager needs of it.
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
#include "framework/gui/native/NativeForm.h"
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

class QtForm;

// The form's top-level widget: passes closing, showing, drops and the window manager's answers on
// to the form.
class FormWindow : public QWidget {
 public:
  QtForm* FNative = nullptr;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { Offered(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Offered(event); }
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool Takes(const std::vector<std::string>& files) const;
  void Offered(QDropEvent* event) {
    if (!Takes(LocalFiles(event->mimeData())) || !TakeAsCopy(event)) event->ignore();
  }
};

namespace {

// Windows' default minimum tracking size of a framed top-level window at 96 dpi (SM_CXMINTRACK,
// SM_CYMINTRACK), and the window coordinates Windows and X11 both keep in 16 bits.
constexpr int kMinTrackWidth = 136;
constexpr int kMinTrackHeight = 39;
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

// What the form's placement needs on X11: the window manager frames, places, maximises and
// minimises the window in its own time, and Qt keeps no normal placement of a minimised window.
class QtForm : public TNativeForm {
 public:
  QtForm(TForm& form, FormWindow& window) : FForm(form), FWindow(window) { FWindow.FNative = this; }
  ~QtForm() override { FWindow.FNative = nullptr; }

  void ApplyBorderStyle() override;
  TWindowState WindowState() const override;
  void SetWindowState(TWindowState state) override;
  TRect OuterBounds() const override;
  void SetOuterBounds(const TRect& bounds) override;
  void MoveTo(int left, int top) override;
  TRect FrameExtent() const override;
  TRect ScreenBounds() const override;
  bool IsShown() const override { return FWindow.isVisible(); }
  void FirstShowing() override;
  void Show() override;
  void Hide() override { FWindow.hide(); }
  void Close() override { FWindow.close(); }
  void ApplyAcceptFiles() override { FWindow.setAcceptDrops(FForm.AcceptFiles()); }

  TForm& Form() const noexcept { return FForm; }
  // The window was shown (not by the window manager's own doing).
  void Showing();
  // The window moved or got a new size: its frame may be known now.
  void FrameMayBeKnown();
  // The window is on screen: a first show's state is taken up now.
  void Exposed();
  // Takes the window's bounds as its normal placement when it is on screen in its normal state,
  // or (leavingNormal) in the state it is just leaving for another.
  void NoteNormalPlacement(bool leavingNormal = false);

 private:
  bool Framed() const noexcept { return FForm.BorderStyle() != bsNone; }
  bool Sizeable() const noexcept {
    return FForm.BorderStyle() == bsSizeable || FForm.BorderStyle() == bsSizeToolWin;
  }
  void ApplyWindowState(TWindowState state);

  TForm& FForm;
  FormWindow& FWindow;
  int FOuterWidth = 0;
  int FOuterHeight = 0;
  bool FOuterSizePending = false;
  TWindowState FStateWhenMapped = wsNormal;  // a first show's state, taken once on screen
  // The frame's width on each side; none until a window manager framed the window.
  QMargins FFrame;
  // The outer bounds of the normal placement, as last set or seen on screen in the normal state:
  // where a minimised form comes back to (Qt keeps no normal geometry for a minimised window).
  struct TPlacement {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Known = false;
  };
  TPlacement FNormal;
};

void FormWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> files = LocalFiles(event->mimeData());
  if (!Takes(files) || !TakeAsCopy(event)) {
    event->ignore();
    return;
  }
  // The handler runs once the drop has ended: the source is not kept waiting for a conversion,
  // nor for an error box that it opens.
  FormEvents::DropTaken(FNative->Form());
  QMetaObject::invokeMethod(
      this,
      [this, files = std::move(files)] {
        if (FNative) FormEvents::RunDrop(FNative->Form(), files);
      },
      Qt::QueuedConnection);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  bool accept = true;
  if (FNative) FormEvents::CloseRequested(FNative->Form(), accept);
  if (accept)
    event->accept();
  else
    event->ignore();
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FNative && !event->spontaneous()) FNative->Showing();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (FNative && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    FNative->Exposed();
  }
  return false;
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (FNative) FNative->FrameMayBeKnown();
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FNative) FNative->FrameMayBeKnown();
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window manager takes the window out of its normal state (the user minimised it): the
  // placement it leaves is its normal one, though the widget reports the new state already. The
  // program's own changes keep theirs themselves.
  if (FNative && event->type() == QEvent::WindowStateChange && event->spontaneous() &&
      !(static_cast<QWindowStateChangeEvent*>(event)->oldState() &
        (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    FNative->NoteNormalPlacement(/*leavingNormal=*/true);
}

bool FormWindow::Takes(const std::vector<std::string>& files) const {
  return FNative && !files.empty() && FNative->Form().TakesDroppedFiles();
}

int ScreenPixelsPerInch() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

std::unique_ptr<TNativeWindow> CreateFormWindow() {
  return QtNative(std::make_unique<FormWindow>());
}

std::unique_ptr<TNativeForm> CreateNativeForm(TForm& form) {
  return std::make_unique<QtForm>(form, *WidgetAs<FormWindow>(form));
}

void QtForm::ApplyBorderStyle() {
  QWidget* w = &FWindow;
  bool wasVisible = w->isVisible();
  Qt::WindowFlags flags;
  switch (FForm.BorderStyle()) {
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
  if (Sizeable()) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    w->setFixedSize(w->size());
  }
  if (wasVisible) w->show();
}

TWindowState QtForm::WindowState() const {
  if (FStateWhenMapped != wsNormal) return FStateWhenMapped;
  Qt::WindowStates s = FWindow.windowState();
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return wsMaximized;
  return wsNormal;
}

void QtForm::SetWindowState(TWindowState state) {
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

void QtForm::ApplyWindowState(TWindowState state) {
  QWidget* w = &FWindow;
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
    FForm.SetBounds(FNormal.Left, FNormal.Top, FNormal.Width, FNormal.Height);
  else if (normal.isValid())
    w->setGeometry(normal);
}

void QtForm::NoteNormalPlacement(bool leavingNormal) {
  QWidget* w = &FWindow;
  // Only what the window shows on screen in its normal state, with its own frame and size: not
  // while a first show's state is pending, an outer size is yet to be made good, or a maximise
  // has resized the window before its state came in.
  if (!w->isVisible() || FStateWhenMapped != wsNormal || FOuterSizePending) return;
  if (!leavingNormal &&
      (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  if (Framed() && FFrame.isNull()) return;
  const QRect outer = ToQRect(OuterBounds());
  if (FillsScreen(*w, outer)) return;
  FNormal = {outer.x(), outer.y(), outer.width(), outer.height(), true};
}

void QtForm::SetOuterBounds(const TRect& bounds) {
  QWidget* w = &FWindow;
  const int left = bounds.Left, top = bounds.Top;
  // A framed window nobody could see or grab, or one larger than the desktop, is neither: as
  // Windows does with its tracking sizes, the size is kept between the two.
  const bool framed = Framed();
  const int minWidth = framed ? MulDiv(kMinTrackWidth, ScreenPixelsPerInch(), 96) : 0;
  const int minHeight = framed ? MulDiv(kMinTrackHeight, ScreenPixelsPerInch(), 96) : 0;
  const QSize desktop = DesktopSize();
  FOuterWidth = std::clamp(bounds.Width, minWidth, std::max(minWidth, desktop.width()));
  FOuterHeight = std::clamp(bounds.Height, minHeight, std::max(minHeight, desktop.height()));
  if (WindowState() == wsNormal) FNormal = {left, top, FOuterWidth, FOuterHeight, true};
  // The frame learnt in the normal state; before that, whatever frame the window has now.
  QMargins frame = FFrame;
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
  if (!Sizeable()) w->setFixedSize(clientWidth, clientHeight);
  if (frame.isNull()) {
    // Until a window manager has framed the window its frame is unknown: the position is the
    // frame's, and the outer size is made good once the frame shows up.
    FOuterSizePending = framed;
    w->move(left, top);
    if (Sizeable()) w->resize(clientWidth, clientHeight);
  } else {
    w->setGeometry(left + frame.left(), top + frame.top(), clientWidth, clientHeight);
  }
}

TRect QtForm::OuterBounds() const {
  if (FFrame.isNull()) return FromQRect(FWindow.frameGeometry());
  return FromQRect(FWindow.geometry().marginsAdded(FFrame));
}

TRect QtForm::FrameExtent() const {
  return TRect{0, 0, FWindow.frameGeometry().width() - FWindow.width(),
               FWindow.frameGeometry().height() - FWindow.height()};
}

TRect QtForm::ScreenBounds() const {
  QScreen* screen = FWindow.screen() ? FWindow.screen() : QGuiApplication::primaryScreen();
  return screen ? FromQRect(screen->geometry()) : TRect{};
}

void QtForm::MoveTo(int left, int top) {
  if (ScreenBounds().Empty()) return;  // no screen: the form stays where it was put
  const TRect outer = OuterBounds();
  FWindow.move(left, top);
  FNormal = {left, top, outer.Width, outer.Height, true};
}

void QtForm::FirstShowing() {
  // An X11 window manager may miss the state of a window that is mapped maximised or minimised
  // (openbox does now and then): such a window goes on screen in its normal placement and takes
  // its state once it is exposed, as if the user had maximised it.
  TWindowState wanted = WindowState();
  if (wanted != wsNormal && QGuiApplication::platformName() == QLatin1String("xcb")) {
    SetWindowState(wsNormal);
    FStateWhenMapped = wanted;
  }
}

void QtForm::Show() {
  FWindow.show();  // in the window state set before
  if (FStateWhenMapped != wsNormal && FWindow.windowHandle())
    FWindow.windowHandle()->installEventFilter(&FWindow);
}

void QtForm::Exposed() {
  if (FStateWhenMapped == wsNormal) return;
  TWindowState state = FStateWhenMapped;
  FStateWhenMapped = wsNormal;
  FrameMayBeKnown();  // the frame of the normal state, before the window leaves it
  // Only just mapped, the window's bounds are not yet where the window manager will have put it:
  // the normal placement stays the one given before the show.
  ApplyWindowState(state);
}

void QtForm::Showing() {
  // The frame may be known now that the window exists: keep the outer size asked for.
  FrameMayBeKnown();
  FormEvents::Shown(FForm);
}

void QtForm::FrameMayBeKnown() {
  QWidget* w = &FWindow;
  if (!w->isVisible() || WindowState() != wsNormal) return;
  QRect frame = w->frameGeometry(), client = w->geometry();
  if (frame == client) return;
  // A window that fills the screen is maximised, whatever its state says yet; unless it still has
  // the client size it was given before its frame was known, which a maximise would have changed
  // (a window asked to be as large as the screen).
  const bool asAsked = FFrame.isNull() && FOuterSizePending && client.width() == FOuterWidth &&
                       client.height() == FOuterHeight;
  if (FillsScreen(*w, frame) && !asAsked) return;
  // Once only: when the window manager maximises a window, the new size may arrive before the
  // new state, and the frame of a maximised window is not that of its normal state.
  if (FFrame.isNull()) {
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    // A frame lies around its client. On a busy machine the new client size can come in before
    // the window manager's new frame (or the other way round): such a pair is no frame at all,
    // and the next one is waited for.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
      return;
    FFrame = margins;
  }
  if (!FOuterSizePending) return;
  FOuterSizePending = false;
  int clientWidth = std::max(1, FOuterWidth - FFrame.left() - FFrame.right());
  int clientHeight = std::max(1, FOuterHeight - FFrame.top() - FFrame.bottom());
  if (client.width() == clientWidth && client.height() == clientHeight) return;
  if (Sizeable())
    w->resize(clientWidth, clientHeight);
  else
    w->setFixedSize(clientWidth, clientHeight);
}

}  // namespace fw
