// The standard controls on Qt's offscreen platform: every accessor is checked against what the
// control's Qt widget really shows, and the user's own input (typing, clicking) is read back.
#include <gtest/gtest.h>

#include <ostream>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QLayout>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeZone>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/CheckBox.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/DriveComboBox.h"
#include "framework/gui/Edit.h"
#include "framework/gui/Form.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/RadioGroup.h"
#include "framework/gui/Strings.h"
#include "tests/support/ErrorText.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ComboItemsCases.h"

namespace {

using Texts = std::vector<std::string>;

// toStdString gives UTF-8, so the result can be compared with literals that hold umlauts.
std::string Q(const QString& s) { return s.toStdString(); }

// Reads the texts from the Qt widget and not from Items(), so that a test notices when the list
// and what is shown drift apart.
Texts ComboTexts(const fw::TCustomComboBox& box) {
  Texts out;
  for (int i = 0; i < fw::ComboWidget(box)->count(); ++i)
    out.push_back(Q(fw::ComboWidget(box)->itemText(i)));
  return out;
}

// A form to put the controls on, shown so that the widgets are really laid out and painted.
class ControlsTest : public ::testing::Test {
 protected:
  // The form is only prepared here, not shown: a hidden form is enough for tests that read values,
  // and those that click or measure call Show themselves.
  void SetUp() override {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetScaled(false);
    form->SetBounds(10, 10, 400, 300);
  }
  // The form owns the control and frees it. The fixed height of 120 matters to the click positions
  // below, which are worked out from the widget's height.
  template <class T>
  T* Put() {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetBounds(5, 5, 200, 120);
    return c;
  }
  // Waits until the window system has really exposed the window, as positions and visibility mean
  // little before that. A failing ASSERT leaves only this function, not the test that called it.
  void Show() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }
  std::unique_ptr<fw::TForm> form;
};

TEST(StringList, IndexedTextsAndTheirErrors) {
  fw::TStringList list;
  // Add returns the index of the new text, 0 in an empty list.
  EXPECT_EQ(list.Add("b"), 0);
  list.Insert(0, "a");
  list.Insert(2, "c");  // at Count: appended
  EXPECT_EQ(list.Texts(), (Texts{"a", "b", "c"}));
  EXPECT_EQ(list.IndexOf("c"), 2);
  // IndexOf minds the case, unlike FindStringExact of the combo box.
  EXPECT_EQ(list.IndexOf("C"), -1);
  list.Delete(1);
  EXPECT_EQ(list.Texts(), (Texts{"a", "c"}));
  // Two texts are left, so reading ends at index 1, while Insert still takes 2. The negative index
  // must be refused too, and none of the three failed calls may change the count.
  EXPECT_EQ(ErrorText<fw::EListError>([&] { list.Strings(2); }),
            "Listenindex überschreitet das Maximum (2)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { list.Insert(3, "x"); }),
            "Listenindex überschreitet das Maximum (3)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { list.Delete(-1); }),
            "Listenindex überschreitet das Maximum (-1)");
  EXPECT_EQ(list.Count(), 2);
  fw::TStringList other({"x", "y", "z"});
  // Assign replaces the old texts rather than adding to them.
  list.Assign(other);
  EXPECT_EQ(list.Texts(), other.Texts());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ControlsTest, EditShowsItsTextAndReadsWhatTheUserTyped) {
  auto* edit = Put<fw::TEdit>();
  edit->SetText("Zeichnung Ä1");
  EXPECT_EQ(Q(fw::LineEdit(*edit)->text()), "Zeichnung Ä1");
  Show();
  fw::LineEdit(*edit)->setFocus();
  // Setting the text leaves the cursor of a Qt line edit at the end, so the typed characters are
  // appended.
  QTest::keyClicks(fw::LineEdit(*edit), "-neu");
  EXPECT_EQ(edit->Text(), "Zeichnung Ä1-neu");
  edit->SetText("");
  EXPECT_TRUE(fw::LineEdit(*edit)->text().isEmpty());
}

