// The untyped pointer list: order of entries, its index and capacity errors, and the four points
// where a derived list steps in (Grow, Notify, Clear, Error).
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/core/PointerList.h"
#include "tests/support/ErrorText.h"

using fw::untyped::TList;

namespace {

int a, b, c, d;  // their addresses are the entries

// Goes through Count() and Items() alone, so a comparison covers what a caller of the list can
// see, nullptr entries and order included.
std::vector<void*> Entries(const TList& list) {
  std::vector<void*> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i));
  return out;
}

// Records every notification.
class RecordingList : public TList {
 public:
  // Added and deleted entries go into one sequence, so a test can compare their order across both
  // kinds.
  void Notify(void* item, fw::untyped::TListNotification action) override {
    Seen.emplace_back(item, action);
  }
  std::vector<std::pair<void*, fw::untyped::TListNotification>> Seen;
};

}  // namespace

TEST(PointerList, AddInsertDeleteAndSetKeepTheOrder) {
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&c), 1);
  list.Insert(1, &b);
  list.Insert(3, &d);  // at Count(): appends
  list.Insert(0, nullptr);
  EXPECT_EQ(Entries(list), (std::vector<void*>{nullptr, &a, &b, &c, &d}));
  // The list is nullptr, a, b, c, d here. Delete(0) moves the rest down to a, b, c, d, so index 3
  // is then d, and SetItems(1) replaces b without shifting c.
  list.Delete(0);
  list.Delete(3);
  list.SetItems(1, &d);
  EXPECT_EQ(Entries(list), (std::vector<void*>{&a, &d, &c}));
  // Clear gives the storage back as well as the entries: the capacity falls to 0, not just the
  // count.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

struct BadIndexCase {
  const char* what;
  // A plain function pointer is enough because the lambdas capture nothing; the variables whose
  // addresses they pass are at namespace scope.
  void (*op)(TList&);
  const char* text;
};

class PointerListBadIndex : public ::testing::TestWithParam<BadIndexCase> {};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const BadIndexCase& c, std::ostream* os) { *os << c.what; }

TEST_P(PointerListBadIndex, RaisesTheListErrorAndChangesNothing) {
  TList list;
  list.Add(&a);
  list.Add(&b);
  // Taken before the call because the SetCapacity cases must fail without having resized the list.
  const int capacity = list.Capacity();
  EXPECT_EQ(ErrorText<fw::EListError>([&] { GetParam().op(list); }), GetParam().text)
      << GetParam().what;
  EXPECT_EQ(Entries(list), (std::vector<void*>{&a, &b}));
  EXPECT_EQ(list.Capacity(), capacity);
}

// The list holds two entries, so its valid indexes are 0 and 1. Index 2 is therefore the first bad
// one for Items, SetItems and Delete, while Insert still takes 2 as an append and first fails at
// 3. SetCapacity(1) fails because it would cut off an entry that is in use. The last case asks for
// one more than MaxListSize, and the text quotes the value asked for, not the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerListBadIndex,
    ::testing::Values(BadIndexCase{"Items(2)", [](TList& l) { l.Items(2); },
                                   "Listenindex überschreitet das Maximum (2)"},
                      BadIndexCase{"Items(-1)", [](TList& l) { l.Items(-1); },
                                   "Listenindex überschreitet das Maximum (-1)"},
                      BadIndexCase{"SetItems(2)", [](TList& l) { l.SetItems(2, &c); },
                                   "Listenindex überschreitet das Maximum (2)"},
                      BadIndexCase{"Insert(3)", [](TList& l) { l.Insert(3, &c); },
                                   "Listenindex überschreitet das Maximum (3)"},
                      BadIndexCase{"Insert(-1)", [](TList& l) { l.Insert(-1, &c); },
                                   "Listenindex überschreitet das Maximum (-1)"},
                      BadIndexCase{"Delete(2)", [](TList& l) { l.Delete(2); },
                                   "Listenindex überschreitet das Maximum (2)"},
                      BadIndexCase{"SetCapacity(1)", [](TList& l) { l.SetCapacity(1); },
                                   "Listenkapazität überschreitet das Maximum (1)"},
                      BadIndexCase{"SetCapacity(too big)",
                                   [](TList& l) { l.SetCapacity(TList::MaxListSize + 1); },
                                   "Listenkapazität überschreitet das Maximum (134217728)"}));

