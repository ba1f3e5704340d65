// The owning object list and the integer list: the index rules as one table of cases, the two
// stream forms byte for byte, a stream that ends early, and ownership checked by counting the
// boxes that are alive.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/core/Stream.h"
#include "settings/IntegerListe.h"
#include "settings/ObjektListe.h"
#include "tests/support/ErrorText.h"

namespace {

// A box that counts how many of its kind are alive.
class CountedBox : public TIntegerObj {
 public:
  // The count moves by one in the constructor and one in the destructor, so a box that is dropped
  // without being freed leaves Alive higher than the test expects.
  explicit CountedBox(std::int32_t v) : TIntegerObj(v) { ++Alive; }
  ~CountedBox() override { --Alive; }
  // Shared by the whole test process, so a test that uses it sets it to 0 before making its first
  // box.
  static int Alive;
};
int CountedBox::Alive = 0;

// Reads through GetInteger, so an entry whose box was freed shows up as -1 and looks the same as a
// stored -1.
std::vector<std::int32_t> Values(TIntegerListe& list) {
  std::vector<std::int32_t> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetInteger(i));
  return out;
}

void Fill(TIntegerListe& list, const std::vector<std::int32_t>& values) {
  for (auto v : values) list.AddInteger(v);
}

std::string Bytes(fw::TMemoryStream& s) {
  // Takes the whole buffer whatever the stream's position is. The length is passed along because
  // the bytes contain zeros, at which a plain C string would end.
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Little-endian 4-byte forms of the values.
std::string Le(const std::vector<std::int32_t>& values) {
  std::string out;
  for (auto v : values) {
    // Shifting the unsigned form gives the two's complement bytes of negative values: -2 becomes
    // 0xFFFFFFFE and is written FE FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first, whatever the byte order of the machine: 0x01020304 gives 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<char>((u >> shift) & 0xFF));
  }
  return out;
}

void Put(fw::TMemoryStream& s, const std::string& bytes) {
  s.Write(bytes.data(), static_cast<int>(bytes.size()));
  // Writing leaves the position behind the last byte. Without the rewind a load would start at the
  // end and find nothing to read.
  s.SetPosition(0);
}

}  // namespace

// One row of the table: a list filled with before, one call of op, then the error text, the result
// and the list left behind are compared. In a row that raises, after equals before, which shows
// that the failed call changed nothing.
struct IndexCase {
  const char* what;
  std::vector<std::int32_t> before;
  std::function<std::int32_t(TIntegerListe&)> op;  // its result where it has one, else 0
  std::int32_t result;
  std::vector<std::int32_t> after;
  const char* error;  // "" when nothing is raised
};

// GoogleTest finds this overload through the namespace of IndexCase, so it has to stay in the same
// one. It makes a failing row show its label instead of raw bytes.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.what; }

class IntegerListeIndexRules : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IntegerListeIndexRules, GiveTheListAndResult) {
  const IndexCase& c = GetParam();
  TIntegerListe list;
  Fill(list, c.before);
  // Stays 0 when op raises, because the assignment inside the lambda is then never reached. Rows
  // that expect an error therefore expect the result 0.
  std::int32_t result = 0;
  EXPECT_EQ(ErrorText<fw::EListError>([&] { result = c.op(list); }), c.error) << c.what;
  EXPECT_EQ(result, c.result) << c.what;
  EXPECT_EQ(Values(list), c.after) << c.what;
}