TEST_F(ControlsTest, CheckBoxShowsItsMarkAndReadsTheUsersClick) {
  auto* box = Put<fw::TCheckBox>();
  box->SetCaption("Sichern");
  EXPECT_EQ(Q(fw::CheckBoxWidget(*box)->text()), "Sichern");
  EXPECT_FALSE(box->Checked());
  box->SetChecked(true);
  EXPECT_TRUE(fw::CheckBoxWidget(*box)->isChecked());
  Show();
  // The click aims at the mark, 6 pixels from the left edge and half way down; the middle of a
  // widget 200 pixels wide would lie beside the short caption.
  QTest::mouseClick(fw::CheckBoxWidget(*box), Qt::LeftButton, {},
                    QPoint(6, fw::CheckBoxWidget(*box)->height() / 2));
  EXPECT_FALSE(fw::CheckBoxWidget(*box)->isChecked());
  EXPECT_FALSE(box->Checked());
}

using fwtest::ItemsChange;

class ComboItemsTable
    : public ::testing::TestWithParam<std::tuple<fw::TComboBoxStyle, ItemsChange>> {};

// Runs the shared table of list changes and looks at the Qt widget after each: its texts and its
// current index must agree with what the box reports.
TEST_P(ComboItemsTable, ListShowsTheChangeAndSelectionFollows) {
  const auto& [style, c] = GetParam();
  fw::TForm form(nullptr);
  auto* box = new fw::TComboBox(&form);
  box->SetParent(&form);
  box->SetStyle(style);
  box->Items().Assign(Texts{"a", "b", "c"});
  EXPECT_EQ(box->ItemIndex(), -1) << "filling an empty list selects nothing";
  box->SetItemIndex(c.SelectedBefore);
  c.Change(box->Items());
  EXPECT_EQ(ComboTexts(*box), c.After);
  EXPECT_EQ(box->Items().Texts(), c.After);
  EXPECT_EQ(box->ItemIndex(), c.SelectedAfter);
  // Qt moves its current index by its own rules when items come and go, so the widget's index is
  // checked apart from ItemIndex.
  EXPECT_EQ(fw::ComboWidget(*box)->currentIndex(), c.SelectedAfter);
  if (c.SelectedAfter >= 0) {
    EXPECT_EQ(box->Text(), c.After[static_cast<std::size_t>(c.SelectedAfter)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboItemsTable,
                         ::testing::Combine(::testing::ValuesIn(fwtest::kItemsStyles),
                                            ::testing::ValuesIn(fwtest::kItemsChanges)),
                         [](const auto& info) { return fwtest::ItemsCaseName(info); });

TEST_F(ControlsTest, ComboItemIndexOutsideTheListSelectsNothing) {
  auto* box = Put<fw::TComboBox>();
  box->SetStyle(fw::csDropDownList);
  box->Items().Assign(Texts{"a", "b"});
  // 1 and 0 set a selection for the indexes after them to clear: 2 is just past the end, -5 below
  // it and 99 far beyond. The widget and the box must both report -1 then.
  for (int index : {1, 2, -1, 0, -5, 99}) {
    box->SetItemIndex(index);
    int want = index >= 0 && index < 2 ? index : -1;
    EXPECT_EQ(fw::ComboWidget(*box)->currentIndex(), want) << index;
    EXPECT_EQ(box->ItemIndex(), want) << index;
  }
}

TEST_F(ControlsTest, ExactTextSearchTakesTheWholeTextWithoutRegardToCase) {
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(Texts{"Alpha", "Beta", "beta", "Äpfel", "Be", ""});
  // Equal texts but for their case give the lower index, so \"beta\" finds item 1 and not item 2.
  // A part of a text, or one with a blank too many, finds nothing.
  struct {
    const char* Text;
    int Found;
  } const cases[] = {{"Beta", 1},  {"BETA", 1}, {"beta", 1}, {"Bet", -1},  {"Beta ", -1},
                     {"äPFEL", 3}, {"be", 4},   {"", 5},     {"Gamma", -1}};
  for (const auto& c : cases) EXPECT_EQ(box->FindStringExact(c.Text), c.Found) << c.Text;
}

TEST_F(ControlsTest, ComboTextByStyle) {
  // The numbers of these styles are held at compile time: putting a style in between or changing
  // the order stops the build.
  static_assert(fw::csDropDownList == 2 && fw::csOwnerDrawVariable == 4);
  auto* box = Put<fw::TComboBox>();
  box->Items().Assign(Texts{"eins", "zwei"});
  EXPECT_EQ(box->Style(), fw::csDropDown);
  // With an edit field any text is shown, and the selection stays.
  box->SetItemIndex(1);
  box->SetText("frei");
  // lineEdit() is null for a combo box that is not editable, so it may be used only while the
  // style has an edit field.
  EXPECT_EQ(Q(fw::ComboWidget(*box)->lineEdit()->text()), "frei");
  EXPECT_EQ(box->Text(), "frei");
  EXPECT_EQ(box->ItemIndex(), 1);
  // A list without edit field selects the item of that text, whatever its case, or keeps its own.
  for (fw::TComboBoxStyle style :
       {fw::csDropDownList, fw::csOwnerDrawFixed, fw::csOwnerDrawVariable}) {
    // The switch must also take the edit field away from the widget, since with one any text could
    // be typed.
    box->SetStyle(style);
    EXPECT_FALSE(fw::ComboWidget(*box)->isEditable());
    // Clears the selection left by the last round; otherwise the check for index 1 would pass
    // without SetText having selected anything.
    box->SetItemIndex(-1);
    EXPECT_EQ(box->Text(), "");
    box->SetText("ZWEI");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->Text(), "zwei");
    box->SetText("drei");
    EXPECT_EQ(box->ItemIndex(), 1);
  }
  box->SetStyle(fw::csSimple);
  EXPECT_TRUE(fw::ComboWidget(*box)->isEditable());
}

TEST_F(ControlsTest, ComboReadsTheUsersChoice) {
  auto* box = Put<fw::TComboBox>();
  box->SetStyle(fw::csDropDownList);
  box->Items().Assign(Texts{"eins", "zwei", "drei"});
  Show();
  fw::ComboWidget(*box)->setFocus();
  // Nothing is selected at first, so the first press goes from -1 to 0 and the second to 1.
  QTest::keyClick(fw::ComboWidget(*box), Qt::Key_Down);
  QTest::keyClick(fw::ComboWidget(*box), Qt::Key_Down);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(box->Text(), "zwei");
}

TEST(DriveComboBox, MountTableGivesLettersInMountPointOrder) {
  // Each line holds device, mount point, file system and options, and \\040 is the table's way to
  // write a blank. Of the ten lines five must go: proc, tmpfs, squashfs, the second /home and the
  // line with one word only.
  const char* mounts =
      "overlay / overlay rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sdb1 /media/anna/USB\\040Stick vfat rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
      "server:/export /mnt/netz nfs4 rw 0 0\n"
      "/dev/sda1 /boot ext4 rw 0 0\n"
      "kaputt\n";
  std::vector<fw::TDriveEntry> drives = fw::TDriveComboBox::DrivesFromMounts(mounts);
  ASSERT_EQ(drives.size(), 5u);
  // Letters start at c and follow the sorted mount points, not the lines: /boot stands near the
  // end of the table but gets d. The escaped blank has become a real one.
  const std::pair<char, std::string> want[] = {{'c', "/"},
                                               {'d', "/boot"},
                                               {'e', "/home"},
                                               {'f', "/media/anna/USB Stick"},
                                               {'g', "/mnt/netz"}};
  for (std::size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].Letter, want[i].first) << i;
    EXPECT_EQ(drives[i].Root, want[i].second) << i;
  }
  // No more letters than the alphabet has.
  std::string many;
  // Starting at 100 gives all mount points the same length, so their order as text is also their
  // order by number.
  for (int i = 0; i < 40; ++i)
    many += "/dev/sdx" + std::to_string(i) + " /m" + std::to_string(100 + i) + " ext4 rw 0 0\n";
  drives = fw::TDriveComboBox::DrivesFromMounts(many);
  // From c to z there are 24 letters, so 16 of the 40 mounts get none.
  EXPECT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.back().Letter, 'z');
}