// Only changes of capacity are recorded. The steps are 4 up to 12, then 16 up to 76, then a
// quarter rounded down: 76 + 19 = 95 and 95 + 23 = 118. The 96th Add causes the last step, so 101
// entries are enough to see it.
TEST(PointerList, GrowsByFourThenSixteenThenAQuarter) {
  TList list;
  std::vector<int> capacities;
  for (int i = 0; i < 101; ++i) {
    list.Add(nullptr);
    if (capacities.empty() || capacities.back() != list.Capacity())
      capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
}

TEST(PointerList, NotifiesEveryNonNullPointerThatComesOrGoes) {
  using fw::untyped::lnAdded;
  using fw::untyped::lnDeleted;
  RecordingList list;
  list.Add(&a);
  list.Add(nullptr);
  list.Insert(0, &b);
  list.SetItems(2, &c);  // nullptr -> &c: only the new one
  // A replacement reports the old pointer as deleted before the new one as added; the expected
  // sequence depends on that order.
  list.SetItems(0, &d);  // &b -> &d
  list.Delete(1);        // &a
  list.Clear();          // &c, then &d: the last first
  const std::vector<std::pair<void*, fw::untyped::TListNotification>> expected{
      {&a, lnAdded}, {&b, lnAdded},   {&c, lnAdded},   {&b, lnDeleted},
      {&d, lnAdded}, {&a, lnDeleted}, {&c, lnDeleted}, {&d, lnDeleted}};
  EXPECT_EQ(list.Seen, expected);
}

TEST(PointerList, SettingAnEntryToWhatItHoldsNotifiesNothing) {
  RecordingList list;
  list.Add(&a);
  list.Add(nullptr);
  // Drops the record of the first Add, so whatever is in Seen afterwards comes from SetItems.
  list.Seen.clear();
  list.SetItems(0, list.Items(0));
  list.SetItems(1, list.Items(1));
  EXPECT_TRUE(list.Seen.empty());
  EXPECT_EQ(Entries(list), (std::vector<void*>{&a, nullptr}));
}

// This Grow returns without raising the capacity, so the list has to find room for the entry by
// itself. Three calls for three Adds show that Grow is asked again each time.
TEST(PointerList, AGrowThatMakesNoRoomStillCostsNoEntry) {
  struct NoGrow : TList {
    void Grow() override { ++Calls; }
    int Calls = 0;
  } list;
  for (int i = 0; i < 3; ++i) list.Add(&a);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Calls, 3);
  EXPECT_EQ(list.Items(2), &a);
}

TEST(PointerList, ErrorOverrideDecidesWhatIsRaisedButCannotLetABadIndexThrough) {
  struct Own : std::exception {};
  struct Raising : TList {
    void Error(const char*, long long) override { throw Own(); }
  } raising;
  // The list is empty, so even index 0 is out of range.
  EXPECT_THROW(raising.Delete(0), Own);

  struct Returning : TList {
    void Error(const char*, long long data) override { Seen = data; }
    long long Seen = 0;
  } returning;
  // With one entry, index 7 is bad. The override only notes the value and returns, yet EListError
  // with the usual text must still follow; Seen shows that the override was called with the bad
  // index.
  returning.Add(&a);
  EXPECT_EQ(ErrorText<fw::EListError>([&] { returning.Items(7); }),
            "Listenindex überschreitet das Maximum (7)");
  EXPECT_EQ(returning.Seen, 7);
  EXPECT_EQ(returning.Count(), 1);
}
