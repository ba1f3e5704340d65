// TCheckListBox1's Value on both builds (Qt offscreen in the Linux suite, Windows' own list box
// under Wine in the Windows one): the marks of items 0 to 31 as one integer, written and read back
// without firing OnClickCheck, and the user's click seen in the next read.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "controls/CheckListBox1.h"
#include "framework/gui/Form.h"
#include "tests/gui/UserInput.h"

namespace {

class CheckListBox1Both : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetScaled(false);
    form->SetBounds(10, 10, 300, 400);
    box = new TCheckListBox1(form.get());
    box->SetParent(form.get());
    box->SetBounds(5, 5, 250, 350);
    for (int i = 0; i < 40; ++i) box->Items().Add("Punkt " + std::to_string(i));
    box->OnClickCheck = [this](fw::TObject*) { ++clicks; };
    ui::Show(*form);
  }
  std::unique_ptr<fw::TForm> form;
  TCheckListBox1* box = nullptr;
  int clicks = 0;
};

TEST_F(CheckListBox1Both, ValueWritesAndReadsTheFirst32MarksWithoutAnEvent) {
  box->SetChecked(35, true);  // beyond bit 31: neither read nor written
  for (int32_t value : {int32_t{0}, int32_t{0x5}, int32_t{-1}, INT32_MIN, int32_t{0x40000001}}) {
    box->SetValue(value);
    EXPECT_EQ(box->Value(), value);
    EXPECT_EQ(box->Checked(31), value < 0);
    EXPECT_TRUE(box->Checked(35));
  }
  box->SetState(2, fw::cbGrayed);
  box->SetValue(0);  // a 0 bit leaves a grayed item grayed
  EXPECT_EQ(box->State(2), fw::cbGrayed);
  EXPECT_EQ(box->Value(), 0);
  ui::ProcessEvents();
  EXPECT_EQ(clicks, 0);
}

TEST_F(CheckListBox1Both, TheUsersClickIsInTheNextValue) {
  box->SetValue(0x1);
  ui::ClickCheck(*box, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box->Value(), 0x9);
  ui::ClickCheck(*box, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(box->Value(), 0x8);
}

}  // namespace