TEST_F(ControlsTest, DriveComboBoxSelectsByLetter) {
  std::filesystem::path cwd = std::filesystem::current_path();
  // The box selects the drive of the current folder when it is made, so the folder is \"/\" just
  // for that moment. It belongs to the whole process and is put back at once for the tests that
  // follow.
  std::filesystem::current_path("/");
  auto* box = Put<fw::TDriveComboBox>();
  std::filesystem::current_path(cwd);
  // Started in "/", the box shows the root as drive c.
  EXPECT_EQ(box->Drive(), 'c');
  EXPECT_EQ(box->DriveRoot(), "/");
  EXPECT_EQ(Q(fw::ComboWidget(*box)->currentText()), "c: /");
  EXPECT_FALSE(fw::ComboWidget(*box)->isEditable());
  int count = fw::ComboWidget(*box)->count();
  ASSERT_GE(count, 1);
  // How many drives there are depends on the machine, but the letters have no gaps: item 0 is c,
  // item 1 is d. For d, the sum letter - 'a' + 'A' gives D.
  for (int i = 0; i < count; ++i) {
    std::string text = Q(fw::ComboWidget(*box)->itemText(i));
    char letter = static_cast<char>('c' + i);
    EXPECT_EQ(text.substr(0, 3), std::string(1, letter) + ": ");
    box->SetDrive(static_cast<char>(letter - 'a' + 'A'));  // either case
    EXPECT_EQ(box->Drive(), letter);
    EXPECT_EQ(fw::ComboWidget(*box)->currentIndex(), i);
  }
  // The loop ends on the last drive, so c is selected again before the letters that must change
  // nothing.
  box->SetDrive('c');
  // The first letter behind the last drive: with three drives, c to e, this is f.
  box->SetDrive(static_cast<char>('c' + count));  // a letter without a drive
  box->SetDrive('a');
  EXPECT_EQ(box->Drive(), 'c');
  box->UpdateDrives();
  EXPECT_EQ(box->Drive(), 'c');
}

