// The form on Qt: its design scaled to the screen, docking, placement and window state, its frame,
// colours and the label's size on the offscreen platform; at the end, the placement under a real
// window manager.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindowStateChangeEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "framework/gui/Aligrid.h"
#include "framework/gui/Application.h"
#include "framework/gui/ButtonWithColor.h"
#include "framework/gui/Form.h"
#include "framework/gui/Label.h"
#include "framework/gui/Panel.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

using fwtest::Scaled;

// A window laid out like the program's: a bar on top with a button and a label, a grid below.
class TDesignForm : public fw::TForm {
 public:
  explicit TDesignForm(fw::TComponent* owner) : TForm(owner) {
    SetName("DesignForm");
    SetCaption("Entwurf");
    SetBounds(0, 0, 415, 415);
    SetPosition(fw::poScreenCenter);
    SetColor(fw::RGB(240, 202, 166));
    fw::TFont font;
    font.Name = "Arial";
    font.Height = 17;
    font.Charset = fw::ANSI_CHARSET;
    font.Color = fw::clWindowText;
    SetFont(font);
    SetShowHint(true);

    Panel1 = new fw::TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(fw::alTop);
    Panel1->SetHeight(49);
    Panel1->SetColor(fw::RGB(208, 255, 208));

    Grid = new fw::TStringAlignGrid(this);
    Grid->SetParent(this);
    Grid->SetAlign(fw::alClient);
    Grid->SetColCount(2);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    Grid->SetColWidths(0, 102);
    Grid->SetColWidths(1, 297);

    Label1 = new fw::TLabel(this);
    Label1->SetParent(Panel1);
    Label1->SetBounds(72, 16, 10, 10);
    Label1->SetCaption("OK");

    Button = new fw::TBitBtnWithColor(this);
    Button->SetParent(Panel1);
    Button->SetBounds(8, 8, 40, 33);
    Button->SetColor(fw::RGB(144, 200, 255));
    Button->SetHint("Beenden");
  }

  fw::TPanel* Panel1;
  fw::TStringAlignGrid* Grid;
  fw::TLabel* Label1;
  fw::TBitBtnWithColor* Button;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { fw::Application->CreateForm(form); }
  void TearDown() override { fw::Application->DestroyForms(); }

  void ShowAndWait() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }

  TDesignForm* form = nullptr;
};

TEST_F(FormTest, DesignScalesByScreenDpiOver120) {
  EXPECT_EQ(form->Width(), Scaled(415));
  EXPECT_EQ(form->Height(), Scaled(415));
  EXPECT_EQ(form->Font().Height, Scaled(17));
  EXPECT_EQ(form->Widget()->font().pixelSize(), Scaled(17));
  EXPECT_EQ(form->Panel1->Height(), Scaled(49));
  EXPECT_EQ(form->Button->Left(), Scaled(8));
  EXPECT_EQ(form->Button->Top(), Scaled(8));
  EXPECT_EQ(form->Button->Width(), Scaled(40));
  EXPECT_EQ(form->Button->Height(), Scaled(33));
  EXPECT_EQ(form->Label1->Left(), Scaled(72));
  EXPECT_EQ(form->Label1->Top(), Scaled(16));
  EXPECT_EQ(form->Grid->ColWidths(0), Scaled(102));
  EXPECT_EQ(form->Grid->ColWidths(1), Scaled(297));
  EXPECT_EQ(form->Grid->DefaultRowHeight(), Scaled(24));
  // Scaling happens once, however often it is asked for.
  form->ScaleToScreen();
  EXPECT_EQ(form->Width(), Scaled(415));
}

