// A fresh folder per test, removed with everything in it at the end.
#pragma once

#include <string>

class TTempDir {
 public:
  TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir();

  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }
  // Names of the entries in the folder, sorted.
  std::string Listing() const;

 private:
  std::string FPath;
};

// Writes bytes to a file directly (no atomic replacement), for setting up cases.
void WriteRaw(const std::string& path, const std::string& bytes);
// The file's bytes, or "<missing>" when it cannot be read.
std::string ReadRaw(const std::string& path);

// Runs fn in a forked child; returns the message of the fw::Exception fn raised, "" when it
// returned normally, or a text starting with "<" when the child failed otherwise. With
// asNobody the child first drops root rights (uid/gid 65534); a child that cannot do so returns
// "<no setuid>".
std::string RunInChild(void (*fn)(const std::string&), const std::string& arg, bool asNobody,
                       long fileSizeLimit = -1);
