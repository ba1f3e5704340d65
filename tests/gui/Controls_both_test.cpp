// The controls' behaviour as the program and the form-state store rely on it, written once and run
// on both builds: on Qt's offscreen platform in the Linux suite, on Windows' own controls under
// Wine in the Windows one. Nothing here looks at a toolkit; the user's input comes through
// UserInput.h.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/DateTime.h"
#include "framework/core/Errors.h"
#include "framework/gui/Aligrid.h"
#include "framework/gui/Application.h"
#include "framework/gui/CheckBox.h"
#include "framework/gui/CheckListBox.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/DriveComboBox.h"
#include "framework/gui/Edit.h"
#include "framework/gui/Form.h"
#include "framework/gui/Label.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/RadioGroup.h"
#include "tests/gui/ComboItemsCases.h"
#include "tests/gui/UserInput.h"
#include "tests/support/ErrorText.h"

namespace {

using Texts = std::vector<std::string>;

// A shown form to put the controls on.
class BothSystems : public ::testing::Test {
 protected:
  // The form has no owner, so the fixture's pointer alone frees it. It stays hidden until a test
  // calls Show, which lets a test fill its controls first.
  void SetUp() override {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetScaled(false);
    form->SetBounds(10, 10, 420, 320);
  }
  // The form is both owner and parent of the control: the owner frees it, so a test keeps a plain
  // pointer and deletes the control only when it wants it gone early. Every control gets the same
  // top left corner, (5, 5).
  template <class T>
  T* Put(int width = 200, int height = 120) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(5, 5, width, height);
    return c;
  }
  // The simulated clicks and key presses of the ui helpers come after this call in the tests here.
  void Show() { ui::Show(*form); }
  std::unique_ptr<fw::TForm> form;
};

// ---- combo boxes ----

using fwtest::ItemsChange;

// Each parameter pairs a combo box style with one change to the list, so a row added to the table
// of changes runs under every style listed.
class ComboItems : public ::testing::TestWithParam<std::tuple<fw::TComboBoxStyle, ItemsChange>> {};

// The form lives on the stack and is never shown: the selection has to follow the list changes
// even while the control is hidden.
TEST_P(ComboItems, SelectionFollowsTheSelectedItem) {
  const auto& [style, c] = GetParam();
  fw::TForm form(nullptr);
  auto* box = new fw::TComboBox(&form);
  box->SetParent(&form);
  box->SetStyle(style);
  box->Items().Assign(Texts{"a", "b", "c"});
  EXPECT_EQ(box->ItemIndex(), -1) << "filling an empty list selects nothing";
  // SelectedBefore can only be set once the items are there, because an index outside the list
  // selects nothing.
  box->SetItemIndex(c.SelectedBefore);
  // The change works on the box's own list, not on a copy, so it takes the same way to the control
  // as an edit made by the program.
  c.Change(box->Items());
  EXPECT_EQ(box->Items().Texts(), c.After);
  EXPECT_EQ(box->ItemIndex(), c.SelectedAfter);
  // With nothing selected the index is -1, which the cast to size_t would turn into a huge
  // subscript; the text is compared only when an item is selected.
  if (c.SelectedAfter >= 0) {
    EXPECT_EQ(box->Text(), c.After[static_cast<std::size_t>(c.SelectedAfter)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboItems,
                         ::testing::Combine(::testing::ValuesIn(fwtest::kItemsStyles),
                                            ::testing::ValuesIn(fwtest::kItemsChanges)),
                         [](const auto& info) { return fwtest::ItemsCaseName(info); });

// No style is set in this suite: a new box is csDropDown, which has an edit field whose text can
// differ from the selected item.
class ComboEditText : public ::testing::TestWithParam<ItemsChange> {};

TEST_P(ComboEditText, EditFieldKeepsItsTextThroughListChanges) {
  const ItemsChange& c = GetParam();
  fw::TForm form(nullptr);
  auto* box = new fw::TComboBox(&form);
  box->SetParent(&form);
  box->Items().Assign(Texts{"a", "b", "c"});
  box->SetItemIndex(c.SelectedBefore);
  // The text matches no item and ends in a character outside ASCII. Index and text are apart from
  // here on: the index must follow the list change as in ComboItems, while the text must stay as
  // it is.
  box->SetText("frei €");
  c.Change(box->Items());
  EXPECT_EQ(box->Text(), "frei €");
  EXPECT_EQ(box->ItemIndex(), c.SelectedAfter);
  EXPECT_EQ(box->Items().Texts(), c.After);
}

INSTANTIATE_TEST_SUITE_P(Changes, ComboEditText, ::testing::ValuesIn(fwtest::kItemsChanges),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BothSystems, ComboIndexOutsideTheListSelectsNothingAndListErrorsName) {
  auto* box = Put<fw::TComboBox>();
  box->SetStyle(fw::csDropDownList);
  box->Items().Assign(Texts{"a", "b"});
  // The order matters: 1 selects an item, so that 2 has a selection to clear, and 0 selects again
  // before -5 and 99. An index past the end is not limited to the last item, it gives -1.
  for (int index : {1, 2, -1, 0, -5, 99}) {
    box->SetItemIndex(index);
    EXPECT_EQ(box->ItemIndex(), index >= 0 && index < 2 ? index : -1) << index;
  }
  // With two items the last readable index is 1, so 2 fails. Insert also takes an index equal to
  // Count, which makes 3 the first one it refuses. The message names the index that was asked for.
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->Items().Strings(2); }),
            "Listenindex überschreitet das Maximum (2)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->Items().Insert(3, "x"); }),
            "Listenindex überschreitet das Maximum (3)");
  // The refused insertion must leave the list as it was.
  EXPECT_EQ(box->Items().Count(), 2);
}