// The rules differ by operation. Reading outside the list gives -1, writing or inserting past the
// end appends, a negative index raises in SetInteger but is ignored by InsertInteger, and FreeItem
// and DeleteItem raise on the bad indices tried here.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerListeIndexRules,
    ::testing::Values(
        IndexCase{"SetInteger(10, 7) on empty appends",
                  {},
                  [](auto& l) {
                    // The value lands at index 0: the list grows by one entry and is not padded up
                    // to index 10.
                    l.SetInteger(10, 7);
                    return 0;
                  },
                  0,
                  {7},
                  ""},
        IndexCase{"SetInteger(1, 9) overwrites",
                  {1, 2, 3},
                  [](auto& l) {
                    l.SetInteger(1, 9);
                    return 0;
                  },
                  0,
                  {1, 9, 3},
                  ""},
        IndexCase{"SetInteger(-1) raises",
                  {1, 2},
                  [](auto& l) {
                    l.SetInteger(-1, 9);
                    return 0;
                  },
                  0,
                  {1, 2},
                  "Listenindex überschreitet das Maximum (-1)"},
        IndexCase{
            "GetInteger(-1)", {1, 2}, [](auto& l) { return l.GetInteger(-1); }, -1, {1, 2}, ""},
        IndexCase{
            "GetInteger(Count)", {1, 2}, [](auto& l) { return l.GetInteger(2); }, -1, {1, 2}, ""},
        IndexCase{
            "GetInteger(0) on empty", {}, [](auto& l) { return l.GetInteger(0); }, -1, {}, ""},
        IndexCase{"GetInteger(1)", {4, 5}, [](auto& l) { return l.GetInteger(1); }, 5, {4, 5}, ""},
        IndexCase{"InsertInteger(-3) does nothing",
                  {1, 2},
                  [](auto& l) {
                    l.InsertInteger(-3, 5);
                    return 0;
                  },
                  0,
                  {1, 2},
                  ""},
        IndexCase{"InsertInteger(0)",
                  {1, 2},
                  [](auto& l) {
                    l.InsertInteger(0, 5);
                    return 0;
                  },
                  0,
                  {5, 1, 2},
                  ""},
        IndexCase{"InsertInteger(1)",
                  {1, 2},
                  [](auto& l) {
                    l.InsertInteger(1, 5);
                    return 0;
                  },
                  0,
                  {1, 5, 2},
                  ""},
        IndexCase{"InsertInteger(99) appends",
                  {1, 2},
                  [](auto& l) {
                    l.InsertInteger(99, 5);
                    return 0;
                  },
                  0,
                  {1, 2, 5},
                  ""},
        IndexCase{"AddInteger",
                  {1},
                  [](auto& l) {
                    l.AddInteger(-7);
                    return 0;
                  },
                  0,
                  {1, -7},
                  ""},
        IndexCase{"ExchangeIntegers(0, 2)",
                  {4, 5, 6},
                  [](auto& l) {
                    l.ExchangeIntegers(0, 2);
                    return 0;
                  },
                  0,
                  {6, 5, 4},
                  ""},
        IndexCase{"ExchangeIntegers(1, 1)",
                  {4, 5, 6},
                  [](auto& l) {
                    l.ExchangeIntegers(1, 1);
                    return 0;
                  },
                  0,
                  {4, 5, 6},
                  ""},
        // Past the end the exchange reads -1 and its writes append.
        IndexCase{"ExchangeIntegers(0, 5)",
                  {4, 5},
                  [](auto& l) {
                    // Traced on {4, 5}: index 0 reads 4 and index 5 reads -1. Entry 0 becomes -1,
                    // and the 4 meant for index 5 is appended at index 2, so the list grows to
                    // three entries.
                    l.ExchangeIntegers(0, 5);
                    return 0;
                  },
                  0,
                  {-1, 5, 4},
                  ""},
        IndexCase{"FreeItem(2) raises",
                  {4, 5},
                  [](auto& l) {
                    // Index 2 equals the count of {4, 5}, the first index that is out of range.
                    l.FreeItem(2);
                    return 0;
                  },
                  0,
                  {4, 5},
                  "Listenindex überschreitet das Maximum (2)"},
        IndexCase{"DeleteItem(-1) raises",
                  {4, 5},
                  [](auto& l) {
                    l.DeleteItem(-1);
                    return 0;
                  },
                  0,
                  {4, 5},
                  "Listenindex überschreitet das Maximum (-1)"},
        IndexCase{"DeleteItem(0)",
                  {4, 5, 6},
                  [](auto& l) {
                    l.DeleteItem(0);
                    return 0;
                  },
                  0,
                  {5, 6},
                  ""},
        // An entry emptied by FreeItem reads -1 and takes a new box on SetInteger.
        IndexCase{"FreeItem then Get/Set",
                  {4, 5},
                  [](auto& l) {
                    l.FreeItem(0);
                    // Has to be read between the two calls: before FreeItem it would be 4, after
                    // SetInteger 8. The 5 stays at index 1 throughout, since FreeItem empties the
                    // entry but does not remove it.
                    const auto v = l.GetInteger(0);
                    l.SetInteger(0, 8);
                    return v;
                  },
                  -1,
                  {8, 5},
                  ""}));