// Two QDateTime values are equal when they mean the same moment, so the expected one must be in
// UTC like the picker's; built in local time it would be off by the zone's offset.
QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

TEST_F(ControlsTest, DateTimePickerShowsItsValueAndSetsDateAndTimeApart) {
  auto* picker = Put<fw::TDateTimePicker>();
  fw::TDateTime value = fw::EncodeDateTime({2024, 2, 29, 13, 45, 30, 250});
  picker->SetDateTime(value);
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(2024, 2, 29, 13, 45, 30, 250));
  EXPECT_EQ(picker->DateTime(), value);
  // The text stops at the seconds, though the widget's value checked above holds the 250
  // milliseconds: what is not displayed must not get lost.
  EXPECT_EQ(Q(fw::DateTimeEdit(*picker)->text()), "29.02.2024 13:45:30");

  // Only the day may change. It lies before day zero, where the value is negative, and the time
  // 13:45:30.250 must still come out right.
  picker->SetDate(fw::EncodeDateTime({1850, 7, 1, 6, 0, 0, 0}));  // its time of day is not taken
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1850, 7, 1, 13, 45, 30, 250));
  picker->SetTime(fw::EncodeDateTime({2001, 1, 1, 23, 59, 59, 999}));  // its day is not taken
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1850, 7, 1, 23, 59, 59, 999));
  EXPECT_EQ(picker->Date(), fw::EncodeDate(1850, 7, 1));
  EXPECT_EQ(picker->Time(), fw::EncodeTime(23, 59, 59, 999));

  // The whole part, -1, is the day before 30.12.1899, and the fraction counts as a time of day
  // going forward: 0.25 is 06:00, not 18:00.
  picker->SetDateTime(-1.25);
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1899, 12, 29, 6, 0, 0, 0));
  picker->SetDateTime(0);
  EXPECT_EQ(fw::DateTimeEdit(*picker)->dateTime(), Utc(1899, 12, 30, 0, 0, 0, 0));
  // A value outside the calendar changes nothing.
  EXPECT_EQ(ErrorText<fw::EConvertError>([&] { picker->SetDateTime(3e6); }),
            "Ungültiges Argument für Datumscodierung");
  // Still the 0 set before the refused call.
  EXPECT_EQ(picker->DateTime(), 0);
  // The first day of the calendar is reachable, far before the default range of the widget.
  picker->SetDateTime(fw::EncodeDate(1, 1, 1));
  EXPECT_EQ(fw::DateTimeEdit(*picker)->date(), QDate(1, 1, 1));
}

