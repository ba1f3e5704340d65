// Writes a sample of every kind of value into the current user's hive, or lists what a key holds,
// in the same form on Linux (the hive file) and on Windows (the registry), so that a script can
// carry a hive across with the registry editor and compare both sides.
//
//   hive_tool write-sample <key>   key below HKEY_CURRENT_USER, "\"-separated
//   hive_tool dump <key>           one line per key and per value below it, sorted
//
// A value's line is "<key>|<name>|<type>|<data as hex>"; texts are the hive's UTF-8 bytes.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "framework/core/ProgramArgs.h"
#include "framework/registry/RegIniFile.h"
#ifdef _WIN32
#include "framework/registry/Win32Hive.h"
using TCurrentUserHive = fw::TWin32Hive;
#else
#include "framework/registry/FileHive.h"
#endif

namespace {

using fw::TKeyPath;
using fw::TRegType;
using fw::TRegValue;

TKeyPath Split(const std::string& key) {
  TKeyPath path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = key.find('\\', start);
    path.push_back(key.substr(start, sep - start));
    if (sep == std::string::npos) return path;
    start = sep + 1;
  }
}

std::string Joined(const TKeyPath& key) {
  std::string out;
  for (const auto& name : key) out += (out.empty() ? "" : "\\") + name;
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

void Dump(fw::THive& hive, const TKeyPath& key, std::vector<std::string>& lines) {
  lines.push_back(Joined(key));
  for (const auto& name : hive.ValueNames(key)) {
    const auto value = hive.QueryValue(key, name);
    if (!value) continue;
    lines.push_back(Joined(key) + "|" + name + "|" +
                    std::to_string(static_cast<uint32_t>(value->Type)) + "|" + Hex(value->Data));
  }
  for (const auto& sub : hive.SubKeyNames(key)) {
    TKeyPath child = key;
    child.push_back(sub);
    Dump(hive, child, lines);
  }
}

bool WriteSample(fw::THive& hive, const std::string& key) {
  // What the program itself stores, through the registry wrapper.
  fw::TRegIniFile reg(hive, "\\" + key + "\\Nimo-Programme\\Pelko_DXF");
  reg.WriteInteger("Pelko_DXF_Main", "Width", 415);
  reg.WriteInteger("Pelko_DXF_Main", "Left", -8);
  reg.WriteBool("Pelko_DXF_Main", "Visible", true);
  reg.WriteString("Pelko_DXF_Main", "Pfad", "C:\\Zeichnungen\\Größe \"neu\" €.dxf");
  reg.WriteString("Pelko_DXF_Main", "", "Standard");
  if (!reg.OpenKey("Pelko_DXF_Main\\Pelko_DXF_Main.Grid1", true)) return false;
  reg.WriteFloat("Breite", 45281.75);
  reg.WriteFloat("Minus", -0.0);
  // The other kinds the hive carries, straight through the hive. Not here: a text with a NUL or a
  // line break inside, which the registry editor's export cuts at the NUL or writes as "\n".
  const TKeyPath other = Split(key + "\\Übersicht 日本");
  const TKeyPath empty = Split(key + "\\Leer");
  const std::pair<std::string, TRegValue> values[] = {
      {"expand", {TRegType::ExpandSz, std::string("%TEMP%\\x\0", 9)}},
      {"multi", {TRegType::MultiSz, std::string("eins\0zwei\0\0", 11)}},
      {"dword", {TRegType::Dword, std::string("\x2a\0\0\0", 4)}},
      {"qword", {TRegType::Qword, std::string("\1\2\3\4\5\6\7\x08", 8)}},
      {"binary", {TRegType::Binary, std::string("\xff\0\xfe", 3)}},
      {"own type", {static_cast<TRegType>(0x1234), "raw"}},
      {"Größe", {TRegType::Sz, std::string("ja\0", 3)}},
  };
  if (!hive.CreateKey(other) || !hive.CreateKey(empty)) return false;
  for (const auto& [name, value] : values)
    if (!hive.SetValue(other, name, value)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = fw::ProgramArguments(argc, argv);
  if (args.size() != 3) {
    std::cerr << "usage: hive_tool write-sample|dump <key>\n";
    return 2;
  }
#ifdef _WIN32
  TCurrentUserHive hive;
#else
  fw::TFileHive hive(fw::TFileHive::DefaultPath());
#endif
  if (args[1] == "write-sample") return WriteSample(hive, args[2]) ? 0 : 1;
  if (args[1] != "dump") return 2;
  std::vector<std::string> lines;
  if (!hive.KeyExists(Split(args[2]))) return 1;
  Dump(hive, Split(args[2]), lines);
  std::sort(lines.begin(), lines.end());
  for (const auto& line : lines) std::cout << line << "\n";
  return 0;
}
