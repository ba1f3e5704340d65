/*
 * Reads and writes typed registry values by section and name, on top of a THive that does the
 * storing. Resolve turns a section into a full key path, starting from the open key FCurrent;
 * strings, integers and booleans pass through ReadString and WriteText, while floats live directly
 * in the open key. Failed writes throw ERegistryException. A hive that groups an update's writes
 * can report a failure to store them only at its end, so EndUpdate then throws the message noted
 * for the first write.
 */
#include "framework/registry/RegIniFile.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "framework/core/Errors.h"
#include "framework/registry/Hive.h"

namespace fw {
namespace {

// These helpers return the exception instead of throwing it, so that NoteFirstWrite can keep just
// its message.
ERegistryException InvalidType(const std::string& name) {
  return ERegistryException("Ungültiger Datentyp für '" + name + "'");
}
ERegistryException CannotCreateKey(const std::string& section) {
  return ERegistryException("Erzeugung von Schlüssel " + section + " misslungen");
}
ERegistryException CannotSet(const std::string& name) {
  return ERegistryException("Fehler beim Setzen der Daten für '" + name + "'");
}
ERegistryException CannotGet(const std::string& name) {
  return ERegistryException("Fehler beim Holen der Daten für '" + name + "'");
}

// A decimal integer with an optional sign, the whole text and nothing else, within 32 bits.
std::optional<int32_t> ParseDecimal(std::string_view s) {
  // from_chars takes a minus sign but no plus, so the plus is removed by hand. The digit check
  // after it refuses +-5, which would otherwise read as -5.
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  if (s.empty() || (plus && (s.front() < '0' || s.front() > '9'))) return std::nullopt;
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// A failed OpenKey does not throw here; with no key open, sections resolve from the root and the
// float methods throw.
TRegIniFile::TRegIniFile(const std::string& fileName)
    : FOwnedHive(CurrentUserHive()), FHive(FOwnedHive.get()), FFileName(fileName) {
  OpenKey(fileName, true);
}

// The caller keeps ownership of hive, which must outlive this object because the destructor may
// still end an update on it.
TRegIniFile::TRegIniFile(THive& hive, const std::string& fileName)
    : FHive(&hive), FFileName(fileName) {
  OpenKey(fileName, true);
}

TRegIniFile::~TRegIniFile() {
  // One EndUpdate is enough at any depth, since BeginUpdate passes only the outermost level on to
  // the hive.
  if (FUpdateDepth > 0) {
    FUpdateDepth = 1;
    FHive->EndUpdate();  // what was written is kept; a destructor has no one to tell of a failure
  }
  CloseKey();
}

void TRegIniFile::BeginUpdate() {
  if (FUpdateDepth++ == 0) {
    FUpdateError.reset();
    FHive->BeginUpdate();
  }
}

void TRegIniFile::EndUpdate() {
  if (FUpdateDepth == 0 || --FUpdateDepth > 0) return;
  // The message is taken out and cleared before the hive is called, so a throw below leaves
  // nothing behind. The reset is needed because a moved-from optional still counts as holding a
  // value.
  const std::optional<std::string> error = std::move(FUpdateError);
  FUpdateError.reset();
  // Keys made by OpenKey alone are no error when they cannot be made, there as here.
  if (!FHive->EndUpdate() && error) throw ERegistryException(*error);
}

// Keeps the error that the first write of an update would have raised on its own: about the key if
// that write had to create it, otherwise about the value. Outside an update, writes report their
// own failures at once.
void TRegIniFile::NoteFirstWrite(bool keyMade, const std::string& section,
                                 const std::string& ident) {
  if (FUpdateDepth == 0 || FUpdateError) return;
  FUpdateError = (keyMade ? CannotCreateKey(section) : CannotSet(ident)).Message();
}

std::string TRegIniFile::CurrentPath() const {
  std::string path;
  if (!FCurrent) return path;
  for (const auto& name : *FCurrent) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
}

std::optional<TKeyPath> TRegIniFile::Resolve(const std::string& path) const {
  std::string_view rest = path;
  TKeyPath key;
  if (!rest.empty() && rest.front() == '\\')
    rest.remove_prefix(1);
  else if (FCurrent)
    key = *FCurrent;
  if (rest.empty()) return key;
  for (;;) {
    const size_t sep = rest.find('\\');
    const std::string_view name = rest.substr(0, sep);
    if (name.empty()) return std::nullopt;
    key.emplace_back(name);
    if (sep == std::string_view::npos) return key;
    rest.remove_prefix(sep + 1);
  }
}

// FCurrent changes only on success, so after a failure the key opened before stays open.
bool TRegIniFile::OpenKey(const std::string& key, bool canCreate) {
  auto path = Resolve(key);
  if (!path) return false;
  if (!(canCreate ? FHive->CreateKey(*path) : FHive->KeyExists(*path))) return false;
  FCurrent = std::move(path);
  return true;
}

void TRegIniFile::CloseKey() { FCurrent.reset(); }

std::vector<std::string> TRegIniFile::SubKeyNames(const std::string& section) {
  const auto key = Resolve(section);
  return key ? FHive->SubKeyNames(*key) : std::vector<std::string>();
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& def) {
  const auto key = Resolve(section);
  if (!key) return def;
  const auto value = FHive->QueryValue(*key, ident);
  if (!value) return def;
  if (value->Type != TRegType::Sz && value->Type != TRegType::ExpandSz) throw InvalidType(ident);
  // The text ends at its terminating NUL, as a C string would.
  return value->Data.substr(0, value->Data.find('\0'));
}

void TRegIniFile::WriteText(const std::string& section, const std::string& ident,
                            const std::string& text) {
  const auto key = Resolve(section);
  if (!key) throw CannotCreateKey(section);
  // This must be asked before CreateKey, after which the key exists either way. The first two
  // conditions spare the lookup when NoteFirstWrite would ignore the answer.
  const bool keyMade = FUpdateDepth > 0 && !FUpdateError && !FHive->KeyExists(*key);
  if (!FHive->CreateKey(*key)) throw CannotCreateKey(section);
  std::string data = text;
  // Text values carry their terminating NUL in Data; the file format's quoted form depends on it.
  data.push_back('\0');
  if (!FHive->SetValue(*key, ident, TRegValue{TRegType::Sz, std::move(data)}))
    throw CannotSet(ident);
  NoteFirstWrite(keyMade, section, ident);
}

void TRegIniFile::WriteString(const std::string& section, const std::string& ident,
                              const std::string& value) {
  WriteText(section, ident, value);
}

// A missing value reads as the empty text, which ParseDecimal refuses, so it gives def just as
// malformed text does. A value that is not text still throws from ReadString.
int32_t TRegIniFile::ReadInteger(const std::string& section, const std::string& ident,
                                 int32_t def) {
  const std::string text = ReadString(section, ident, "");
  return ParseDecimal(text).value_or(def);
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& ident,
                               int32_t value) {
  WriteText(section, ident, std::to_string(value));
}

// Any number but 0 is true, so 2 and -1 are as well; a word such as true is no number and gives
// def.
bool TRegIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteText(section, ident, value ? "1" : "0");
}

void TRegIniFile::WriteFloat(const std::string& name, double value) {
  static_assert(sizeof(double) == 8);
  uint64_t bits = std::bit_cast<uint64_t>(value);
  std::string data(8, '\0');
  // Stores the lowest byte first whatever the machine's byte order: 1.0 is 0x3FF0000000000000 and
  // becomes 00 00 00 00 00 00 F0 3F.
  for (int i = 0; i < 8; ++i) data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  if (!FCurrent || !FHive->SetValue(*FCurrent, name, TRegValue{TRegType::Binary, std::move(data)}))
    throw CannotSet(name);
  NoteFirstWrite(false, std::string(), name);
}

double TRegIniFile::ReadFloat(const std::string& name) {
  const auto value = FCurrent ? FHive->QueryValue(*FCurrent, name) : std::nullopt;
  // The size is checked before the type, which decides the error: more than 8 bytes of any type
  // gives CannotGet, while a 4-byte Dword gives InvalidType. There is no default to fall back on.
  if (!value || value->Data.size() > 8) throw CannotGet(name);
  if (value->Type != TRegType::Binary || value->Data.size() != 8) throw InvalidType(name);
  uint64_t bits = 0;
  // Goes from the highest byte down, the reverse of WriteFloat.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(value->Data[i]);
  return std::bit_cast<double>(bits);
}

}  // namespace fw