TEST_F(BothSystems, ComboTakesTheUsersChoice) {
  for (fw::TComboBoxStyle style : {fw::csDropDownList, fw::csDropDown}) {
    auto* box = Put<fw::TComboBox>();
    box->SetStyle(style);
    box->Items().Assign(Texts{"eins", "zwei", "drei"});
    box->SetItemIndex(0);
    Show();
    // From item 0 one press of the Down key leads to item 1, and the text must follow from
    // \"eins\" to \"zwei\".
    ui::PressDown(*box);
    EXPECT_EQ(box->ItemIndex(), 1) << style;
    EXPECT_EQ(box->Text(), "zwei") << style;
    // The box goes before the next round, so that the next style is tested with a single box on
    // the form.
    delete box;
  }
}

TEST_F(BothSystems, ExactTextSearchTakesTheWholeTextWithoutRegardToCase) {
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(Texts{"Alpha", "Beta", "beta", "Äpfel", "Be", ""});
  // The first match wins: \"beta\" finds 1, although item 2 has exactly that spelling. \"Bet\" and
  // \"Beta \" find nothing, as neither a prefix nor a trailing blank is forgiven, and \"be\" must
  // pass over \"Beta\" to reach 4. \"äPFEL\" needs case folding beyond ASCII, and the empty text
  // finds the empty item.
  const struct {
    const char* Text;
    int Found;
  } cases[] = {{"Beta", 1},  {"BETA", 1}, {"beta", 1}, {"Bet", -1},  {"Beta ", -1},
               {"äPFEL", 3}, {"be", 4},   {"", 5},     {"Gamma", -1}};
  for (const auto& c : cases) EXPECT_EQ(box->FindStringExact(c.Text), c.Found) << c.Text;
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
    // Changing the style must carry the items over. The loop runs through the styles without an
    // edit field, where the text can only be that of an item.
    box->SetStyle(style);
    EXPECT_EQ(box->Items().Texts(), (Texts{"eins", "zwei"})) << style;
    // Without this reset, index 1 from before would satisfy the check below even if SetText did
    // nothing.
    box->SetItemIndex(-1);
    EXPECT_EQ(box->Text(), "");
    box->SetText("ZWEI");  // selects the item of that text, whatever its case
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Text(), "zwei");
    box->SetText("drei");  // no such item: nothing changes
    EXPECT_EQ(box->ItemIndex(), 1);
  }
  // Back to a style with an edit field: \"neu\" is no item, but it is now shown as text instead of
  // being ignored.
  box->SetStyle(fw::csSimple);
  box->SetText("neu");
  EXPECT_EQ(box->Text(), "neu");
  EXPECT_EQ(box->Items().Texts(), (Texts{"eins", "zwei"}));
}