TEST_F(ControlsTest, PageControlChoosesPagesByIndex) {
  auto* pages = Put<fw::TPageControl>();
  EXPECT_EQ(pages->PageCount(), 0);
  EXPECT_EQ(pages->ActivePageIndex(), -1);
  EXPECT_EQ(pages->ActivePage(), nullptr);
  std::vector<fw::TTabSheet*> sheets;
  for (const char* caption : {"Allgemein", "Farben", "Pfade"}) {
    auto* sheet = new fw::TTabSheet(form.get());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  // The tabs are read straight from the Qt widget, so that count, caption and current page are
  // compared with what the user sees.
  QTabWidget* tabs = fw::TabWidget(*pages);
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(Q(tabs->tabText(1)), "Farben");
  EXPECT_EQ(pages->ActivePage(), sheets[0]);  // the first page that joined
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->Pages(i), sheets[static_cast<std::size_t>(i)]);
    EXPECT_EQ(sheets[static_cast<std::size_t>(i)]->PageIndex(), i);
  }
  pages->SetActivePageIndex(2);
  EXPECT_EQ(tabs->currentIndex(), 2);
  // The page on display must be the sheet's own widget, not merely a tab with the right number.
  EXPECT_EQ(tabs->currentWidget(), sheets[2]->Widget());
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  // An index without a page leaves the active page as it was.
  for (int index : {3, -1, 100}) {
    pages->SetActivePageIndex(index);
    EXPECT_EQ(pages->ActivePageIndex(), 2) << index;
  }
  EXPECT_EQ(ErrorText<fw::EListError>([&] { pages->Pages(3); }),
            "Listenindex überschreitet das Maximum (3)");
  // The user's click on a tab.
  Show();
  QTabBar* bar = tabs->tabBar();
  // tabRect is given in the tab bar's coordinates, so the click goes to the bar and not to the tab
  // widget.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  // A sheet that goes takes its tab along.
  sheets[0]->SetPageControl(nullptr);
  // The tab is gone at once and the other sheets move up by one, so sheets[2] is at index 1 when
  // it is made active below.
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(pages->Pages(0), sheets[1]);
  EXPECT_EQ(sheets[0]->PageIndex(), -1);
  // After the click sheets[1] was active, so this is a real change of page.
  pages->SetActivePage(sheets[2]);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
}

TEST_F(ControlsTest, PageControlSheetsGoInEitherOrder) {
  auto* pages = Put<fw::TPageControl>();
  auto* first = new fw::TTabSheet(form.get());
  first->SetParent(pages);  // the same as SetPageControl
  auto* second = new fw::TTabSheet(form.get());
  second->SetPageControl(pages);
  EXPECT_EQ(first->PageControl(), pages);
  EXPECT_EQ(pages->PageCount(), 2);
  // Here the sheet goes before its page control, and further down the page control goes before its
  // sheet; neither may leave a pointer to the deleted one behind.
  delete second;  // the owner lets go of it
  EXPECT_EQ(pages->PageCount(), 1);
  // The sheet is owned by the form, and so it must survive although the page control was its
  // parent.
  delete pages;  // a sheet that outlives its page control is left without one
  EXPECT_EQ(first->PageControl(), nullptr);
  EXPECT_EQ(first->PageIndex(), -1);
}

