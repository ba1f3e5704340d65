// The framework's check list box on a real list widget: items, states, redraws, and the
// check-clicked event that only the user's toggles raise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "tests/controls/CheckBoxTestSupport.h"
#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/CheckListBox.h"
#include "tests/support/ErrorText.h"
#include "framework/gui/native/qt/QtAccess.h"

using fw::cbChecked;
using fw::cbGrayed;
using fw::cbUnchecked;
using fw::TCheckBoxState;
using fw::TCheckListBox;

namespace {

// Holds the box as a member without an owner, so it lives exactly as long as one test. Clicks
// counts the check-clicked events, and tests that compare a state with the Qt item reach the list
// widget through fw::ListWidget.
class CheckListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Box.Items().Assign({"Eins", "Zwei", "Drei"});
    Box.OnClickCheck = [this](fw::TObject* sender) {
      EXPECT_EQ(sender, &Box);
      ++Clicks;
    };
    Box.Widget()->resize(240, 160);
    Box.Widget()->show();
    // Being an ASSERT, a window that never appears ends the test before its body runs. The
    // simulated clicks and the paint counts depend on a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Box.Widget()));
  }

  // Collects the states through the box's own State, one for each item in list order, so one
  // comparison covers both the number of items and their states.
  std::vector<TCheckBoxState> States() const {
    std::vector<TCheckBoxState> s;
    for (int i = 0; i < Box.Items().Count(); ++i) s.push_back(Box.State(i));
    return s;
  }

  TCheckListBox Box{nullptr};
  int Clicks = 0;
};

TEST_F(CheckListBoxTest, ItemsAreTheListWidgetsRowsAndStartUnchecked) {
  EXPECT_EQ(Box.Items().Count(), 3);
  EXPECT_EQ(fw::ListWidget(Box)->count(), 3);
  // Add returns the new item's index: with 0 to 2 taken, the fourth item gets 3.
  EXPECT_EQ(Box.Items().Add("Vier €"), 3);
  EXPECT_EQ(Box.Items().Texts(), (std::vector<std::string>{"Eins", "Zwei", "Drei", "Vier €"}));
  EXPECT_EQ(fw::ListWidget(Box)->item(3)->text(), QString::fromUtf8("Vier €"));
  EXPECT_EQ(States(),
            (std::vector<TCheckBoxState>{cbUnchecked, cbUnchecked, cbUnchecked, cbUnchecked}));
  // A grayed state has to reach the Qt item as partially checked, since a plain checked flag could
  // not tell it from the other two.
  Box.SetState(1, cbGrayed);
  EXPECT_EQ(fw::ListWidget(Box)->item(1)->checkState(), Qt::PartiallyChecked);
  Box.Items().Clear();
  EXPECT_EQ(Box.Items().Count(), 0);
  EXPECT_EQ(fw::ListWidget(Box)->count(), 0);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(CheckListBoxTest, IndexOutsideTheItemsRaisesListError) {
  const auto message = [](const std::function<void()>& f) { return ErrorText<fw::EListError>(f); };
  EXPECT_EQ(message([&] { Box.State(3); }), "Listenindex überschreitet das Maximum (3)");
  // Reading and writing a state, writing the checked flag and reading the text all refuse an index
  // below 0 or from Count on, with the same error.
  EXPECT_EQ(message([&] { Box.SetState(-1, cbChecked); }),
            "Listenindex überschreitet das Maximum (-1)");
  EXPECT_EQ(message([&] { Box.SetChecked(7, true); }), "Listenindex überschreitet das Maximum (7)");
  EXPECT_EQ(message([&] { Box.Items().Strings(3); }), "Listenindex überschreitet das Maximum (3)");
}

// SetChecked compares the new value with what Checked reads, and a grayed item reads false.
// Writing false to a grayed item therefore changes nothing and keeps it grayed, while writing true
// makes it checked.
TEST_F(CheckListBoxTest, CheckedWritesChangeOnlyWhatReadsDifferentlyAndRedrawAtOnce) {
  const struct {
    TCheckBoxState before;
    bool write;
    TCheckBoxState after;
  } cases[] = {
      {cbUnchecked, true, cbChecked}, {cbUnchecked, false, cbUnchecked},
      {cbChecked, true, cbChecked},   {cbChecked, false, cbUnchecked},
      {cbGrayed, true, cbChecked},    {cbGrayed, false, cbGrayed},
  };
  PaintCounter paints(fw::ListWidget(Box)->viewport());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.before << " write " << c.write);
    Box.SetState(1, c.before);
    // SetState may leave a repaint waiting. It is carried out before the counter is reset, or it
    // could be counted as the work of SetChecked below.
    QApplication::processEvents();
    paints.Reset();
    Box.SetChecked(1, c.write);
    EXPECT_EQ(Box.State(1), c.after);
    // Only cbChecked reads true; grayed reads false, like unchecked.
    EXPECT_EQ(Box.Checked(1), c.after == cbChecked);
    // Painted before control returns to the event loop, and only when something changed.
    EXPECT_EQ(paints.Count() > 0, c.after != c.before);
    EXPECT_EQ(Box.State(0), cbUnchecked);
    EXPECT_EQ(Box.State(2), cbUnchecked);
  }
  EXPECT_EQ(Clicks, 0);
}

