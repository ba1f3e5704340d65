// TValue: its kinds, and the text a view shows of each, reals in their shortest exact form.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "framework/db/Value.h"

TEST(Value, EachKindHoldsItsValueAndGivesTheOthersEmpty) {
  using K = fw::TValue::TKind;
  // The blob is given its length because its first byte is a NUL, at which a plain C string would
  // end.
  const fw::TValue null, integer = fw::TValue::Integer(-42), real = fw::TValue::Real(2.5),
                         text = fw::TValue::Text("Maß"), blob = fw::TValue::Blob({"\0a", 2});
  EXPECT_EQ(null.Kind(), K::Null);
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(integer.Kind(), K::Integer);
  EXPECT_EQ(real.Kind(), K::Real);
  EXPECT_EQ(text.Kind(), K::Text);
  EXPECT_EQ(blob.Kind(), K::Blob);
  EXPECT_EQ(integer.AsInteger(), -42);
  EXPECT_EQ(real.AsReal(), 2.5);
  EXPECT_EQ(text.AsText(), "Maß");
  EXPECT_EQ(blob.AsText(), std::string("\0a", 2));
  // Asking for another kind converts nothing: the real 2.5 read as an integer is 0, not 2. Only
  // ToString turns numbers into text.
  EXPECT_EQ(real.AsInteger(), 0);
  EXPECT_EQ(integer.AsReal(), 0.0);
  EXPECT_EQ(integer.AsText(), "");
  EXPECT_EQ(null.ToString(), "");
  EXPECT_EQ(integer.ToString(), "-42");
  EXPECT_EQ(text.ToString(), "Maß");
  // Kinds differ even where the numbers agree; an empty text is not null.
  EXPECT_FALSE(fw::TValue::Integer(2) == fw::TValue::Real(2.0));
  EXPECT_FALSE(fw::TValue::Text("") == null);
  EXPECT_TRUE(fw::TValue::Text("a") == fw::TValue::Text("a"));
  EXPECT_TRUE(fw::TValue() == null);
}

TEST(Value, RealsShowInTheShortestFormThatReadsBackTheSame) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0.25, "0.25"},
      {-0.5, "-0.5"},
      {3.0, "3"},
      {123456.0, "123456"},
      {100000.0, "1e+05"},  // the shorter of the two forms
      {1e21, "1e+21"},
      {0.0001, "1e-04"},
      {0.001, "0.001"},
      {-1.5e-7, "-1.5e-07"},
      {123456789.125, "123456789.125"},
      {1234567.0, "1234567"},
      {1.0 / 3, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {12345678901234567890.0, "12345678901234567000"},  // only the digits that are exact
      {-0.0, "0"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  // Each number goes through the free function and through TValue, which must agree.
  for (const auto& c : cases) {
    EXPECT_EQ(fw::RealToString(c.Value), c.Text);
    EXPECT_EQ(fw::TValue::Real(c.Value).ToString(), c.Text);
  }
  EXPECT_EQ(fw::RealToString(std::numeric_limits<double>::quiet_NaN()), "nan");
}
