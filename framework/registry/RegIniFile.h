// TRegIniFile: the ini-style view of the current user's registry that the settings stores are
// built on. Sections are keys, values are typed: texts, integers and flags are stored as REG_SZ
// text ("-1", "0"/"1"), floats as REG_BINARY of 8 bytes (an IEEE 754 double, little-endian).
//
// Key paths: one that begins with "\" is taken from the root of the hive (HKEY_CURRENT_USER);
// any other is relative to the open key, or to the root when no key is open. "\" separates nested
// keys; the empty path is the open key itself. Writes create missing keys with their parents;
// reads never create anything and give the default for a missing key or value. Every operation
// goes to the hive; nothing is cached, and no value is ever deleted.
//
// Errors (ERegistryException): a text, integer or flag read of a value whose type is neither
// REG_SZ nor REG_EXPAND_SZ: "Ungültiger Datentyp für '<name>'"; a section key that cannot be
// created: "Erzeugung von Schlüssel <section> misslungen"; a value that cannot be stored:
// "Fehler beim Setzen der Daten für '<name>'"; a float that is missing or longer than 8 bytes:
// "Fehler beim Holen der Daten für '<name>'", one that is not REG_BINARY of 8 bytes:
// "Ungültiger Datentyp für '<name>'". A base key that cannot be created is not an error: the
// wrapper then has no open key.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/registry/Hive.h"

namespace fw {

class TRegIniFile {
 public:
  // Opens (creating it when missing) the base key on the current user's hive.
  explicit TRegIniFile(const std::string& fileName);
  // The same on a hive the caller owns and keeps alive.
  TRegIniFile(THive& hive, const std::string& fileName);
  TRegIniFile(const TRegIniFile&) = delete;
  TRegIniFile& operator=(const TRegIniFile&) = delete;
  virtual ~TRegIniFile();

  // The key path the wrapper was created with.
  const std::string& FileName() const { return FFileName; }
  bool HasCurrentKey() const { return FCurrent.has_value(); }
  // The open key's path from the root, names joined by "\" ("" for the root or no key).
  std::string CurrentPath() const;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& def);
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t def);
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
  bool ReadBool(const std::string& section, const std::string& ident, bool def);
  void WriteBool(const std::string& section, const std::string& ident, bool value);

  // Groups the writes until the matching EndUpdate into one change of the hive, so that the file
  // hive rewrites its file once however many values are written; reads in between see the writes.
  // Updates nest; the outermost EndUpdate stores. When the grouped writes cannot be stored, none
  // of them is, and EndUpdate raises what the first of them would have raised on its own
  // ("Erzeugung von Schlüssel <section> misslungen" when it made its key, else "Fehler beim Setzen
  // der Daten für '<name>'"). A write that is refused at once (a bad name, say) still raises at
  // once. The destructor ends an update left open, storing what was written, without raising.
  void BeginUpdate();
  void EndUpdate();

  // The names of the section key's subkeys, as created; none when it does not exist.
  std::vector<std::string> SubKeyNames(const std::string& section);

  // Makes the named key the open key (creating it first when canCreate); false, with the open
  // key unchanged, when it does not exist or cannot be created.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey();

  // On the open key itself.
  void WriteFloat(const std::string& name, double value);
  double ReadFloat(const std::string& name);

 protected:
  THive& Hive() { return *FHive; }

 private:
  // The key a path names, or nothing when it cannot name one (an empty name inside it).
  std::optional<TKeyPath> Resolve(const std::string& path) const;
  void WriteText(const std::string& section, const std::string& ident, const std::string& text);
  // Inside an update, before the first write is made: what it would raise if its key were made
  // (keyMade) or it were stored alone.
  void NoteFirstWrite(bool keyMade, const std::string& section, const std::string& ident);

  std::unique_ptr<THive> FOwnedHive;
  THive* FHive;
  std::string FFileName;
  std::optional<TKeyPath> FCurrent;
  int FUpdateDepth = 0;
  // What the first write of the open update would have raised, had it been stored on its own.
  std::optional<std::string> FUpdateError;
};

}  // namespace fw
