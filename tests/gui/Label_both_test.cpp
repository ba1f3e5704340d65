// The label and a hidden form's state, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include "framework/gui/Form.h"
#include "framework/gui/Label.h"
#include "tests/gui/ControlsFixture.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

TEST_F(BothSystems, LabelFitsItsTextAndAHiddenFormKeepsItsState) {
  auto* label = Put<fw::TLabel>();
  label->SetCaption("OK");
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