TEST(IntegerListeOwnership, EverythingThatLeavesIsFreedOnce) {
  CountedBox::Alive = 0;
  {
    TIntegerListe list;
    for (int v : {10, 11, 12, 13}) list.Add(std::make_unique<CountedBox>(v));
    EXPECT_EQ(CountedBox::Alive, 4);

    // These pointers are only compared with what the list returns later, never followed, and the
    // list goes on owning the boxes.
    fw::TObject* first = list.Objects(0);
    fw::TObject* last = list.Objects(3);
    list.ExchangeIntegers(0, 3);  // values move, boxes stay
    EXPECT_EQ(list.Objects(0), first);
    EXPECT_EQ(list.Objects(3), last);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{13, 11, 12, 10}));
    // Writes into the box that is already there. A replacement by a plain TIntegerObj would not be
    // counted, and Alive would fall to 3.
    list.SetInteger(1, 99);
    EXPECT_EQ(CountedBox::Alive, 4);

    list.DeleteItem(1);  // the middle one
    EXPECT_EQ(CountedBox::Alive, 3);
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{13, 12, 10}));

    // Frees the box but keeps the entry, so the list still has three entries while two boxes are
    // alive.
    list.FreeItem(0);
    EXPECT_EQ(CountedBox::Alive, 2);
    list.FreeItem(0);  // already empty: nothing is freed twice
    EXPECT_EQ(CountedBox::Alive, 2);
    // Removes the entry emptied above. The count drops from 3 to 2, yet Alive does not move
    // because there was no box left to free.
    list.DeleteItem(0);
    EXPECT_EQ(CountedBox::Alive, 2);
    EXPECT_EQ(list.Count(), 2);

    list.Clear();
    EXPECT_EQ(CountedBox::Alive, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);

    // The list can be filled again after Clear. These three boxes are left in it on purpose, for
    // the destructor at the end of the block.
    for (int v : {1, 2, 3}) list.Add(std::make_unique<CountedBox>(v));
  }
  EXPECT_EQ(CountedBox::Alive, 0);  // destruction frees what is left
}

TEST(ObjektListeOwnership, ClearRunsTheDerivedFreeItemForEveryEntryLastFirst) {
  struct Watching : TObjektListe {
    // Clear is called here because a virtual call made from the base class destructor no longer
    // reaches the override below. By then Freed would be destroyed as well.
    ~Watching() override { Clear(); }
    void FreeItem(int index) override {
      Freed.push_back(index);
      // The override only notes the index. The base method does the freeing, and without this call
      // the boxes would not be released by it.
      TObjektListe::FreeItem(index);
    }
    std::vector<int> Freed;
  };
  CountedBox::Alive = 0;
  auto list = std::make_unique<Watching>();
  for (int v : {1, 2, 3}) list->Add(std::make_unique<CountedBox>(v));
  list->Clear();
  // One call for each of the three entries, from the highest index down.
  EXPECT_EQ(list->Freed, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(CountedBox::Alive, 0);

  // A failed insertion frees the object instead of losing it.
  EXPECT_THROW(list->Insert(5, std::make_unique<CountedBox>(4)), fw::EListError);
  EXPECT_EQ(CountedBox::Alive, 0);
  // Index 0 equals the count of the empty list and is still a valid place to insert. The box gives
  // the destructor something to free in the next step.
  list->Insert(0, std::make_unique<CountedBox>(5));
  list.reset();
  EXPECT_EQ(CountedBox::Alive, 0);
}

// One list with the expected bytes of both stream forms. The last member is the expected return
// value of SaveFourToStream, true as long as the list has at most four values.
struct SaveCase {
  std::vector<std::int32_t> list;
  std::string all;   // SaveToStream
  std::string four;  // SaveFourToStream
  bool fits;
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.list); }

class IntegerListeSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(IntegerListeSave, WritesBothFormsByteForByte) {
  TIntegerListe list;
  Fill(list, GetParam().list);
  // Each form gets a stream of its own, so that both are compared from their first byte.
  fw::TMemoryStream all, four;
  list.SaveToStream(all);
  EXPECT_EQ(Bytes(all), GetParam().all);
  EXPECT_EQ(list.SaveFourToStream(four), GetParam().fits);
  EXPECT_EQ(Bytes(four), GetParam().four);
}

// The full form is a count followed by the values, so {1, 2} takes 12 bytes. The four form has no
// count and takes 16 bytes in every row: missing values are filled up with -1, and a list of five
// is replaced by four times -2. Some rows spell the bytes out instead of calling Le, so the byte
// order is not checked against the helper alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerListeSave,
    ::testing::Values(
        SaveCase{{}, std::string("\0\0\0\0", 4), Le({-1, -1, -1, -1}), true},
        SaveCase{{1, 2},
                 std::string("\2\0\0\0\1\0\0\0\2\0\0\0", 12),
                 std::string("\1\0\0\0\2\0\0\0", 8) + "\xff\xff\xff\xff\xff\xff\xff\xff",
                 true},
        SaveCase{{-2, 0x01020304, 7, 8},
                 Le({4, -2, 0x01020304, 7, 8}),
                 std::string("\xfe\xff\xff\xff\4\3\2\1\7\0\0\0\x08\0\0\0", 16),
                 true},
        SaveCase{{1, 2, 3, 4, 5}, Le({5, 1, 2, 3, 4, 5}), Le({-2, -2, -2, -2}), false}));

// Loading merges into the list and does not clear it. With {1} and a stream of three values 7, 8,
// 9, the 7 replaces the 1 and the other two are appended. A caller that wants nothing but the
// stream's values has to start with an empty list.
TEST(IntegerListeLoad, OverwritesTheFirstEntriesAppendsTheRestAndKeepsWhatIsBeyond) {
  struct Case {
    std::vector<std::int32_t> before;
    std::string bytes;
    std::vector<std::int32_t> after;
  };
  const Case cases[] = {
      {{1, 2, 3}, Le({2, 8, 9}), {8, 9, 3}},
      {{1}, Le({3, 7, 8, 9}), {7, 8, 9}},
      {{1, 2}, Le({0}), {1, 2}},
      {{1, 2}, Le({-5}), {1, 2}},        // a negative count is no values
      {{}, Le({1, -1}) + "tail", {-1}},  // bytes after the values stay in the stream
  };
  for (const Case& c : cases) {
    TIntegerListe list;
    Fill(list, c.before);
    fw::TMemoryStream s;
    Put(s, c.bytes);
    list.LoadFromStream(s);
    EXPECT_EQ(Values(list), c.after) << ::testing::PrintToString(c.before);
  }
}