TEST_F(FormTest, TopBarTakesFullWidthAndClientFillsTheRest) {
  auto check = [this] {
    int w = form->ClientWidth(), h = form->ClientHeight();
    EXPECT_EQ(form->Panel1->Left(), 0);
    EXPECT_EQ(form->Panel1->Top(), 0);
    EXPECT_EQ(form->Panel1->Width(), w);
    EXPECT_EQ(form->Panel1->Height(), Scaled(49));
    EXPECT_EQ(form->Grid->Left(), 0);
    EXPECT_EQ(form->Grid->Top(), Scaled(49));
    EXPECT_EQ(form->Grid->Width(), w);
    EXPECT_EQ(form->Grid->Height(), h - Scaled(49));
  };
  check();
  form->SetBounds(form->Left(), form->Top(), 500, 380);
  check();
  ShowAndWait();
  form->Widget()->resize(611, 433);  // as the user or the window manager would
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ClientWidth(), 611);
  check();
  form->Panel1->SetHeight(60);
  EXPECT_EQ(form->Grid->Top(), 60);
  EXPECT_EQ(form->Grid->Height(), form->ClientHeight() - 60);
  form->Panel1->Hide();  // a hidden bar gives its room to the client
  EXPECT_EQ(form->Grid->Top(), 0);
}

TEST(Align, EdgesTakeTheirSideInOrderAndClientFillsTheRest) {
  fw::TForm form(nullptr);
  form.SetScaled(false);
  form.SetClientSize(300, 200);
  auto make = [&form](fw::TAlign align, int w, int h) {
    auto* c = new fw::TPanel(&form);
    c->SetBounds(0, 0, w, h);
    c->SetParent(&form);
    c->SetAlign(align);
    return c;
  };
  auto* top = make(fw::alTop, 10, 20);
  auto* bottom = make(fw::alBottom, 10, 30);
  auto* left = make(fw::alLeft, 40, 10);
  auto* right = make(fw::alRight, 50, 10);
  auto* client = make(fw::alClient, 1, 1);
  auto bounds = [](fw::TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); };
  EXPECT_EQ(bounds(top), QRect(0, 0, 300, 20));
  EXPECT_EQ(bounds(bottom), QRect(0, 170, 300, 30));
  EXPECT_EQ(bounds(left), QRect(0, 20, 40, 150));
  EXPECT_EQ(bounds(right), QRect(250, 20, 50, 150));
  EXPECT_EQ(bounds(client), QRect(40, 20, 210, 150));
  form.SetClientSize(400, 100);
  EXPECT_EQ(bounds(bottom), QRect(0, 70, 400, 30));
  EXPECT_EQ(bounds(client), QRect(40, 20, 310, 50));
}

TEST_F(FormTest, CentredOnTheScreenWhenFirstShown) {
  ShowAndWait();
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  QRect frame = form->Widget()->frameGeometry();
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  EXPECT_EQ(form->Width(), Scaled(415));  // outer size kept once the frame is known
  EXPECT_TRUE(form->Visible());
}

TEST_F(FormTest, WindowStateReadAndSet) {
  EXPECT_EQ(form->WindowState(), fw::wsNormal);
  form->SetWindowState(fw::wsMaximized);
  EXPECT_EQ(form->WindowState(), fw::wsMaximized);
  ShowAndWait();
  EXPECT_EQ(form->WindowState(), fw::wsMaximized);
  form->SetWindowState(fw::wsMinimized);
  EXPECT_EQ(form->WindowState(), fw::wsMinimized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(form->WindowState(), fw::wsNormal);
}

TEST_F(FormTest, LeavingMaximisedGivesBackTheNormalPlacementEvenWhenHidden) {
  ShowAndWait();
  form->SetBounds(30, 40, 350, 300);
  QCoreApplication::processEvents();
  QRect normal(form->Left(), form->Top(), form->Width(), form->Height());
  form->SetWindowState(fw::wsMaximized);
  QTest::qWait(20);
  EXPECT_GT(form->Width(), normal.width());
  form->Hide();  // as at shutdown, before the window's state is saved
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), normal);
}

// Hidden, the window tells nothing of its placement: what the program last gave it in the normal
// state is the normal placement a restore from minimised goes back to.
TEST_F(FormTest, PlacedWhileHiddenThenMinimisedComesBackWhereItWasPut) {
  ShowAndWait();  // centred on the screen
  form->Hide();
  form->SetBounds(30, 40, 350, 300);
  const QRect put(form->Left(), form->Top(), form->Width(), form->Height());
  form->SetWindowState(fw::wsMinimized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), put);
}

