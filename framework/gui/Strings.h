// TStrings: an ordered list of texts, indexed from 0, as combo boxes and radio groups show them
// (their Items). TStringList keeps its texts itself; a control's Items is a TStrings whose texts
// live in the control's widget, so every change shows on screen at once.
//
// Texts are UTF-8 and compared exactly. An index outside 0..Count()-1 (Count() for Insert) raises
// EListError ("Listenindex überschreitet das Maximum (%d)") and changes nothing.
#pragma once

#include <string>
#include <vector>

namespace fw {

class TStrings {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  virtual std::string Strings(int index) const = 0;
  virtual void Insert(int index, const std::string& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  // Appends a text; returns its index.
  int Add(const std::string& text);
  // Replaces every text with those of source (or of texts), in one change.
  void Assign(const TStrings& source);
  void Assign(const std::vector<std::string>& texts);
  // The index of the first text equal to text, or -1.
  int IndexOf(const std::string& text) const;
  std::vector<std::string> Texts() const;

 protected:
  // Replaces the whole list; a widget-backed list rebuilds its widget once here.
  virtual void SetTexts(const std::vector<std::string>& texts);
  // Raises EListError unless 0 <= index < limit.
  static void CheckIndex(int index, int limit);
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(std::vector<std::string> texts) : FTexts(std::move(texts)) {}

  int Count() const override { return static_cast<int>(FTexts.size()); }
  std::string Strings(int index) const override;
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override { FTexts.clear(); }

 private:
  std::vector<std::string> FTexts;
};

}  // namespace fw
