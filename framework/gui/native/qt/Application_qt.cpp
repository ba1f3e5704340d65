#include "framework/gui/Application.h"

#include "framework/core/Errors.h"
#include "framework/gui/native/qt/FrameworkResources.h"
#include "framework/gui/native/NativeApplication.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/gui/native/qt/ShownText.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>

// Resources of a static library are registered explicitly; this must live outside any namespace.
static void InitFrameworkResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(framework_gui);
}

namespace fw {

void EnsureFrameworkResources() { InitFrameworkResources(); }

namespace {

QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

TApplication gApplication;

}  // namespace

class TNativeApplication : public QApplication {
 public:
  using QApplication::QApplication;
};

namespace {

// The error box. Ctrl+C copies its title and text, framed as users know it from the platform
// this program comes from; Qt's own copy is not active on every platform.
class ErrorBox : public QMessageBox {
 public:
  ErrorBox(const QString& title, const QString& text, QWidget* parent)
      : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent) {
    setTextFormat(Qt::PlainText);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      const QString rule = QStringLiteral("---------------------------\n");
      QString copy =
          rule + windowTitle() + QLatin1Char('\n') + rule + text() + QLatin1Char('\n') + rule;
      for (QAbstractButton* b : buttons())
        copy += b->text().remove(QLatin1Char('&')) + QLatin1Char(' ');
      copy.chop(1);
      copy += QLatin1Char('\n') + rule;
      QApplication::clipboard()->setText(copy);
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

}  // namespace

TApplication* const Application = &gApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // The process is ending and Qt's own globals are already gone (they were set up after this
  // object, so they are torn down before it): widgets cannot be destroyed any more. The
  // QApplication and any form that Run did not shut down are left to the system.
  (void)FNative.release();
  AbandonComponents();
}

void TApplication::Initialize(int& argc, char** argv) {
  std::vector<std::string> params;
  for (int i = 0; i < argc; ++i) params.emplace_back(argv[i] ? argv[i] : "");
  SetParams(std::move(params));
  // Qt gets the program path alone: it would take its own options ("-platform", "-reverse",
  // "-qwindowgeometry", ...) out of the user's arguments and act on them, and the program's
  // command-line rules alone decide what an argument means. QApplication keeps references to
  // its argc and argv for its whole life, hence the static storage.
  static std::string qtProgram;
  static char* qtArgv[2];
  static int qtArgc;
  qtProgram = argc > 0 && argv[0] ? argv[0] : "";
  qtArgv[0] = qtProgram.data();
  qtArgv[1] = nullptr;
  qtArgc = 1;
  if (!QCoreApplication::instance()) FNative = std::make_unique<TNativeApplication>(qtArgc, qtArgv);
  QApplication::setQuitOnLastWindowClosed(false);
  InitFrameworkResources();
}

// Qt's loop ends at exit, which WakeEventLoop queues once a quit is asked.
void RunEventLoop(const std::function<bool()>&) { QApplication::exec(); }

void ProcessWaitingEvents() { QCoreApplication::processEvents(); }

// exit, not quit: quit would first ask the windows to close, and the main form answers a close
// request by asking to quit.
void WakeEventLoop() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

std::string TApplication::TitleFromPath(std::string_view programPath) {
  std::size_t slash = programPath.find_last_of('/');
  std::string_view name =
      slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  QString title = FromUtf8(name);
  if (title.size() > 1) {
    qsizetype first = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    title = title.left(first) + title.mid(first).toLower();
  }
  return title.toStdString();
}

// Without a GUI application (a test of the rules alone) the error goes to the error output.
void ShowErrorBox(const std::string& title, const std::string& text, const TForm* mainForm) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return;
  }
  ErrorBox box(FromUtf8(title), ShownText(text, kMaxShownMessageBytes),
               mainForm && mainForm->Widget()->isVisible() ? mainForm->Widget().get() : nullptr);
  box.exec();
}

}  // namespace fw