// findChildren gives the buttons in the order the box holds them as children, not by their
// position. Comparing with the items therefore also checks that order after an insertion.
std::vector<std::string> ButtonTexts(const fw::TRadioGroup& group) {
  std::vector<std::string> out;
  for (QRadioButton* b : fw::GroupBox(group)->findChildren<QRadioButton*>())
    out.push_back(Q(b->text()));
  return out;
}

TEST_F(ControlsTest, RadioGroupHasOneButtonPerItem) {
  auto* group = Put<fw::TRadioGroup>();
  group->SetCaption("Einheit");
  EXPECT_EQ(Q(fw::GroupBox(*group)->title()), "Einheit");
  group->Items().Assign(Texts{"mm", "cm", "m"});
  // isVisible is true only when the parents are shown too, and the y positions come from the
  // layout, so the form has to be shown first.
  Show();
  EXPECT_EQ(ButtonTexts(*group), (Texts{"mm", "cm", "m"}));
  EXPECT_EQ(group->ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(fw::RadioButton(*group, i)->isVisible()) << i;
    if (i > 0) {
      EXPECT_GT(fw::RadioButton(*group, i)->y(), fw::RadioButton(*group, i - 1)->y())
          << "one below the other";
    }
  }
  group->SetItemIndex(1);
  EXPECT_TRUE(fw::RadioButton(*group, 1)->isChecked());
  EXPECT_FALSE(fw::RadioButton(*group, 0)->isChecked());
  // Aimed at the round mark at the left edge. The click must also uncheck button 1, as at most one
  // button is checked.
  QTest::mouseClick(fw::RadioButton(*group, 2), Qt::LeftButton, {},
                    QPoint(6, fw::RadioButton(*group, 2)->height() / 2));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_FALSE(fw::RadioButton(*group, 1)->isChecked());
  // In an exclusive group Qt does not let the checked button simply be unchecked, so selecting
  // nothing is a case of its own and each button is looked at.
  group->SetItemIndex(-1);
  for (QRadioButton* b : fw::GroupBox(*group)->findChildren<QRadioButton*>())
    EXPECT_FALSE(b->isChecked());
  EXPECT_EQ(group->ItemIndex(), -1);
  // A button added later shows at once, right below the others: the buttons keep to the top of a
  // group taller than they need, the room left over goes below the last one.
  group->SetHeight(280);
  group->Items().Add("km");
  EXPECT_EQ(ButtonTexts(*group), (Texts{"mm", "cm", "m", "km"}));
  EXPECT_TRUE(fw::RadioButton(*group, 3)->isVisible());
  // A new button only asks for a new layout, which Qt does later; activating it now makes the
  // positions below the final ones.
  fw::GroupBox(*group)->layout()->activate();
  const int step = fw::RadioButton(*group, 2)->y() - fw::RadioButton(*group, 1)->y();
  EXPECT_EQ(fw::RadioButton(*group, 1)->y() - fw::RadioButton(*group, 0)->y(), step);
  EXPECT_EQ(fw::RadioButton(*group, 3)->y() - fw::RadioButton(*group, 2)->y(), step);
  // Half the height is 140. Buttons spread over the whole group would put the fourth one below
  // that line, even with equal steps.
  EXPECT_LT(fw::RadioButton(*group, 3)->geometry().bottom(), 280 / 2);
}

// Counts the widgets made inside a radio group's box.
class ChildCounter : public QObject {
 public:
  int Added = 0;

