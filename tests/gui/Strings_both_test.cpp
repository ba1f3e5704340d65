// The string list: indexed texts and the errors of an index outside it, on both builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Strings.h"
#include "tests/support/ErrorText.h"

namespace {

using Texts = std::vector<std::string>;

// The cases run on one list and build on each other, so their order matters.
TEST(StringList, IndexedTextsAndTheirErrors) {
  fw::TStringList list;
  EXPECT_EQ(list.Add("b"), 0);
  list.Insert(0, "a");
  // Insert takes Count itself as an index, one more than Strings does.
  list.Insert(2, "c");  // at Count: appended
  EXPECT_EQ(list.Texts(), (Texts{"a", "b", "c"}));
  EXPECT_EQ(list.IndexOf("c"), 2);
  // The lookup tells upper from lower case, and -1 means not found.
  EXPECT_EQ(list.IndexOf("C"), -1);
  list.Delete(1);
  EXPECT_EQ(list.Texts(), (Texts{"a", "c"}));
  // Two items are left, so 2 is the first index that fails here, while Insert needs 3 to fail. The
  // message names the index asked for, not the count.
  EXPECT_EQ(ErrorText<fw::EListError>([&] { list.Strings(2); }),
            "Listenindex überschreitet das Maximum (2)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { list.Insert(3, "x"); }),
            "Listenindex überschreitet das Maximum (3)");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { list.Delete(-1); }),
            "Listenindex überschreitet das Maximum (-1)");
  // The refused calls have left the list as it was.
  EXPECT_EQ(list.Count(), 2);
  fw::TStringList other({"x", "y", "z"});
  list.Assign(other);
  EXPECT_EQ(list.Texts(), other.Texts());
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
