// Combo boxes on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "framework/gui/ComboBox.h"
#include "framework/gui/Form.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ComboItemsCases.h"
#include "tests/gui/ControlsFixture_qt.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

// Reads the texts from the Qt widget itself, not through Items, so that a list and a widget that
// had drifted apart would be noticed.
Texts ComboTexts(const fw::TCustomComboBox& box) {
  Texts out;
  for (int i = 0; i < fw::ComboWidget(box)->count(); ++i)
    out.push_back(Q(fw::ComboWidget(box)->itemText(i)));
  return out;
}

using fwtest::ItemsChange;

// Each parameter pairs a style with one change of the list; the changes and their expected results
// come from ComboItemsCases.h.
class ComboItemsTable
    : public ::testing::TestWithParam<std::tuple<fw::TComboBoxStyle, ItemsChange>> {};

TEST_P(ComboItemsTable, ListShowsTheChangeAndSelectionFollows) {
  const auto& [style, c] = GetParam();
  fw::TForm form(nullptr);
  // The form owns the box and frees it at the end of the test. SetParent is a separate step,
  // because owning a control does not place it in the form.
  auto* box = new fw::TComboBox(&form);
  box->SetParent(&form);
  box->SetStyle(style);
  box->Items().Assign(Texts{"a", "b", "c"});
  EXPECT_EQ(box->ItemIndex(), -1) << "filling an empty list selects nothing";
  // The selection is made after the list is filled and before it changes. A SelectedBefore of -1
  // leaves nothing selected.
  box->SetItemIndex(c.SelectedBefore);
  c.Change(box->Items());
  EXPECT_EQ(ComboTexts(*box), c.After);
  EXPECT_EQ(box->Items().Texts(), c.After);
  EXPECT_EQ(box->ItemIndex(), c.SelectedAfter);
  EXPECT_EQ(fw::ComboWidget(*box)->currentIndex(), c.SelectedAfter);
  // With nothing selected there is no text to look up: -1 turned into a size_t would index far
  // outside After, which is even empty in the case that clears the list.
  if (c.SelectedAfter >= 0) {
    EXPECT_EQ(box->Text(), c.After[static_cast<std::size_t>(c.SelectedAfter)]);
  }
}

// Two styles with nine changes each make 18 tests, named by style and change, such as
// DropDown_AddKeepsSelection.
INSTANTIATE_TEST_SUITE_P(Styles, ComboItemsTable,
                         ::testing::Combine(::testing::ValuesIn(fwtest::kItemsStyles),
                                            ::testing::ValuesIn(fwtest::kItemsChanges)),
                         [](const auto& info) { return fwtest::ItemsCaseName(info); });

TEST_F(ControlsTest, ComboItemIndexOutsideTheListSelectsNothing) {
  auto* box = Put<fw::TComboBox>();
  box->SetStyle(fw::csDropDownList);
  box->Items().Assign(Texts{"a", "b"});
  // The valid indexes 1 and 0 each stand before an invalid one, so 2 and -5 have a selection to
  // remove and cannot pass merely because nothing was selected.
  for (int index : {1, 2, -1, 0, -5, 99}) {
    box->SetItemIndex(index);
    int want = index >= 0 && index < 2 ? index : -1;
    EXPECT_EQ(fw::ComboWidget(*box)->currentIndex(), want) << index;
    EXPECT_EQ(box->ItemIndex(), want) << index;
  }
}

// The whole text has to match: "be" finds "Be" at 4 and not "Beta" at 1, while "BETA" fits both 1
// and 2 and takes the first. The empty text finds the empty item at 5.
TEST_F(ControlsTest, ExactTextSearchTakesTheWholeTextWithoutRegardToCase) {
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(fwtest::kExactTextItems);
  for (const auto& c : fwtest::kExactTextCases)
    EXPECT_EQ(box->FindStringExact(c.Text), c.Found) << c.Text;
}

TEST_F(ControlsTest, ComboTextByStyle) {
  // Fixes the numeric values of these two styles at compile time, so renumbering them stops the
  // build.
  static_assert(fw::csDropDownList == 2 && fw::csOwnerDrawVariable == 4);
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(Texts{"eins", "zwei"});
  EXPECT_EQ(box->Style(), fw::csDropDown);
  // With an edit field any text is shown, and the selection stays.
  box->SetItemIndex(1);
  box->SetText("frei");
  EXPECT_EQ(Q(fw::ComboWidget(*box)->lineEdit()->text()), "frei");
  EXPECT_EQ(box->Text(), "frei");
  EXPECT_EQ(box->ItemIndex(), 1);
  // A list without edit field selects the item of that text, whatever its case, or keeps its own.
  for (fw::TComboBoxStyle style :
       {fw::csDropDownList, fw::csOwnerDrawFixed, fw::csOwnerDrawVariable}) {
    box->SetStyle(style);
    EXPECT_FALSE(fw::ComboWidget(*box)->isEditable());
    // Clears the selection that the previous style left, so that selecting item 1 by its text
    // below is a real change.
    box->SetItemIndex(-1);
    EXPECT_EQ(box->Text(), "");
    box->SetText("ZWEI");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Text(), "zwei");
    box->SetText("drei");
    EXPECT_EQ(box->ItemIndex(), 1);
  }
  // Going back to a style with an edit field must make the Qt widget editable again after the
  // list-only styles.
  box->SetStyle(fw::csSimple);
  EXPECT_TRUE(fw::ComboWidget(*box)->isEditable());
}

TEST_F(ControlsTest, ComboReadsTheUsersChoice) {
  auto* box = Put<fw::TComboBox>();
  box->SetStyle(fw::csDropDownList);
  box->Items().Assign(Texts{"eins", "zwei", "drei"});
  Show();
  fw::ComboWidget(*box)->setFocus();
  QTest::keyClick(fw::ComboWidget(*box), Qt::Key_Down);
  // Nothing is selected after Assign, so the first key press goes to item 0 and this one to item
  // 1.
  QTest::keyClick(fw::ComboWidget(*box), Qt::Key_Down);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(box->Text(), "zwei");
}

}  // namespace