 protected:
  // Only widgets count, as layouts and other helper objects are children too. Returning false lets
  // the event go on to the box.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(e)->child()->isWidgetType())
      ++Added;
    return false;
  }
};

TEST_F(ControlsTest, RadioGroupMakesOneButtonPerItemAddedAndKeepsTheOthers) {
  auto* group = Put<fw::TRadioGroup>();
  group->Items().Assign(Texts{"a", "b"});
  group->SetItemIndex(1);
  Show();
  bool firstGone = false;
  QObject listening;  // the connection ends with the test, before the form frees its buttons
  // destroyed is the sure sign that the first button was replaced; a new one with the same text
  // would look no different.
  QObject::connect(fw::RadioButton(*group, 0), &QObject::destroyed, &listening,
                   [&] { firstGone = true; });
  ChildCounter counter;
  // Installed after the first two buttons were made, so these are not in the count.
  fw::GroupBox(*group)->installEventFilter(&counter);
  Texts want{"a", "b"};
  for (int i = 0; i < 500; ++i) {
    want.push_back(std::string("n").append(std::to_string(i)));
    group->Items().Add(want.back());
  }
  EXPECT_EQ(counter.Added, 500);  // a list built item by item costs one button per item
  EXPECT_FALSE(firstGone);
  EXPECT_EQ(ButtonTexts(*group), want);
  EXPECT_EQ(group->ItemIndex(), 1);
  // Two buttons and 500 new ones make 501 the last index. It was added while the form was shown
  // and must be visible without a further call.
  EXPECT_TRUE(fw::RadioButton(*group, 501)->isVisible());
  // Inserting and deleting keep the buttons in item order and the selected index where it was.
  group->Items().Insert(0, "vorn");
  // From vorn, a, b, n0 this removes \"b\"; the same two steps are done on the expected texts
  // below.
  group->Items().Delete(2);
  want.insert(want.begin(), "vorn");
  want.erase(want.begin() + 2);
  EXPECT_EQ(ButtonTexts(*group), want);
  EXPECT_EQ(group->ItemIndex(), 1);
  // Index 1 stood for \"b\" and now stands for \"a\": the check mark stays at the place, not with
  // the text.
  EXPECT_TRUE(fw::RadioButton(*group, 1)->isChecked());
  // There are 502 items again, so 502 is one past the last button, and the access function gives
  // null for it.
  EXPECT_EQ(fw::RadioButton(*group, 502), nullptr);
  // The insertion made one more button and the deletion none, so neither built the group anew.
  EXPECT_EQ(counter.Added, 501);
}

TEST_F(ControlsTest, RadioGroupIndexStaysInRange) {
  auto* group = Put<fw::TRadioGroup>();
  group->Items().Assign(Texts{"a", "b", "c"});
  // Indexes past the last button are limited to it, so 3 and 99 both give 2; those below -1 become
  // -1.
  struct {
    int Set, Got;
  } const cases[] = {{0, 0}, {2, 2}, {3, 2}, {99, 2}, {-1, -1}, {-7, -1}};
  for (const auto& c : cases) {
    group->SetItemIndex(c.Set);
    EXPECT_EQ(group->ItemIndex(), c.Got) << c.Set;
  }
  // The table ends with nothing selected, so the last button is selected again for the shorter
  // list to cut off.
  group->SetItemIndex(2);
  group->Items().Assign(Texts{"x", "y"});  // the selected index is past the new end
  EXPECT_EQ(group->ItemIndex(), 1);
  // The limited index must show on the button as well, not only in ItemIndex.
  EXPECT_TRUE(fw::RadioButton(*group, 1)->isChecked());
  group->Items().Insert(0, "w");  // the index stays, the item under it changes
  EXPECT_EQ(group->ItemIndex(), 1);
  // With no items left there is nothing to limit the index to, so it becomes -1 and the box holds
  // no buttons.
  group->Items().Clear();
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_TRUE(ButtonTexts(*group).empty());
}

}  // namespace