TEST(IntegerListeLoad, FourFormRoundTripsAndTellsATooLongList) {
  TIntegerListe source;
  Fill(source, {1, 2, 3, 4, 5});
  fw::TMemoryStream s;
  source.SaveFourToStream(s);
  s.SetPosition(0);
  TIntegerListe target;
  Fill(target, {9, 9, 9, 9, 9, 9});
  // False does not mean that the target was left alone: the four -2 markers are stored over its
  // first four entries, and only the two beyond them keep their 9.
  EXPECT_FALSE(target.LoadFourFromStream(s));
  EXPECT_EQ(Values(target), (std::vector<std::int32_t>{-2, -2, -2, -2, 9, 9}));

  fw::TMemoryStream short_list;
  Put(short_list, Le({6, 7, -1, -1}));
  TIntegerListe empty;
  // The list ends up with four entries, not two. The four form does not carry the original length,
  // so -1 as padding cannot be told from -1 as a value.
  EXPECT_TRUE(empty.LoadFourFromStream(short_list));
  // The -1 markers are read back as values, as the form stores them.
  EXPECT_EQ(Values(empty), (std::vector<std::int32_t>{6, 7, -1, -1}));
}

// A short read is not a value: the load raises and the list stays exactly as it was.
TEST(IntegerListeLoad, AStreamThatEndsEarlyRaisesAndLeavesTheListAlone) {
  // The last case announces 1073741824 values with no byte behind the count, so the count cannot
  // be taken as proof that the values are there.
  const std::string cases[] = {
      "",                        // no count at all
      std::string("\2\0\0", 3),  // count cut short
      Le({2, 8}),                // second value missing
      Le({3, 8, 9}) + "\1\2",    // third value cut short
      Le({1 << 30}),             // a count far beyond the data
  };
  for (const std::string& bytes : cases) {
    TIntegerListe list;
    Fill(list, {1, 2, 3});
    fw::TMemoryStream s;
    Put(s, bytes);
    EXPECT_EQ(ErrorText<fw::EReadError>([&] { list.LoadFromStream(s); }), "Stream-Lesefehler")
        << bytes.size() << " bytes";
    // No entry may change until all values have been read. In the case Le({2, 8}) the 8 is
    // complete, yet entry 0 must still be 1 after the error.
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2, 3}));
    // The failed read still uses up what was there: after the three bytes of the cut count the
    // position is 3, not 0.
    EXPECT_EQ(s.Position(), static_cast<std::int64_t>(bytes.size()));
  }
  // The four form needs 16 bytes, and these streams hold 0, 12 and 13. The third one breaks off
  // inside the last value.
  for (const std::string& bytes : {std::string(), Le({5, 6, 7}), Le({5, 6, 7}) + "\1"}) {
    TIntegerListe list;
    Fill(list, {1, 2});
    fw::TMemoryStream s;
    Put(s, bytes);
    EXPECT_EQ(ErrorText<fw::EReadError>([&] { list.LoadFourFromStream(s); }), "Stream-Lesefehler");
    EXPECT_EQ(Values(list), (std::vector<std::int32_t>{1, 2}));
  }
}

TEST(IntegerListeSave, AStreamThatTakesLessRaisesTheWriteError) {
  struct Full : fw::TMemoryStream {
    int Write(const void* p, int n) override {
      // The size is tested before the write, so a write that starts below 6 bytes goes through
      // whole. With writes of 4 bytes the first two succeed and bring the size to 8, and the third
      // one is told that 0 bytes were taken.
      return Size() >= 6 ? 0 : fw::TMemoryStream::Write(p, n);
    }
  };
  TIntegerListe list;
  Fill(list, {1, 2});
  Full s;
  EXPECT_EQ(ErrorText<fw::EWriteError>([&] { list.SaveToStream(s); }), "Stream-Schreibfehler");
  // A new stream is needed, since the first one already holds its limit and would refuse even the
  // first write.
  Full four;
  EXPECT_EQ(ErrorText<fw::EWriteError>([&] { list.SaveFourToStream(four); }),
            "Stream-Schreibfehler");
}
