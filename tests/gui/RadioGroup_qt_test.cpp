// The radio group on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>
#include <QTest>

#include "framework/gui/RadioGroup.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ControlsFixture_qt.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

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
  QTest::mouseClick(fw::RadioButton(*group, 2), Qt::LeftButton, {},
                    QPoint(6, fw::RadioButton(*group, 2)->height() / 2));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_FALSE(fw::RadioButton(*group, 1)->isChecked());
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
  fw::GroupBox(*group)->layout()->activate();
  const int step = fw::RadioButton(*group, 2)->y() - fw::RadioButton(*group, 1)->y();
  EXPECT_EQ(fw::RadioButton(*group, 1)->y() - fw::RadioButton(*group, 0)->y(), step);
  EXPECT_EQ(fw::RadioButton(*group, 3)->y() - fw::RadioButton(*group, 2)->y(), step);
  EXPECT_LT(fw::RadioButton(*group, 3)->geometry().bottom(), 280 / 2);
}

// Counts the widgets made inside a radio group's box.
class ChildCounter : public QObject {
 public:
  int Added = 0;

 protected:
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
  QObject::connect(fw::RadioButton(*group, 0), &QObject::destroyed, &listening,
                   [&] { firstGone = true; });
  ChildCounter counter;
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
  EXPECT_TRUE(fw::RadioButton(*group, 501)->isVisible());
  // Inserting and deleting keep the buttons in item order and the selected index where it was.
  group->Items().Insert(0, "vorn");
  group->Items().Delete(2);
  want.insert(want.begin(), "vorn");
  want.erase(want.begin() + 2);
  EXPECT_EQ(ButtonTexts(*group), want);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(fw::RadioButton(*group, 1)->isChecked());
  EXPECT_EQ(fw::RadioButton(*group, 502), nullptr);
  EXPECT_EQ(counter.Added, 501);
}

TEST_F(ControlsTest, RadioGroupIndexStaysInRange) {
  auto* group = Put<fw::TRadioGroup>();
  group->Items().Assign(Texts{"a", "b", "c"});
  struct {
    int Set, Got;
  } const cases[] = {{0, 0}, {2, 2}, {3, 2}, {99, 2}, {-1, -1}, {-7, -1}};
  for (const auto& c : cases) {
    group->SetItemIndex(c.Set);
    EXPECT_EQ(group->ItemIndex(), c.Got) << c.Set;
  }
  group->SetItemIndex(2);
  group->Items().Assign(Texts{"x", "y"});  // the selected index is past the new end
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(fw::RadioButton(*group, 1)->isChecked());
  group->Items().Insert(0, "w");  // the index stays, the item under it changes
  EXPECT_EQ(group->ItemIndex(), 1);
  group->Items().Clear();
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_TRUE(ButtonTexts(*group).empty());
}

}  // namespace
