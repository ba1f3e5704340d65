// The edit field and the check box, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <string>

#include "framework/gui/CheckBox.h"
#include "framework/gui/Edit.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/gui/UserInput.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

TEST_F(BothSystems, EditAndCheckBoxKeepWhatTheyAreGiven) {
  auto* edit = Put<fw::TEdit>();
  for (const std::string& text : Texts{"Zeichnung Ä1 €", "", std::string(20000, 'x'), "日本"}) {
    edit->SetText(text);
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
  ui::Click(*box);
  EXPECT_FALSE(box->Checked()) << "the user's click";
}

}  // namespace