TEST_F(BothSystems, DriveComboBoxSelectsByLetterInEitherCase) {
  auto* box = Put<fw::TDriveComboBox>();
  // The drives depend on the machine, so the test takes the current letter as its reference and
  // expects only that it is a lower-case one.
  const char first = box->Drive();
  ASSERT_TRUE(first >= 'a' && first <= 'z') << "the drive of the current folder is selected";
  const int count = box->Items().Count();
  ASSERT_GE(count, 1);
  std::vector<char> letters;
  for (int i = 0; i < count; ++i) {
    const char letter = box->Items().Strings(i)[0];
    EXPECT_EQ(box->Items().Strings(i).substr(1, 1), ":");
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // An upper-case letter goes in, and Drive must give back the lower-case one of the item.
    box->SetDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    EXPECT_EQ(box->Drive(), letter);
    EXPECT_EQ(box->ItemIndex(), i);
    EXPECT_FALSE(box->DriveRoot().empty());
    letters.push_back(letter);
  }
  // The loop above ends on the last drive. Going back to the first gives the letters tried next a
  // known selection to leave alone; with drives c and d these would be a, b and e to z.
  box->SetDrive(first);
  for (char none = 'a'; none <= 'z'; ++none)
    if (std::find(letters.begin(), letters.end(), none) == letters.end()) box->SetDrive(none);
  EXPECT_EQ(box->Drive(), first) << "a letter without a drive changes nothing";
  // Reading the drives anew must find the selected letter again.
  box->UpdateDrives();
  EXPECT_EQ(box->Drive(), first);
}

// ---- text, mark, date ----

TEST_F(BothSystems, EditAndCheckBoxKeepWhatTheyAreGiven) {
  auto* edit = Put<fw::TEdit>();
  // The texts cover characters of two and three bytes in UTF-8, the empty text, and one long
  // enough to show any length limit below 20000 characters.
  for (const std::string& text : Texts{"Zeichnung Ä1 €", "", std::string(20000, 'x'), "日本"}) {
    edit->SetText(text);
    // Comparing inside EXPECT_TRUE keeps a failure from printing 20000 characters; the message
    // gives the two sizes instead.
    EXPECT_TRUE(edit->Text() == text)
        << text.size() << " bytes given, " << edit->Text().size() << " read";
  }
  auto* box = Put<fw::TCheckBox>();
  box->SetCaption("Sichern ä");
  EXPECT_EQ(box->Caption(), "Sichern ä");
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  Show();
  // The program has set the mark just before, so the user's click has to clear it.
  ui::Click(*box);
  EXPECT_FALSE(box->Checked()) << "the user's click";
}

// Name becomes part of the test's name, so it may hold only letters, digits and underscores, and
// it must be unique in the suite.
struct PickerCase {
  const char* Name;
  fw::TDateTimeParts Value;
};
// GoogleTest finds this function through the type's namespace and prints the name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.Name; }
class PickerValues : public ::testing::TestWithParam<PickerCase> {};

// The comparisons are exact, with no tolerance: a picker that rounds to whole seconds would fail
// on the 250 and 999 milliseconds of the cases below.
TEST_P(PickerValues, KeepsItsValueToTheMillisecond) {
  fw::TForm form(nullptr);
  auto* picker = new fw::TDateTimePicker(&form);
  picker->SetParent(&form);
  const fw::TDateTime value = fw::EncodeDateTime(GetParam().Value);
  picker->SetDateTime(value);
  EXPECT_EQ(picker->DateTime(), value);
  EXPECT_EQ(picker->Date(), fw::DateOf(value));
  EXPECT_EQ(picker->Time(), fw::TimeOf(value));
}

