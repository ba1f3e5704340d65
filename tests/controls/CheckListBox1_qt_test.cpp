// TCheckListBox1's Value: the check marks as one signed 32-bit integer.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CheckBoxTestSupport.h"
#include "controls/CheckListBox1.h"
#include "framework/gui/native/qt/QtAccess.h"

using fw::cbChecked;
using fw::cbGrayed;
using fw::cbUnchecked;
using fw::TCheckBoxState;

namespace {

using States = std::vector<TCheckBoxState>;

// "x" checked, "g" grayed, "." unchecked, item 0 first.
States Marks(const std::string& s) {
  States st;
  // Any character other than x and g counts as unchecked.
  for (char c : s) st.push_back(c == 'x' ? cbChecked : c == 'g' ? cbGrayed : cbUnchecked);
  return st;
}

class CheckListBox1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Box.OnClickCheck = [this](fw::TObject*) { ++Clicks; };
  }

  // Adds all items before it sets a state, since a state can only be given to an item that exists.
  void Fill(const States& states) {
    Box.Items().Clear();
    for (size_t i = 0; i < states.size(); ++i) Box.Items().Add("Punkt " + std::to_string(i));
    for (size_t i = 0; i < states.size(); ++i) Box.SetState(static_cast<int>(i), states[i]);
  }

  States Current() const {
    States st;
    for (int i = 0; i < Box.Items().Count(); ++i) st.push_back(Box.State(i));
    return st;
  }

  TCheckListBox1 Box{nullptr};
  int Clicks = 0;
};

TEST_F(CheckListBox1Test, ReadingAddsTheBitsOfCheckedItems) {
  // Item i stands for bit i, so "g.x" gives 4: the grayed item adds nothing and item 2 adds its
  // bit. Item 31 is the sign bit: alone it gives INT32_MIN, with all the others -1, and without it
  // the other 31 give INT32_MAX.
  const struct {
    std::string marks;
    int32_t value;
  } cases[] = {
      {"", 0},
      {"...", 0},
      {"x.x", 5},
      {".x.x", 10},
      {"ggg", 0},
      {"g.x", 4},
      {std::string(31, '.') + "x", INT32_MIN},
      {std::string(32, 'x'), -1},
      {std::string(31, 'x') + "g", INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marks);
    Fill(Marks(c.marks));
    EXPECT_EQ(Box.Value(), c.value);
  }
}

TEST_F(CheckListBox1Test, WritingSetsEachItemFromItsBit) {
  // Bits without an item are ignored: 255 on three items checks just those three, and 123 on an
  // empty list does nothing. 10 is binary 1010 and checks items 1 and 3.
  const struct {
    std::string before;
    int32_t value;
    std::string after;
  } cases[] = {
      {"", 123, ""},
      {"x.x", 2, ".x."},
      {"x.x", 255, "xxx"},
      {"x.x", 0, "..."},
      {".g.", 4, ".gx"},  // a 0 bit leaves a grayed item grayed
      {".g.", 2, ".x."},  // a 1 bit checks it
      {"....", 10, ".x.x"},
      {std::string(32, 'x'), INT32_MIN, std::string(31, '.') + "x"},
      {std::string(32, '.'), -1, std::string(32, 'x')},
      {std::string(32, '.'), INT32_MAX, std::string(31, 'x') + "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " <- " << c.value);
    Fill(Marks(c.before));
    // Reset after Fill, so that only events from SetValue are counted.
    Clicks = 0;
    Box.SetValue(c.value);
    EXPECT_EQ(Current(), Marks(c.after));
    EXPECT_EQ(Clicks, 0);
  }
}

// Works because a grayed item reads as 0 and a 0 bit leaves it grayed: "x.g" reads as 1, and
// writing 1 changes no item.
TEST_F(CheckListBox1Test, ValueReadAndWrittenBackKeepsEveryState) {
  const std::string patterns[] = {
      "x.g",
      "gggg",
      "x.gx.gx.gx.gx.gx.gx.gx.gx.gx.gx.",
      "gx..xxg.g.x.xg.x.gg.xx..x.g...xg",
      ".g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.x",
  };
  for (const auto& p : patterns) {
    SCOPED_TRACE(p);
    Fill(Marks(p));
    Box.SetValue(Box.Value());
    EXPECT_EQ(Current(), Marks(p));
  }
}

TEST_F(CheckListBox1Test, ItemsFrom32OnStayOutOfValue) {
  const std::string first32 = "x.gx..xg.x.x.x..xxxx.g..x.x.x..x";
  const std::string beyond = "xgx.xx.g";
  Fill(Marks(first32 + beyond));
  const int32_t value = Box.Value();
  Fill(Marks(first32));
  EXPECT_EQ(Box.Value(), value);  // the items beyond add nothing

  Fill(Marks(first32 + beyond));
  Box.SetValue(0);
  std::string cleared = first32;  // checked marks go, grayed ones stay
  for (char& c : cleared)
    if (c == 'x') c = '.';
  EXPECT_EQ(Current(), Marks(cleared + beyond));
  // The value brings back all 32 states, though it knows no gray, because the grayed items
  // survived the write of 0.
  Box.SetValue(value);
  EXPECT_EQ(Current(), Marks(first32 + beyond));
}

TEST_F(CheckListBox1Test, ValueWriteRedrawsOnlyChangedItemsAndRaisesNoClick) {
  Fill(Marks(std::string(32, '.')));
  // Tall enough to show item 31, which is clicked at the end.
  Box.Widget()->resize(200, 900);
  Box.Widget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Box.Widget()));
  PaintCounter paints(fw::ListWidget(Box)->viewport());
  // Lets the paints of the first showing arrive before the counter is reset, or they would be
  // counted as SetValue's.
  QApplication::processEvents();
  paints.Reset();
  Box.SetValue(Box.Value());
  EXPECT_EQ(paints.Count(), 0);
  Box.SetValue(-1);
  // No events are processed since the write, so the repaint has to happen within SetValue.
  EXPECT_GT(paints.Count(), 0);
  EXPECT_EQ(Box.Value(), -1);
  EXPECT_EQ(Clicks, 0);
  // The user's own toggle still raises the event and shows in Value.
  ClickCheckIndicator(Box, 31);
  EXPECT_EQ(Clicks, 1);
  // The click unchecks item 31, and -1 without its sign bit is INT32_MAX.
  EXPECT_EQ(Box.Value(), INT32_MAX);
}

}  // namespace