// A window manager that maximises a window may send its new size before its new state: when the
// state comes in, the window already fills the screen, and that is no normal placement.
TEST_F(FormTest, MaximisedByTheWindowManagerSizeFirstThenMinimisedComesBackToItsNormalPlacement) {
  ShowAndWait();
  form->SetBounds(30, 40, 350, 300);
  QCoreApplication::processEvents();
  const QRect normal(form->Left(), form->Top(), form->Width(), form->Height());
  QWidget* w = form->Widget();
  w->setGeometry(w->screen()->availableGeometry());  // the new size, still in the normal state
  QCoreApplication::processEvents();
  w->setWindowState(
      Qt::WindowMaximized);  // then the new state, and the window system's notice of it
  QWindowStateChangeEvent stateCame(Qt::WindowNoState);
  // As the window system delivers it (sendEvent would mark it the program's own).
  QSpontaneKeyEvent::setSpontaneous(&stateCame);
  QCoreApplication::instance()->notify(w, &stateCame);
  ASSERT_EQ(form->WindowState(), fw::wsMaximized);
  form->SetWindowState(fw::wsMinimized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), normal);
}

TEST_F(FormTest, SizeableFrameWithSystemMenuAndMinMax) {
  EXPECT_EQ(form->BorderStyle(), fw::bsSizeable);
  Qt::WindowFlags flags = form->Widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->Widget()->minimumSize(), QSize(0, 0));
  EXPECT_EQ(form->Widget()->windowTitle(), QString::fromUtf8("Entwurf"));
  form->SetBorderStyle(fw::bsDialog);
  EXPECT_EQ(form->Widget()->minimumSize(), form->Widget()->maximumSize());
}

TEST_F(FormTest, LabelSizesItselfToItsText) {
  QLabel* label = fw::LabelWidget(*form->Label1);
  EXPECT_EQ(form->Label1->Width(), label->sizeHint().width());
  int shortWidth = form->Label1->Width();
  form->Label1->SetCaption("/home/anwender/zeichnungen/teil.dxf");
  EXPECT_GT(form->Label1->Width(), shortWidth);
  EXPECT_GE(form->Label1->Width(), label->fontMetrics().horizontalAdvance(label->text()));
  EXPECT_EQ(form->Label1->Left(), Scaled(72));  // it grows to the right
  // Markup in a caption stays text.
  form->Label1->SetCaption("<b>fett</b>");
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_GE(form->Label1->Width(),
            label->fontMetrics().horizontalAdvance(QString::fromUtf8("<b>fett</b>")));
}

TEST_F(FormTest, LabelHasNoBackgroundOfItsOwn) {
  ShowAndWait();
  form->Label1->SetCaption("OK");
  QImage shot = form->Panel1->Widget()->grab().toImage();
  QRect r = form->Label1->Widget()->geometry();
  QColor panel(208, 255, 208);
  int panelPixels = 0, total = 0, ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      QColor c = shot.pixelColor(x, y);
      ++total;
      if (c == panel)
        ++panelPixels;
      else if (c.lightness() < 128)
        ++ink;
    }
  }
  EXPECT_GT(panelPixels, total / 2);  // the panel shows through around the letters
  EXPECT_GT(ink, 0);                  // and the letters are drawn
}

TEST_F(FormTest, FormAndPanelPaintTheirColours) {
  ShowAndWait();
  QImage shot = form->Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(form->ClientWidth() - 3, 3), QColor(208, 255, 208));
  form->Grid->Hide();
  QImage bare = form->Widget()->grab().toImage();
  EXPECT_EQ(bare.pixelColor(5, form->ClientHeight() - 5), QColor(240, 202, 166));
}

TEST_F(FormTest, HintsShownThroughTheForm) {
  EXPECT_EQ(form->Button->Widget()->toolTip(), QString::fromUtf8("Beenden"));
  form->SetShowHint(false);
  EXPECT_TRUE(form->Button->Widget()->toolTip().isEmpty());
}

