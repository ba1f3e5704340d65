// The check list box, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/CheckListBox.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/gui/UserInput.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

// Gives each test a shown list of three items and a handler that counts its calls in clicks, so a
// test can tell a user's toggle, which adds one, from a program write, which adds nothing.
class CheckListBoth : public BothSystems {
 protected:
  void SetUp() override {
    BothSystems::SetUp();
    box = Put<fw::TCheckListBox>(200, 150);
    box->Items().Assign(Texts{"Eins", "Zwei", "Drei"});
    // The handler reads box through this, so it compares the sender with whatever the member
    // points to at the time of the call.
    box->OnClickCheck = [this](fw::TObject* sender) {
      EXPECT_EQ(sender, box);
      ++clicks;
    };
    Show();
  }
  fw::TCheckListBox* box = nullptr;
  int clicks = 0;
};

TEST_F(CheckListBoth, ProgramWritesNeverRaiseOnClickCheck) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(box->State(i), fw::cbUnchecked);
  box->SetState(0, fw::cbGrayed);
  box->SetChecked(0, false);  // reads false already: a grayed item stays grayed
  EXPECT_EQ(box->State(0), fw::cbGrayed);
  box->SetChecked(1, true);
  EXPECT_TRUE(box->Checked(1));
  box->SetState(2, fw::cbChecked);
  // An item added later starts unchecked too, even though items around it already carry other
  // states.
  box->Items().Add("Vier");
  EXPECT_EQ(box->State(3), fw::cbUnchecked);
  // Pending events are handled before the count is read, so a click event that was only queued
  // would still show up here.
  ui::ProcessEvents();
  EXPECT_EQ(clicks, 0);
  // Four items are listed by now, so 4 is the first index past the end, and the message names the
  // index that was asked for, not the highest one allowed.
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->State(4); }),
            "Listenindex überschreitet das Maximum (4)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->SetState(-1, fw::cbChecked); }),
            "Listenindex überschreitet das Maximum (-1)");
}

TEST_F(CheckListBoth, UserTogglesRaiseOnClickCheckInTheBoxsOrder) {
  const struct {
    const char* Label;
    bool AllowGrayed;
    fw::TCheckBoxState Start, After;
  } cases[] = {
      {"unchecked", false, fw::cbUnchecked, fw::cbChecked},
      {"checked", false, fw::cbChecked, fw::cbUnchecked},
      {"grayed by the program", false, fw::cbGrayed, fw::cbChecked},
      {"checked, grayed allowed", true, fw::cbChecked, fw::cbGrayed},
      {"grayed, grayed allowed", true, fw::cbGrayed, fw::cbUnchecked},
  };
  const std::pair<const char*, void (*)(fw::TCheckListBox&, int)> inputs[] = {
      {"mouse", ui::ClickCheck}, {"space", ui::PressSpace}};
  for (const auto& [how, toggle] : inputs)
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << how << ": " << c.Label);
      box->SetAllowGrayed(c.AllowGrayed);
      // The start state is written before clicks is zeroed, so every case stands alone: what the
      // previous toggle left in item 2 and in the counter is wiped out.
      box->SetState(2, c.Start);
      clicks = 0;
      toggle(*box, 2);
      EXPECT_EQ(box->State(2), c.After);
      EXPECT_EQ(clicks, 1);
      // Item 1 is never touched in this test, so a toggle that landed on the row above would show
      // here.
      EXPECT_EQ(box->State(1), fw::cbUnchecked);
    }
}

TEST_F(CheckListBoth, ClickBesideTheCheckBoxTogglesNothing) {
  ui::ClickItemText(*box, 1);
  EXPECT_EQ(box->State(1), fw::cbUnchecked);
  EXPECT_EQ(clicks, 0);
}

TEST_F(CheckListBoth, ErrorInOnClickCheckGoesToTheErrorBox) {
  std::vector<std::string> shown;
  // The handler belongs to the application, not to this test, and refers to the local shown, so
  // the old one is put back before shown goes out of scope.
  auto old = fw::Application->SetErrorBoxHandler(
      [&](const std::string&, const std::string& text) { shown.push_back(text); });
  box->OnClickCheck = [](fw::TObject*) { throw fw::Exception("Prüfung fehlgeschlagen"); };
  ui::ClickCheck(*box, 0);
  fw::Application->SetErrorBoxHandler(old);
  // The exception's text has no full stop, while the text handed to the error box ends in one.
  EXPECT_EQ(shown, (Texts{"Prüfung fehlgeschlagen."}));
  EXPECT_EQ(box->State(0), fw::cbChecked) << "the toggle stands";
}

}  // namespace
