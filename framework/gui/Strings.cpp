#include "framework/gui/Strings.h"

#include "framework/core/Errors.h"

namespace fw {

int TStrings::Add(const std::string& text) {
  int index = Count();
  Insert(index, text);
  return index;
}

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  SetTexts(source.Texts());
}

void TStrings::Assign(const std::vector<std::string>& texts) { SetTexts(texts); }

int TStrings::IndexOf(const std::string& text) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (Strings(i) == text) return i;
  return -1;
}

std::vector<std::string> TStrings::Texts() const {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0, n = Count(); i < n; ++i) out.push_back(Strings(i));
  return out;
}

void TStrings::SetTexts(const std::vector<std::string>& texts) {
  Clear();
  for (const std::string& t : texts) Add(t);
}

void TStrings::CheckIndex(int index, int limit) {
  if (index < 0 || index >= limit) throw EListError::IndexOutOfBounds(index);
}

std::string TStringList::Strings(int index) const {
  CheckIndex(index, Count());
  return FTexts[static_cast<std::size_t>(index)];
}

void TStringList::Insert(int index, const std::string& text) {
  CheckIndex(index, Count() + 1);
  FTexts.insert(FTexts.begin() + index, text);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  FTexts.erase(FTexts.begin() + index);
}

}  // namespace fw