// The cases sit where the encoding changes: 30.12.1899 is value 0, earlier days are negative, and
// the first and last moments are the ends of the calendar, from year 1 to year 9999.
INSTANTIATE_TEST_SUITE_P(Calendar, PickerValues,
                         ::testing::Values(PickerCase{"LeapDay", {2024, 2, 29, 13, 45, 30, 250}},
                                           PickerCase{"DayZero", {1899, 12, 30, 0, 0, 0, 0}},
                                           PickerCase{"BeforeDayZero", {1899, 12, 29, 6, 0, 0, 0}},
                                           PickerCase{"FirstDay", {1, 1, 1, 0, 0, 0, 0}},
                                           PickerCase{"LastMoment",
                                                      {9999, 12, 31, 23, 59, 59, 999}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BothSystems, PickerSetsDateAndTimeApartAndRefusesWhatIsNoDate) {
  auto* picker = Put<fw::TDateTimePicker>();
  picker->SetDateTime(fw::EncodeDateTime({2024, 2, 29, 13, 45, 30, 250}));
  // The new day lies before day zero, where the time of day counts away from zero. 29.12.1899
  // 06:00 is -1.25, while -1 + 0.25 would give -0.75, another moment; date and time therefore
  // can't be joined by a plain sum.
  picker->SetDate(fw::EncodeDateTime({1850, 7, 1, 6, 0, 0, 0}));  // its time of day is not taken
  EXPECT_EQ(picker->DateTime(), fw::EncodeDateTime({1850, 7, 1, 13, 45, 30, 250}));
  picker->SetTime(fw::EncodeDateTime({2001, 1, 1, 23, 59, 59, 999}));  // its day is not taken
  EXPECT_EQ(picker->DateTime(), fw::EncodeDateTime({1850, 7, 1, 23, 59, 59, 999}));
  // Setting 0 first gives the refused value something known to leave unchanged. 3e6 days lead past
  // the end of year 9999.
  picker->SetDateTime(0);
  EXPECT_EQ(ErrorText<fw::EConvertError>([&] { picker->SetDateTime(3e6); }),
            "Ungültiges Argument für Datumscodierung");
  EXPECT_EQ(picker->DateTime(), 0) << "a value outside the calendar changes nothing";
}

// ---- pages and radio buttons ----

TEST_F(BothSystems, PageControlChoosesPagesByIndex) {
  auto* pages = Put<fw::TPageControl>(300, 200);
  EXPECT_EQ(pages->PageCount(), 0);
  EXPECT_EQ(pages->ActivePageIndex(), -1);
  std::vector<fw::TTabSheet*> sheets;
  for (const char* caption : {"Allgemein", "Farben", "Pfade"}) {
    // The form owns the sheets, and SetPageControl only makes them pages. That is why sheets can
    // leave the page control, or outlive it, further down.
    auto* sheet = new fw::TTabSheet(form.get());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), sheets[0]) << "the first page that joined";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->Pages(i), sheets[static_cast<std::size_t>(i)]);
    EXPECT_EQ(sheets[static_cast<std::size_t>(i)]->PageIndex(), i);
  }
  pages->SetActivePageIndex(2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  // An index without a page is ignored, -1 included. A combo box differs here: there -1 clears the
  // selection.
  for (int index : {3, -1, 100}) {
    pages->SetActivePageIndex(index);
    EXPECT_EQ(pages->ActivePageIndex(), 2) << index;
  }
  EXPECT_EQ(ErrorText<fw::EListError>([&] { pages->Pages(3); }),
            "Listenindex überschreitet das Maximum (3)");
  Show();
  ui::ClickTab(*pages, 1);
  EXPECT_EQ(pages->ActivePage(), sheets[1]) << "the user's click on a tab";
  // The sheet leaves but is not deleted. Those behind it move up, sheets[1] to index 0 and
  // sheets[2] to index 1, which is the index expected after SetActivePage.
  sheets[0]->SetPageControl(nullptr);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Pages(0), sheets[1]);
  EXPECT_EQ(sheets[0]->PageIndex(), -1);
  pages->SetActivePage(sheets[2]);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  // This sheet is the active page at that moment, so the page control must cope with losing the
  // page it shows.
  delete sheets[2];  // a sheet that goes takes its page along
  EXPECT_EQ(pages->PageCount(), 1);
  delete pages;  // a sheet that outlives its page control is left without one
  EXPECT_EQ(sheets[1]->PageControl(), nullptr);
}