// ---- On a real X server with a real window manager ----
//
// The suites named *UnderWindowManager run only through tests/support/with_window_manager.py
// (openbox under Xvfb; ctest's framework.wm.FormUnderWindowManager): what a settings store reads
// of a maximised form is its normal placement, and the form comes back to that placement when it
// leaves the maximised or minimised state. The offscreen run leaves them out.
namespace wm {
struct Bounds {
  int Left, Top, Width, Height;
  bool operator==(const Bounds&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << "(" << b.Left << ", " << b.Top << ", " << b.Width << " x " << b.Height << ")";
}

Bounds Of(const fw::TForm& f) { return {f.Left(), f.Top(), f.Width(), f.Height()}; }

// The window manager answers late on a loaded machine (Xvfb and openbox share the cores with the
// rest of the suite): every wait is for something that must come, so a long limit costs nothing.
constexpr int kWaitMs = 30000;

// Lets the event loop run until cond holds (the window manager answers asynchronously).

bool WaitFor(const std::function<bool()>& cond, int ms = kWaitMs) {
  return QTest::qWaitFor(cond, ms);
}

// The window manager places and sizes the window in its own time: wait until the bounds stop
// changing.
Bounds Settled(const fw::TForm& f) {
  Bounds last = Of(f);
  for (int quiet = 0, rounds = 0; quiet < 5 && rounds < 100; ++rounds) {
    QTest::qWait(40);
    Bounds now = Of(f);
    quiet = now == last ? quiet + 1 : 0;
    last = now;
  }
  return last;
}

class FormUnderWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through with_window_manager.py";
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetScaled(false);
    form->SetCaption("Fensterprobe");
    form->SetBounds(120, 90, 420, 360);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget(), kWaitMs));
    normal = Settled(*form);
    // The window manager may keep the window off its own decorations, but not move it far.
    ASSERT_NEAR(normal.Width, 420, 2);
    ASSERT_NEAR(normal.Height, 360, 2);
    ASSERT_GT(form->Widget()->frameGeometry().height(), form->Widget()->height())
        << "the window manager gives the window a frame";
  }

  void MaximiseAndWait() {
    ASSERT_TRUE(WaitFor([&] { return form->WindowState() == fw::wsMaximized; }));
    Bounds maximised = Settled(*form);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(maximised.Width, normal.Width);
    ASSERT_GT(maximised.Height, normal.Height);
    ASSERT_GE(maximised.Width, screen.width() - 2);
  }

  // As at shutdown: the window is hidden in its state, then asked for the normal state before
  // the save, which must read the normal placement. Shown again (as at the next start), it is
  // where it was before it left the normal state.
  void HideAskForNormalAndShowAgain(fw::TWindowState state) {
    form->Hide();
    QTest::qWait(50);
    EXPECT_EQ(form->WindowState(), state);
    form->SetWindowState(fw::wsNormal);
    EXPECT_EQ(Of(*form), normal);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget(), kWaitMs));
    EXPECT_EQ(Settled(*form), normal);
    EXPECT_EQ(form->WindowState(), fw::wsNormal);
  }

  std::unique_ptr<fw::TForm> form;
  Bounds normal{};
};

TEST_F(FormUnderWindowManager, MaximisedVisibleFormReportsAndReturnsToItsNormalPlacement) {
  form->SetWindowState(fw::wsMaximized);
  MaximiseAndWait();
  form->SetWindowState(fw::wsNormal);
  // What a store reads right after asking for the normal state.
  EXPECT_EQ(form->WindowState(), fw::wsNormal);
  EXPECT_EQ(Of(*form), normal);
  // And where the window manager really puts the window.
  EXPECT_EQ(Settled(*form), normal);
  EXPECT_EQ(form->Widget()->frameGeometry(),
            QRect(normal.Left, normal.Top, normal.Width, normal.Height));
}

