// The date and time field, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/core/DateTime.h"
#include "framework/core/Errors.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/Form.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/gui/UserInput.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

struct PickerCase {
  const char* Name;
  fw::TDateTimeParts Value;
};
void PrintTo(const PickerCase& c, std::ostream* os) { *os << c.Name; }
class PickerValues : public ::testing::TestWithParam<PickerCase> {};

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
  picker->SetDate(fw::EncodeDateTime({1850, 7, 1, 6, 0, 0, 0}));  // its time of day is not taken
  EXPECT_EQ(picker->DateTime(), fw::EncodeDateTime({1850, 7, 1, 13, 45, 30, 250}));
  picker->SetTime(fw::EncodeDateTime({2001, 1, 1, 23, 59, 59, 999}));  // its day is not taken
  EXPECT_EQ(picker->DateTime(), fw::EncodeDateTime({1850, 7, 1, 23, 59, 59, 999}));
  picker->SetDateTime(0);
  EXPECT_EQ(ErrorText<fw::EConvertError>([&] { picker->SetDateTime(3e6); }),
            "Ungültiges Argument für Datumscodierung");
  EXPECT_EQ(picker->DateTime(), 0) << "a value outside the calendar changes nothing";
}

TEST_F(BothSystems, PickerTakesTheUsersChange) {
  auto* picker = Put<fw::TDateTimePicker>(200, 30);
  picker->SetDateTime(fw::EncodeDateTime({2024, 2, 10, 13, 45, 30, 250}));
  Show();
  ui::PressUp(*picker);
  EXPECT_EQ(picker->Date(), fw::EncodeDate(2024, 2, 11)) << "the day stepped on by the user";
  const fw::TDateTimeParts time = fw::DecodeDateTime(picker->DateTime());
  EXPECT_EQ(time.Hour * 3600 + time.Minute * 60 + time.Second, 13 * 3600 + 45 * 60 + 30);
}

}  // namespace
