// The hive file's export format: every value type survives the file, the text is what the
// registry editor writes and reads, and what cannot be taken in exactly is refused.
#include <gtest/gtest.h>

#include <string>

#include "HiveTestSupport.h"
#include "framework/registry/FileHive.h"
#include "framework/registry/RegFileFormat.h"
#include "framework/registry/RegIniFile.h"

using fw::TKeyPath;
using fw::TRegType;
using fw::TRegValue;

namespace {

// One value with the key it belongs in; Data is held as the hive takes it, with texts in UTF-8 and
// their closing NUL spelled out.
struct Stored {
  TKeyPath key;
  std::string name;
  TRegValue value;
};

// Takes ints so that bytes above 0x7f, such as 0xff, can be listed without a cast at each call.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int x : b) s += static_cast<char>(x);
  return s;
}

// The samples shared by the round trip and the export test. Texts are built with an explicit
// length because a plain literal would end at its first NUL: "a\0b\0" with length 4 keeps both.
// Several samples differ only in such details, like "empty" (one NUL) and "zero length" (no bytes
// at all), and have to stay distinct in the file.
const std::vector<Stored>& EveryKind() {
  static const std::vector<Stored> values = {
      {{"Texts"}, "plain", {TRegType::Sz, std::string("Hallo\0", 6)}},
      {{"Texts"}, "escapes \" and \\", {TRegType::Sz, std::string("C:\\Pfad \"zitiert\"\0", 18)}},
      {{"Texts"}, "", {TRegType::Sz, std::string("default value\0", 14)}},
      {{"Texts"}, "umlauts", {TRegType::Sz, std::string("Größe ändern €\0", 20)}},
      {{"Texts"}, "emoji beyond 16 bits", {TRegType::Sz, std::string("\xF0\x9F\x98\x80\0", 5)}},
      {{"Texts"}, "empty", {TRegType::Sz, std::string("\0", 1)}},
      {{"Texts"}, "zero length", {TRegType::Sz, ""}},
      {{"Texts"}, "lines", {TRegType::Sz, std::string("eins\r\nzwei\ndrei\0", 16)}},
      {{"Texts"}, "inner NUL", {TRegType::Sz, std::string("a\0b\0", 4)}},
      {{"Texts"}, "no terminator", {TRegType::Sz, "abc"}},
      {{"Texts"}, "= [brackets] ;", {TRegType::Sz, std::string("]\0", 2)}},
      {{"Texts"}, "expand", {TRegType::ExpandSz, std::string("%HOME%\\x\0", 9)}},
      {{"Texts"}, "multi", {TRegType::MultiSz, std::string("a\0bb\0\0", 6)}},
      {{"Numbers"}, "dword", {TRegType::Dword, Bytes({0x2a, 0, 0, 0})}},
      {{"Numbers"}, "dword max", {TRegType::Dword, Bytes({0xff, 0xff, 0xff, 0xff})}},
      {{"Numbers"}, "short dword", {TRegType::Dword, Bytes({1, 2, 3})}},
      {{"Numbers"}, "qword", {TRegType::Qword, Bytes({1, 2, 3, 4, 5, 6, 7, 8})}},
      {{"Numbers"}, "big endian", {TRegType::DwordBigEndian, Bytes({0, 0, 0, 1})}},
      {{"Binary"}, "empty", {TRegType::Binary, ""}},
      {{"Binary"}, "double", {TRegType::Binary, Bytes({0, 0, 0, 0, 0, 0, 0xf0, 0x3f})}},
      {{"Binary"}, "long", {TRegType::Binary, std::string(300, '\xA5')}},
      {{"Other"}, "none", {TRegType::None, Bytes({9})}},
      {{"Other"}, "link", {TRegType::Link, Bytes({1})}},
      {{"Other"}, "odd type", {static_cast<TRegType>(0xFFFF0011u), Bytes({0, 1, 2})}},
      {{"Key with spaces and ] bracket", "Größe.Unterschlüssel"},
       "v",
       {TRegType::Sz, std::string("x\0", 2)}},
  };
  return values;
}

class RegFileFormatTest : public HiveTest {};

