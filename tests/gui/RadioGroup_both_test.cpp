// The radio group, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <string>

#include "framework/gui/RadioGroup.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/gui/UserInput.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

// A list built item by item (as the store restores one) keeps the buttons it has and makes one
// for each item added; inserting and deleting show the texts in order and keep the selected index.
TEST_F(BothSystems, RadioGroupKeepsItsButtonsWhenItemsAreAdded) {
  auto* group = Put<fw::TRadioGroup>();
  group->Items().Assign(Texts{"a", "b"});
  group->SetItemIndex(1);
  Show();
  ui::MarkButton(*group, 0);
  ui::MarkButton(*group, 1);
  for (int i = 0; i < 300; ++i) group->Items().Add(std::string("n").append(std::to_string(i)));
  EXPECT_EQ(ui::ButtonCount(*group), 302);
  EXPECT_TRUE(ui::IsMarked(*group, 0));
  EXPECT_TRUE(ui::IsMarked(*group, 1));
  EXPECT_FALSE(ui::IsMarked(*group, 2));
  EXPECT_EQ(group->ItemIndex(), 1);
  group->Items().Insert(0, "vorn");
  group->Items().Delete(2);
  EXPECT_EQ(ui::ButtonCount(*group), 302);
  const Texts shown{ui::ButtonText(*group, 0), ui::ButtonText(*group, 1),
                    ui::ButtonText(*group, 2)};
  EXPECT_EQ(shown, (Texts{"vorn", "a", "n0"}));
  EXPECT_EQ(group->ItemIndex(), 1);
  ui::ClickButton(*group, 301);
  EXPECT_EQ(group->ItemIndex(), 301) << "the last button, where the user sees it";
  EXPECT_EQ(group->Items().Strings(301), "n299");
}

TEST_F(BothSystems, RadioGroupIndexStaysInRangeAndFollowsTheUser) {
  auto* group = Put<fw::TRadioGroup>();
  group->SetCaption("Einheit");
  EXPECT_EQ(group->Caption(), "Einheit");
  group->Items().Assign(Texts{"a", "b", "c"});
  EXPECT_EQ(group->ItemIndex(), -1);
  const struct { int Set, Got; } cases[] = {{0, 0}, {2, 2}, {3, 2}, {99, 2}, {-1, -1}, {-7, -1}};
  for (const auto& c : cases) {
    group->SetItemIndex(c.Set);
    EXPECT_EQ(group->ItemIndex(), c.Got) << c.Set;
  }
  Show();
  ui::ClickButton(*group, 1);
  EXPECT_EQ(group->ItemIndex(), 1) << "the user's click";
  ui::ClickButton(*group, 2);
  EXPECT_EQ(group->ItemIndex(), 2) << "one button at most is checked";
  group->Items().Assign(Texts{"x", "y"});  // the selected index is past the new end
  EXPECT_EQ(group->ItemIndex(), 1);
  group->Items().Insert(0, "w");  // the index stays, the item under it changes
  EXPECT_EQ(group->ItemIndex(), 1);
  group->Items().Clear();
  EXPECT_EQ(group->ItemIndex(), -1);
}

}  // namespace