// A list built item by item (as the store restores one) keeps the buttons it has and makes one
// for each item added; inserting and deleting show the texts in order and keep the selected index.
TEST_F(BothSystems, RadioGroupKeepsItsButtonsWhenItemsAreAdded) {
  auto* group = Put<fw::TRadioGroup>();
  group->Items().Assign(Texts{"a", "b"});
  group->SetItemIndex(1);
  Show();
  // The marks are put on the two buttons themselves. If adding items made the buttons anew, the
  // marks would be gone, though texts and count would still be right.
  ui::MarkButton(*group, 0);
  ui::MarkButton(*group, 1);
  for (int i = 0; i < 300; ++i) group->Items().Add(std::string("n").append(std::to_string(i)));
  EXPECT_EQ(ui::ButtonCount(*group), 302);
  EXPECT_TRUE(ui::IsMarked(*group, 0));
  EXPECT_TRUE(ui::IsMarked(*group, 1));
  // A button made later carries no mark, which shows that IsMarked can tell the two apart.
  EXPECT_FALSE(ui::IsMarked(*group, 2));
  EXPECT_EQ(group->ItemIndex(), 1);
  // The list goes from a, b, n0 to vorn, a, b, n0, and deleting index 2 takes \"b\" out. One more
  // and one less leaves 302 buttons, and the selected index 1 now stands for \"a\".
  group->Items().Insert(0, "vorn");
  group->Items().Delete(2);
  EXPECT_EQ(ui::ButtonCount(*group), 302);
  const Texts shown{ui::ButtonText(*group, 0), ui::ButtonText(*group, 1),
                    ui::ButtonText(*group, 2)};
  EXPECT_EQ(shown, (Texts{"vorn", "a", "n0"}));
  EXPECT_EQ(group->ItemIndex(), 1);
  // Item nK stands at index K + 2 behind \"vorn\" and \"a\", so the last index, 301, is \"n299\".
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
  // An index past the end is limited to the last button, so 3 and 99 give 2, and any negative one
  // gives -1. This differs from the combo box, which selects nothing for 99.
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
  // Index 2 no longer exists among two items and is limited to 1, not cleared.
  group->Items().Assign(Texts{"x", "y"});  // the selected index is past the new end
  EXPECT_EQ(group->ItemIndex(), 1);
  // The list becomes w, x, y: index 1 stood for \"y\" and now stands for \"x\".
  group->Items().Insert(0, "w");  // the index stays, the item under it changes
  EXPECT_EQ(group->ItemIndex(), 1);
  group->Items().Clear();
  EXPECT_EQ(group->ItemIndex(), -1);
}

// ---- the check list box ----

class CheckListBoth : public BothSystems {
 protected:
  // The base has to run first, as Put needs the form. The handler is in place before the box is
  // shown, so that an event raised by filling or showing it counts as well.
  void SetUp() override {
    BothSystems::SetUp();
    box = Put<fw::TCheckListBox>(200, 150);
    box->Items().Assign(Texts{"Eins", "Zwei", "Drei"});
    box->OnClickCheck = [this](fw::TObject* sender) {
      EXPECT_EQ(sender, box);
      ++clicks;
    };
    Show();
  }
  fw::TCheckListBox* box = nullptr;
  // Counts the calls of OnClickCheck. A test that writes states by program before a user's toggle
  // sets it back to 0.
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
  box->Items().Add("Vier");
  EXPECT_EQ(box->State(3), fw::cbUnchecked);
  // Events still waiting are handled first, so that a notification sent late would be counted
  // before the check for 0.
  ui::ProcessEvents();
  EXPECT_EQ(clicks, 0);
  // \"Vier\" made it four items, so 4 is the first index out of range.
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->State(4); }),
            "Listenindex überschreitet das Maximum (4)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { box->SetState(-1, fw::cbChecked); }),
            "Listenindex überschreitet das Maximum (-1)");
}

TEST_F(CheckListBoth, UserTogglesRaiseOnClickCheckInTheBoxsOrder) {
  // Without AllowGrayed a toggle gives checked, or unchecked if the item was checked; a grayed
  // item thus becomes checked. With it, checked goes to grayed and grayed to unchecked.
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
  // Both helpers take the box and an item index, so the same table runs for mouse and keyboard.
  const std::pair<const char*, void (*)(fw::TCheckListBox&, int)> inputs[] = {
      {"mouse", ui::ClickCheck}, {"space", ui::PressSpace}};
  for (const auto& [how, toggle] : inputs)
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << how << ": " << c.Label);
      box->SetAllowGrayed(c.AllowGrayed);
      box->SetState(2, c.Start);
      // Reset after the writes of the program, so that exactly the one toggle below is counted.
      clicks = 0;
      toggle(*box, 2);
      EXPECT_EQ(box->State(2), c.After);
      EXPECT_EQ(clicks, 1);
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
  // SetErrorBoxHandler hands back the handler it replaces. It must be put back before the test
  // ends, because the new one holds a reference to the local list of texts.
  auto old = fw::Application->SetErrorBoxHandler(
      [&](const std::string&, const std::string& text) { shown.push_back(text); });
  box->OnClickCheck = [](fw::TObject*) { throw fw::Exception("Prüfung fehlgeschlagen"); };
  ui::ClickCheck(*box, 0);
  fw::Application->SetErrorBoxHandler(old);
  // The error box gets the message with a full stop added; the exception was thrown without one.
  EXPECT_EQ(shown, (Texts{"Prüfung fehlgeschlagen."}));
  EXPECT_EQ(box->State(0), fw::cbChecked) << "the toggle stands";
}

