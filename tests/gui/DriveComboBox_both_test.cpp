// The drive box, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "framework/gui/DriveComboBox.h"
#include "tests/gui/ControlsFixture.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

TEST_F(BothSystems, DriveComboBoxSelectsByLetterInEitherCase) {
  auto* box = Put<fw::TDriveComboBox>();
  const char first = box->Drive();
  ASSERT_TRUE(first >= 'a' && first <= 'z') << "the drive of the current folder is selected";
  const int count = box->Items().Count();
  ASSERT_GE(count, 1);
  std::vector<char> letters;
  for (int i = 0; i < count; ++i) {
    const char letter = box->Items().Strings(i)[0];
    EXPECT_EQ(box->Items().Strings(i).substr(1, 1), ":");
    box->SetDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    EXPECT_EQ(box->Drive(), letter);
    EXPECT_EQ(box->ItemIndex(), i);
    EXPECT_FALSE(box->DriveRoot().empty());
    letters.push_back(letter);
  }
  box->SetDrive(first);
  for (char none = 'a'; none <= 'z'; ++none)
    if (std::find(letters.begin(), letters.end(), none) == letters.end()) box->SetDrive(none);
  EXPECT_EQ(box->Drive(), first) << "a letter without a drive changes nothing";
  box->UpdateDrives();
  EXPECT_EQ(box->Drive(), first);
}

}  // namespace