TEST_F(FormUnderWindowManager, FormMaximisedByTheWindowManagerAndHiddenKeepsItsNormalPlacement) {
  // As the user does it: through the window manager, not through the program.
  std::string command = "wmctrl -i -r " + std::to_string(form->Widget()->winId()) +
                        " -b add,maximized_vert,maximized_horz";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  MaximiseAndWait();
  HideAskForNormalAndShowAgain(fw::wsMaximized);
}

TEST_F(FormUnderWindowManager, MinimisedFormKeepsItsNormalPlacementAndComesBackThere) {
  form->SetWindowState(fw::wsMinimized);
  ASSERT_TRUE(WaitFor([&] { return form->WindowState() == fw::wsMinimized; }));
  QTest::qWait(100);
  HideAskForNormalAndShowAgain(fw::wsMinimized);
}

TEST_F(FormUnderWindowManager, FormMinimisedByTheWindowManagerAndHiddenKeepsItsNormalPlacement) {
  std::string command = "xdotool windowminimize " + std::to_string(form->Widget()->winId());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(WaitFor([&] { return form->WindowState() == fw::wsMinimized; }));
  QTest::qWait(100);
  HideAskForNormalAndShowAgain(fw::wsMinimized);
}

TEST_F(FormUnderWindowManager, FormMovedByTheUserThenMinimisedComesBackWhereTheUserPutIt) {
  // The window manager moves the window, as a drag of its title bar does: the placement the
  // program set last is no longer the normal one when the program minimises the window.
  std::string command =
      "xdotool windowmove " + std::to_string(form->Widget()->winId()) + " 260 170";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(WaitFor([&] { return Of(*form).Left != normal.Left; }));
  const Bounds moved = Settled(*form);
  ASSERT_NE(moved, normal);
  form->SetWindowState(fw::wsMinimized);
  ASSERT_TRUE(WaitFor([&] { return form->WindowState() == fw::wsMinimized; }));
  QTest::qWait(100);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(Of(*form), moved);
  EXPECT_EQ(Settled(*form), moved);
}

TEST_F(FormUnderWindowManager, FormMovedAndMinimisedByTheUserComesBackWhereTheUserPutIt) {
  const std::string id = std::to_string(form->Widget()->winId());
  ASSERT_EQ(std::system(("xdotool windowmove " + id + " 240 150").c_str()), 0);
  ASSERT_TRUE(WaitFor([&] { return Of(*form).Left != normal.Left; }));
  normal = Settled(*form);
  ASSERT_EQ(std::system(("xdotool windowminimize " + id).c_str()), 0);
  ASSERT_TRUE(WaitFor([&] { return form->WindowState() == fw::wsMinimized; }));
  QTest::qWait(100);
  HideAskForNormalAndShowAgain(fw::wsMinimized);
}

TEST_F(FormUnderWindowManager, HiddenFormSetToMaximisedOpensMaximisedAndComesBack) {
  // As a restore does it: placement and state set while the window is hidden.
  form->Hide();
  QTest::qWait(50);
  form->SetWindowState(fw::wsNormal);
  form->SetBounds(200, 150, 380, 300);
  form->SetWindowState(fw::wsMaximized);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget(), kWaitMs));
  normal = {200, 150, 380, 300};
  MaximiseAndWait();
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(Of(*form), normal);
  EXPECT_EQ(Settled(*form), normal);
}

TEST(FormFirstShownMaximisedUnderWindowManager, CentredFormOpensMaximisedAndComesBackCentred) {
  // As the main window at its start: created hidden, its state restored, centred when shown.
  fw::TForm form(nullptr);
  form.SetScaled(false);
  form.SetCaption("Mitte");
  form.SetPosition(fw::poScreenCenter);
  form.SetWindowState(fw::wsNormal);
  form.SetBounds(150, 120, 380, 300);
  form.SetWindowState(fw::wsMaximized);
  form.SetVisible(false);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget(), kWaitMs));
  QTest::qWait(300);
  EXPECT_EQ(form.WindowState(), fw::wsMaximized);
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_GE(Settled(form).Width, screen.width() - 2);
  form.SetWindowState(fw::wsNormal);
  Bounds back = Settled(form);
  EXPECT_EQ(back.Width, 380);
  EXPECT_EQ(back.Height, 300);
  EXPECT_NEAR(back.Left + back.Width / 2, screen.center().x(), 2);
}