// Stores the samples through the hive, then parses the file afresh and compares type and bytes, so
// a value that was merely remembered in memory could not pass.
TEST_F(RegFileFormatTest, EveryValueTypeRoundTripsThroughTheFile) {
  {
    fw::TFileHive hive(HivePath());
    for (const auto& s : EveryKind()) {
      // The key comes first, since SetValue does not make a missing one; asking again for a key
      // that an earlier sample made succeeds too.
      ASSERT_TRUE(hive.CreateKey(s.key));
      ASSERT_TRUE(hive.SetValue(s.key, s.name, s.value)) << s.name;
    }
  }
  const fw::TRegKey tree = ParsedHive();
  for (const auto& s : EveryKind()) {
    SCOPED_TRACE(s.name);
    const fw::TRegKey* key = tree.Find(s.key);
    ASSERT_NE(key, nullptr);
    const TRegValue* v = key->FindValue(s.name);
    ASSERT_NE(v, nullptr);
    // Compared as numbers, because "odd type" carries 0xFFFF0011, which is no named type.
    EXPECT_EQ(static_cast<uint32_t>(v->Type), static_cast<uint32_t>(s.value.Type));
    EXPECT_EQ(v->Data, s.value.Data);
  }
  // Writing the parsed tree again gives the same file: nothing drifts from save to save.
  EXPECT_EQ(fw::FormatRegFile(tree), HiveText());
  // A file moved aside would mean that the hive could not parse its own output on a later read.
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(RegFileFormatTest, FileReadsLikeARegistryExport) {
  fw::TFileHive hive(HivePath());
  for (const auto& s : EveryKind()) {
    ASSERT_TRUE(hive.CreateKey(s.key));
    ASSERT_TRUE(hive.SetValue(s.key, s.name, s.value));
  }
  // One call makes all three levels, and the export has to show a key line for each, parents
  // first, though none holds a value.
  ASSERT_TRUE(hive.CreateKey({"Empty", "Parent", "Child"}));
  const std::string text = HiveText();
  // Most pieces begin and end with a line break, so they match whole lines only. The short forms
  // are used just where they lose nothing: 2a,00,00,00 becomes dword:0000002a, but the three bytes
  // of "short dword" need hex(4), and "abc" without its NUL needs hex(1). Hex texts are UTF-16LE,
  // so the 6 bytes of "multi" appear as 12.
  const char* lines[] = {
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Texts]\r\n",
      "\r\n\"plain\"=\"Hallo\"\r\n",
      "\r\n\"escapes \\\" and \\\\\"=\"C:\\\\Pfad \\\"zitiert\\\"\"\r\n",
      "\r\n@=\"default value\"\r\n",
      "\r\n\"umlauts\"=\"Größe ändern €\"\r\n",
      "\r\n\"empty\"=\"\"\r\n",
      "\r\n\"zero length\"=hex(1):\r\n",
      "\r\n\"no terminator\"=hex(1):61,00,62,00,63,00\r\n",
      "\r\n\"expand\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,78,00,00,00\r\n",
      "\r\n\"multi\"=hex(7):61,00,00,00,62,00,62,00,00,00,00,00\r\n",
      "\r\n\"dword\"=dword:0000002a\r\n",
      "\r\n\"dword max\"=dword:ffffffff\r\n",
      "\r\n\"short dword\"=hex(4):01,02,03\r\n",
      "\r\n\"qword\"=hex(b):01,02,03,04,05,06,07,08\r\n",
      "\r\n\"double\"=hex:00,00,00,00,00,00,f0,3f\r\n",
      "\r\n\"odd type\"=hex(ffff0011):00,01,02\r\n",
      "\r\n[HKEY_CURRENT_USER\\Key with spaces and ] bracket\\Größe.Unterschlüssel]\r\n",
      "\r\n[HKEY_CURRENT_USER\\Empty]\r\n\r\n[HKEY_CURRENT_USER\\Empty\\Parent]\r\n\r\n"
      "[HKEY_CURRENT_USER\\Empty\\Parent\\Child]\r\n\r\n",
  };
  for (const char* l : lines) EXPECT_NE(text.find(l), std::string::npos) << "missing: " << l;
  // Long hex lists wrap; no line grows past the editor's width.
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    // Counts the bytes before the line break; the 300 bytes of "long" take three characters each
    // and so must be spread over many lines.
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    start = end + 2;
  }
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
}

