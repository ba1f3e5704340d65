// Combo boxes, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "framework/core/Errors.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/Form.h"
#include "tests/gui/ComboItemsCases.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/gui/UserInput.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

using fwtest::ItemsChange;

class ComboItems : public ::testing::TestWithParam<std::tuple<fw::TComboBoxStyle, ItemsChange>> {};

TEST_P(ComboItems, SelectionFollowsTheSelectedItem) {
  const auto& [style, c] = GetParam();
  fw::TForm form(nullptr);
  auto* box = new fw::TComboBox(&form);
  box->SetParent(&form);
  box->SetStyle(style);
  box->Items().Assign(Texts{"a", "b", "c"});
  EXPECT_EQ(box->ItemIndex(), -1) << "filling an empty list selects nothing";
  box->SetItemIndex(c.SelectedBefore);
  c.Change(box->Items());
  EXPECT_EQ(box->Items().Texts(), c.After);
  EXPECT_EQ(box->ItemIndex(), c.SelectedAfter);
  if (c.SelectedAfter >= 0) {
    EXPECT_EQ(box->Text(), c.After[static_cast<std::size_t>(c.SelectedAfter)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboItems,
                         ::testing::Combine(::testing::ValuesIn(fwtest::kItemsStyles),
                                            ::testing::ValuesIn(fwtest::kItemsChanges)),
                         [](const auto& info) { return fwtest::ItemsCaseName(info); });

// What an edit field shows after each change of the list, a text typed over the selection before
// it. The two systems' boxes differ here and each build keeps its own box's way: Qt's keeps the
// text while items come in, or go without moving the selection, and empties it when the list is
// refilled or the selected item goes; Windows' shows the selected item's text after any change,
// and keeps the text while nothing is selected.
constexpr const char* kTyped = "frei €";
struct EditShown {
  const char* Change;
  const char* OnQt;
  const char* OnWindows;
};
const EditShown kEditShown[] = {
    {"AddToNothingSelected", kTyped, kTyped},    {"AddKeepsSelection", kTyped, "b"},
    {"InsertBeforeMovesSelection", kTyped, "b"}, {"InsertAfterKeepsSelection", kTyped, "b"},
    {"DeleteBeforeMovesSelection", "c", "c"},    {"DeleteSelectedSelectsNothing", "", kTyped},
    {"ClearSelectsNothing", "", kTyped},         {"AssignSelectsNothing", "", kTyped},
    {"ClearThenAddSelectsNothing", "", kTyped},
};

class ComboEditText : public ::testing::TestWithParam<ItemsChange> {};

TEST_P(ComboEditText, EditFieldAfterListChangesAsTheSystemsBox) {
  const ItemsChange& c = GetParam();
  const auto shown =
      std::find_if(std::begin(kEditShown), std::end(kEditShown),
                   [&](const EditShown& e) { return e.Change == std::string(c.Name); });
  ASSERT_NE(shown, std::end(kEditShown)) << "each change says what the edit field shows";
  fw::TForm form(nullptr);
  auto* box = new fw::TComboBox(&form);
  box->SetParent(&form);
  box->Items().Assign(Texts{"a", "b", "c"});
  box->SetItemIndex(c.SelectedBefore);
  box->SetText(kTyped);
  c.Change(box->Items());
  EXPECT_EQ(box->Text(), ui::OnWindows() ? shown->OnWindows : shown->OnQt);
  EXPECT_EQ(box->ItemIndex(), c.SelectedAfter);
  EXPECT_EQ(box->Items().Texts(), c.After);
}

INSTANTIATE_TEST_SUITE_P(Changes, ComboEditText, ::testing::ValuesIn(fwtest::kItemsChanges),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BothSystems, ComboIndexOutsideTheListSelectsNothingAndListErrorsName) {
  auto* box = Put<fw::TComboBox>();
  box->SetStyle(fw::csDropDownList);
  box->Items().Assign(Texts{"a", "b"});
  for (int index : {1, 2, -1, 0, -5, 99}) {
    box->SetItemIndex(index);
    EXPECT_EQ(box->ItemIndex(), index >= 0 && index < 2 ? index : -1) << index;
  }
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->Items().Strings(2); }),
            "Listenindex überschreitet das Maximum (2)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->Items().Insert(3, "x"); }),
            "Listenindex überschreitet das Maximum (3)");
  EXPECT_EQ(box->Items().Count(), 2);
}

TEST_F(BothSystems, ComboTakesTheUsersChoice) {
  for (fw::TComboBoxStyle style : {fw::csDropDownList, fw::csDropDown}) {
    auto* box = Put<fw::TComboBox>();
    box->SetStyle(style);
    box->Items().Assign(Texts{"eins", "zwei", "drei"});
    box->SetItemIndex(0);
    Show();
    ui::PressDown(*box);
    EXPECT_EQ(box->ItemIndex(), 1) << style;
    EXPECT_EQ(box->Text(), "zwei") << style;
    delete box;
  }
}

TEST_F(BothSystems, ExactTextSearchTakesTheWholeTextWithoutRegardToCase) {
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(fwtest::kExactTextItems);
  for (const auto& c : fwtest::kExactTextCases)
    EXPECT_EQ(box->FindStringExact(c.Text), c.Found) << c.Text;
}

TEST_F(BothSystems, ComboTextByStyleAndItemsKeptAcrossStyles) {
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(Texts{"eins", "zwei"});
  EXPECT_EQ(box->Style(), fw::csDropDown);
  box->SetItemIndex(1);
  box->SetText("frei €");  // an edit field shows any text, and the selection stays
  EXPECT_EQ(box->Text(), "frei €");
  EXPECT_EQ(box->ItemIndex(), 1);
  for (fw::TComboBoxStyle style :
       {fw::csDropDownList, fw::csOwnerDrawFixed, fw::csOwnerDrawVariable}) {
    box->SetStyle(style);
    EXPECT_EQ(box->Items().Texts(), (Texts{"eins", "zwei"})) << style;
    box->SetItemIndex(-1);
    EXPECT_EQ(box->Text(), "");
    box->SetText("ZWEI");  // selects the item of that text, whatever its case
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Text(), "zwei");
    box->SetText("drei");  // no such item: nothing changes
    EXPECT_EQ(box->ItemIndex(), 1);
  }
  box->SetStyle(fw::csSimple);
  box->SetText("neu");
  EXPECT_EQ(box->Text(), "neu");
  EXPECT_EQ(box->Items().Texts(), (Texts{"eins", "zwei"}));
}

}  // namespace