// Without AllowGrayed a toggle goes between unchecked and checked, and a grayed state set by the
// program turns to checked. With it the order is unchecked, checked, grayed, unchecked. Mouse and
// space key must follow the same order.
TEST_F(CheckListBoxTest, UserTogglesRaiseOnClickCheckInTheBoxsOrder) {
  const struct {
    const char* label;
    bool allowGrayed;
    TCheckBoxState start;
    TCheckBoxState afterToggle;
  } cases[] = {
      {"unchecked", false, cbUnchecked, cbChecked},
      {"checked", false, cbChecked, cbUnchecked},
      {"grayed by the program", false, cbGrayed, cbChecked},
      {"unchecked, grayed allowed", true, cbUnchecked, cbChecked},
      {"checked, grayed allowed", true, cbChecked, cbGrayed},
      {"grayed, grayed allowed", true, cbGrayed, cbUnchecked},
  };
  const std::pair<const char*, std::function<void(TCheckListBox&, int)>> inputs[] = {
      {"mouse", ClickCheckIndicator},
      {"space", PressSpaceOn},
  };
  for (const auto& [how, toggle] : inputs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << how << ": " << c.label);
      Box.SetAllowGrayed(c.allowGrayed);
      Box.SetState(2, c.start);
      // Zeroed after the setup calls, so that the count of 1 below stands for the toggle alone.
      Clicks = 0;
      toggle(Box, 2);
      EXPECT_EQ(Box.State(2), c.afterToggle);
      // Maps the three box states to Qt's, so the widget must show the same state that the box
      // reports after the toggle.
      EXPECT_EQ(fw::ListWidget(Box)->item(2)->checkState(),
                Box.State(2) == cbGrayed    ? Qt::PartiallyChecked
                : Box.State(2) == cbChecked ? Qt::Checked
                                            : Qt::Unchecked);
      EXPECT_EQ(Clicks, 1);
      EXPECT_EQ(Box.State(1), cbUnchecked);
    }
  }
}

// Here the states come from the clicks alone, each toggle starting where the last one ended. Three
// clicks make a full round, so the fourth gives checked again, like the first.
TEST_F(CheckListBoxTest, FullUserCycleWithGrayedAllowed) {
  Box.SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  for (int i = 0; i < 4; ++i) {
    ClickCheckIndicator(Box, 0);
    seen.push_back(Box.State(0));
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked, cbChecked}));
  EXPECT_EQ(Clicks, 4);
}

TEST_F(CheckListBoxTest, ClickBesideTheCheckBoxTogglesNothing) {
  ClickItemText(Box, 1);
  EXPECT_EQ(States(), (std::vector<TCheckBoxState>{cbUnchecked, cbUnchecked, cbUnchecked}));
  EXPECT_EQ(Clicks, 0);
  // It does select the item, as in any list.
  EXPECT_EQ(fw::ListWidget(Box)->currentRow(), 1);
}

TEST_F(CheckListBoxTest, ProgramWritesNeverRaiseOnClickCheck) {
  Box.SetAllowGrayed(true);
  // Takes every item through grayed, checked and unchecked, so each of the three writes is a real
  // change and could raise the event if program writes did.
  for (int i = 0; i < 3; ++i) {
    Box.SetState(i, cbGrayed);
    Box.SetChecked(i, true);
    Box.SetChecked(i, false);
  }
  Box.Items().Add("Vier");
  // Code that goes to the Qt item directly is followed, but is no click either.
  fw::ListWidget(Box)->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(Box.State(0), cbChecked);
  Box.Items().Assign({"a", "b"});
  EXPECT_EQ(Clicks, 0);
  // A later user toggle starts from the state the program left.
  Box.SetState(1, cbChecked);
  // Item 1 was last written as checked, and grayed is allowed, so the click must give grayed. A
  // toggle that started from the unchecked state of a fresh item would give checked instead.
  ClickCheckIndicator(Box, 1);
  EXPECT_EQ(Box.State(1), cbGrayed);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckListBoxTest, ErrorInOnClickCheckGoesToTheErrorBox) {
  std::string shown;
  // The handler writes to the local shown, so the previous one is restored as soon as the click is
  // done.
  auto old = fw::Application->SetErrorBoxHandler(
      [&](const std::string&, const std::string& text) { shown = text; });
  Box.OnClickCheck = [](fw::TObject*) { throw fw::Exception("Fehler im Ereignis"); };
  ClickCheckIndicator(Box, 0);
  fw::Application->SetErrorBoxHandler(old);
  // The new state is in place although the handler threw: an error in the event does not take the
  // user's toggle back.
  EXPECT_EQ(Box.State(0), cbChecked);
  EXPECT_NE(shown.find("Fehler im Ereignis"), std::string::npos);
}

}  // namespace