// As a restore puts stored bounds on the main window: set while hidden, then shown.
struct LimitCase {
  const char* Name;
  int Left, Top, Width, Height;
};

class FormPlacementLimitsUnderWindowManager : public ::testing::TestWithParam<LimitCase> {};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.Name; }

TEST_P(FormPlacementLimitsUnderWindowManager,
       AWindowOnScreenWithinWhatTheScreenAndThePlatformAllow) {
  const LimitCase& c = GetParam();
  fw::TForm form(nullptr);
  form.SetScaled(false);
  form.SetCaption("Grenzen");
  form.SetBounds(c.Left, c.Top, c.Width, c.Height);
  form.SetPosition(fw::poScreenCenter);
  form.Show();
  // Mapped and framed, so that the user can see it and close it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget(), kWaitMs));
  const Bounds b = Settled(form);
  const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
  // Windows' smallest tracking size of a framed window, 136 x 39 at 96 dpi (Xvfb reports 96).
  EXPECT_GE(b.Width, 136);
  EXPECT_GE(b.Height, 39);
  EXPECT_LE(b.Width, desktop.width());
  EXPECT_LE(b.Height, desktop.height());
  EXPECT_GT(form.Widget()->height(), 0);
  EXPECT_GT(form.Widget()->frameGeometry().height(), form.Widget()->height());
}

constexpr int kMaxInt = std::numeric_limits<int>::max();
constexpr int kMinInt = std::numeric_limits<int>::min();

INSTANTIATE_TEST_SUITE_P(Cases, FormPlacementLimitsUnderWindowManager,
                         ::testing::Values(LimitCase{"Tiny", 100, 100, 2, 20},
                                           LimitCase{"Zero", 100, 100, 0, 0},
                                           LimitCase{"Negative", 100, 100, -300, -5},
                                           LimitCase{"Huge", 100, 100, kMaxInt, kMaxInt},
                                           LimitCase{"FarAway", kMaxInt, kMaxInt, 300, 200},
                                           LimitCase{"FarBack", kMinInt, kMinInt, 300, 200}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FormAsLargeAsTheScreenUnderWindowManager, KeepsItsOuterSize) {
  // Run after run the stored outer size comes back as the outer size, frame included.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  fw::TForm form(nullptr);
  form.SetScaled(false);
  form.SetCaption("Bildschirmgross");
  form.SetBounds(0, 0, screen.width(), screen.height());
  form.SetPosition(fw::poScreenCenter);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget(), kWaitMs));
  const Bounds b = Settled(form);
  EXPECT_EQ(b.Width, screen.width());
  EXPECT_EQ(b.Height, screen.height());
  EXPECT_EQ(form.WindowState(), fw::wsNormal);
  EXPECT_LT(form.Widget()->height(), screen.height()) << "the frame lies inside the outer size";
}

TEST(FormFirstShownMinimisedUnderWindowManager, HiddenWhileMinimisedReportsItsNormalPlacement) {
  // As the main window opened minimised and closed before anyone restored it: the save asks the
  // hidden window for its normal state and must read where it was centred, with its size.
  fw::TForm form(nullptr);
  form.SetScaled(false);
  form.SetCaption("Symbol");
  form.SetPosition(fw::poScreenCenter);
  form.SetWindowState(fw::wsNormal);
  form.SetBounds(150, 120, 380, 300);
  form.SetWindowState(fw::wsMinimized);
  form.Show();
  ASSERT_TRUE(WaitFor(
      [&] { return form.Widget()->windowHandle() && form.WindowState() == fw::wsMinimized; }));
  QTest::qWait(500);
  form.Hide();
  EXPECT_EQ(form.WindowState(), fw::wsMinimized);
  form.SetWindowState(fw::wsNormal);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(Of(form), (Bounds{screen.x() + (screen.width() - 380) / 2,
                              screen.y() + (screen.height() - 300) / 2, 380, 300}));
}

}  // namespace wm

}  // namespace