// Feeds the same content in as plain UTF-8, UTF-8 with a byte order mark and UTF-16LE, and expects
// the same tree from each. The two key lines differ only in case and have to end up as one key
// holding both X and Y.
TEST_F(RegFileFormatTest, ReadsWhatAPersonOrTheRegistryEditorWrote) {
  const std::string body =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "; written by hand, LF line ends\n"
      "[HKEY_CURRENT_USER\\Nimo-Programme\\Pelko_DXF\\Pelko_DXF_Main]\n"
      "\"X\"=\"12\"\n"
      "\"Bin\"=hex:01,02,\\\n"
      "  03,04,\\\n"
      "  05\n"
      "\"Dw\"=dword:10\n"
      "@=\"d\"\n"
      "[hkey_current_user\\Nimo-Programme\\Pelko_DXF\\pelko_dxf_main]\n"
      "\"Y\"=\"34\"\n";
  // The same text as UTF-16LE with its byte order mark, as the editor saves it on Windows.
  std::string utf16 = "\xFF\xFE";
  // A zero byte after each character is enough for UTF-16LE because body is pure ASCII: 'X'
  // becomes 58 00.
  for (char c : body) utf16 += std::string{c, '\0'};

  for (const std::string& file : {body, "\xEF\xBB\xBF" + body, utf16}) {
    // Replaces the whole file of the round before, so each encoding is read on its own.
    WriteHiveText(file);
    fw::TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
    EXPECT_EQ(reg.ReadInteger("Pelko_DXF_Main", "X", 0), 12);
    EXPECT_EQ(reg.ReadInteger("Pelko_DXF_Main", "Y", 0), 34);
    // The empty name stands for the key's default value, written as @ in the file.
    EXPECT_EQ(reg.ReadString("Pelko_DXF_Main", "", ""), "d");
    fw::TFileHive hive(HivePath());
    const TKeyPath main = {"Nimo-Programme", "Pelko_DXF", "Pelko_DXF_Main"};
    // The backslash at a line's end joins the three lines of hex, and the indent before 03 and 05
    // is skipped.
    EXPECT_EQ(hive.QueryValue(main, "Bin"),
              std::optional<TRegValue>(TRegValue{TRegType::Binary, Bytes({1, 2, 3, 4, 5})}));
    // The digits are hexadecimal and may be fewer than eight: dword:10 is 16, stored as 10 00 00
    // 00.
    EXPECT_EQ(hive.QueryValue(main, "Dw"),
              std::optional<TRegValue>(TRegValue{TRegType::Dword, Bytes({0x10, 0, 0, 0})}));
    // A second subkey here would mean that the lower-case key line had made a key of its own.
    EXPECT_EQ(hive.SubKeyNames({"Nimo-Programme", "Pelko_DXF"}).size(), 1u);
    EXPECT_TRUE(AsideFiles().empty());
  }
}

// A text is refused as a whole: one bad line means no tree at all, rather than a tree without that
// line.
TEST_F(RegFileFormatTest, RefusesWhatItCannotTakeInExactly) {
  // Valid by itself and ending inside an open key, so each text built on it fails because of the
  // line added.
  const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n";
  // Some entries sit just past a limit: dword:123456789 has nine digits where 32 bits hold eight,
  // and hex:100 is more than a byte. The forms with a minus sign, which delete a key or value in a
  // registry script, are refused as well, since a stored hive has nothing to delete.
  const std::string bad[] = {
      "",
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"b\"\r\n",
      "Windows Registry Editor Version 5.00\r\n\"a\"=\"b\"\r\n",  // value before any key
      "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n",
      "Windows Registry Editor Version 5.00\r\n[-HKEY_CURRENT_USER\\K]\r\n",
      "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\a\\\\b]\r\n",
      "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K\r\n",
      head + "\"a\"=\"unterminated\r\n",
      head + "\"a\"=\"b\" trailing\r\n",
      head + "\"a\"=-\r\n",
      head + "\"a\"=dword:123456789\r\n",
      head + "\"a\"=dword:xyz\r\n",
      head + "\"a\"=hex:1,2,zz\r\n",
      head + "\"a\"=hex:100\r\n",
      head + "\"a\"=hex(2):41,00,42\r\n",     // odd UTF-16 length
      head + "\"a\"=hex(1):00,d8,41,00\r\n",  // lone surrogate
      head + "\"a\"=\"\xF6\"\r\n",            // Latin-1, not UTF-8
      head + "a=\"b\"\r\n",
      head + "\"a\" \"b\"\r\n",
      head + "\\\r\n",
      head + "  \\\r\n\\",
  };
  for (const auto& text : bad) EXPECT_FALSE(fw::ParseRegFile(text).has_value()) << text;
}

}  // namespace
