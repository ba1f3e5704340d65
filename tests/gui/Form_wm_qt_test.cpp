// A form on a real X server with a real window manager (openbox under Xvfb, started by
// tests/support/with_window_manager.py): what a settings store reads of a maximised form is its
// normal placement, and the form comes back to that placement when it leaves the maximised or
// minimised state.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "framework/gui/Application.h"
#include "framework/gui/Form.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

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

TEST(FormFirstShownMaximised, CentredFormOpensMaximisedAndComesBackCentred) {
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

class FormPlacementLimits : public ::testing::TestWithParam<LimitCase> {};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.Name; }

TEST_P(FormPlacementLimits, AWindowOnScreenWithinWhatTheScreenAndThePlatformAllow) {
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

INSTANTIATE_TEST_SUITE_P(Cases, FormPlacementLimits,
                         ::testing::Values(LimitCase{"Tiny", 100, 100, 2, 20},
                                           LimitCase{"Zero", 100, 100, 0, 0},
                                           LimitCase{"Negative", 100, 100, -300, -5},
                                           LimitCase{"Huge", 100, 100, kMaxInt, kMaxInt},
                                           LimitCase{"FarAway", kMaxInt, kMaxInt, 300, 200},
                                           LimitCase{"FarBack", kMinInt, kMinInt, 300, 200}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FormAsLargeAsTheScreen, KeepsItsOuterSize) {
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

TEST(FormFirstShownMinimised, HiddenWhileMinimisedReportsItsNormalPlacement) {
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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  fw::Application->Initialize(argc, argv);
  return RUN_ALL_TESTS();
}