// ---- the grid and the label ----

class CountingSource : public fw::TGridCellSource {
 public:
  // The returned view points into the caller's scratch string, so it holds only until that string
  // changes or goes. Column 3, row 4 gives \"3:4\".
  std::string_view CellText(int col, int row, std::string& scratch) const override {
    scratch = std::to_string(col) + ":" + std::to_string(row);
    return scratch;
  }
};

TEST_F(BothSystems, GridCellsColoursAndSource) {
  auto* grid = Put<fw::TStringAlignGrid>(300, 200);
  grid->SetColCount(2);
  // Without fixed columns and rows, cell (0, 0) is an ordinary cell that scrolls, and the top row
  // can be 0.
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->SetRowCount(2000000);
  EXPECT_EQ(grid->RowCount(), 2000000);
  grid->SetCellInt(0, 1999999, -42);
  grid->SetCells(1, 0, "ENTITIES");
  grid->SetColorCell(1, 0, fw::clLime);
  EXPECT_EQ(grid->Cells(0, 1999999), "-42");
  EXPECT_EQ(grid->Cells(1, 0), "ENTITIES");
  EXPECT_EQ(grid->ColorCell(1, 0), fw::clLime);
  EXPECT_EQ(grid->ColorCell(0, 0), fw::clNone);
  EXPECT_EQ(ErrorText<fw::EListError>([&] { grid->Cells(2, 0); }),
            "Listenindex überschreitet das Maximum (2)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { grid->SetColorCell(0, 2000000, fw::clRed); }),
            "Listenindex überschreitet das Maximum (2000000)");
  Show();
  // The last row can't be the top one while more rows fit: if ten were visible, the top row would
  // be 1999990, and top plus visible gives the row count.
  grid->SetTopRow(1999999);  // scrolled to the very end: the last rows fill the view
  EXPECT_GT(grid->TopRow(), 1990000);
  EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount(), 2000000);
  EXPECT_GT(grid->CellRect(0, 1999999).Height, 0);
  EXPECT_TRUE(grid->CellRect(0, 0).Empty()) << "the first row is out of view";
  grid->SetTopRow(0);
  grid->SetRowCount(3);
  grid->SetRowCount(5);
  EXPECT_EQ(grid->Cells(1, 4), "") << "rows that are added are empty";
  EXPECT_EQ(grid->ColorCell(1, 4), fw::clNone);
  fw::TStringAlignGrid fresh(nullptr);
  CountingSource source;
  fresh.SetCellSource(&source);
  EXPECT_EQ(fresh.Cells(3, 4), "3:4");
  // One text of its own is enough to detach the whole column 3 from the source, so row 4 reads
  // empty there, while column 2 still asks the source.
  fresh.SetCells(3, 0, "own");
  EXPECT_EQ(fresh.Cells(3, 4), "") << "a column with texts of its own shows only those";
  EXPECT_EQ(fresh.Cells(2, 4), "2:4");
  Show();
  grid->SetTopRow(2);
  EXPECT_EQ(grid->TopRow(), 0) << "five rows all fit";
  EXPECT_TRUE(grid->CellRect(1, 0).Width > 0);
}

TEST_F(BothSystems, LabelFitsItsTextAndAHiddenFormKeepsItsState) {
  auto* label = Put<fw::TLabel>();
  label->SetCaption("OK");
  // The widths are only compared with each other, since the pixels a text takes depend on the
  // font.
  const int shortWidth = label->Width();
  label->SetCaption("ENTITIES nicht gefunden");
  EXPECT_GT(label->Width(), shortWidth) << "an auto-sized label takes the size of its text";
  EXPECT_GT(label->Height(), 0);
  EXPECT_EQ(label->Caption(), "ENTITIES nicht gefunden");
  form->SetWindowState(fw::wsMaximized);  // hidden: taken up when shown
  EXPECT_EQ(form->WindowState(), fw::wsMaximized);
  form->SetWindowState(fw::wsNormal);
  EXPECT_EQ(form->WindowState(), fw::wsNormal);
}

}  // namespace
