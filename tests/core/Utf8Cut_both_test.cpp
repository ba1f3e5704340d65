// Cutting UTF-8 text short: never through a character, never more than asked for, and bytes
// that are no UTF-8 cut where asked (not backed over to the start). And an error's message
// whole, also when it quotes a NUL from a file.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/Errors.h"
#include "framework/core/Utf8Cut.h"

namespace {

TEST(Utf8Cut, EndsBeforeTheCharacterTheCutWouldSplit) {
  const std::string euro = "\xe2\x82\xac", clef = "\xf0\x9d\x84\x9e";  // 3 and 4 bytes
  struct Case {
    std::string text;
    std::size_t most, at;
    std::string shortened;
  } cases[] = {
      {"kurz", 10, 4, "kurz"},
      {"genau", 5, 5, "genau"},
      {"abcdef", 3, 3, "abc\xe2\x80\xa6"},
      {"a\xc3\xa4"
       "b",
       2, 1, "a\xe2\x80\xa6"},
      {"a\xc3\xa4"
       "b",
       3, 3, "a\xc3\xa4\xe2\x80\xa6"},
      {euro + euro, 4, 3, euro + "\xe2\x80\xa6"},
      {euro + euro, 5, 3, euro + "\xe2\x80\xa6"},
      {"x" + clef + "y", 4, 1, "x\xe2\x80\xa6"},
      {"x" + clef + "y", 5, 5, "x" + clef + "\xe2\x80\xa6"},
      {euro, 2, 0, "\xe2\x80\xa6"},
      // Continuation bytes with no lead: no character to keep whole, the cut stays.
      {std::string(10, '\x80'), 6, 6, std::string(6, '\x80') + "\xe2\x80\xa6"},
      {std::string(10, '\x80'), 0, 0, "\xe2\x80\xa6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fw::Utf8CutAt(c.text, c.most), c.at) << c.text << " to " << c.most;
    EXPECT_EQ(fw::Utf8Shortened(c.text, c.most), c.shortened) << c.text << " to " << c.most;
  }
}

TEST(ErrorMessage, KeepsANulQuotedFromAFile) {
  const std::string line(
      " 1\0"
      "2",
      4);
  EXPECT_EQ(fw::ErrorMessage(fw::EConvertError::InvalidInteger(line)),
            std::string("' 1\0"
                        "2' ist kein gültiger Integerwert",
                        37));
}

}  // namespace
