#include "framework/db/DataSet.h"

#include <algorithm>

namespace fw {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

EDatabaseError EDatabaseError::FieldNotFound(std::string_view name) {
  std::string msg = "Feld '";
  msg.append(name);
  msg += "' nicht gefunden";
  return EDatabaseError(std::move(msg));
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // The derived part has closed its data already (CloseBeforeDestruction); the fields go here.
  FActive = false;
  FFields.clear();
  while (!FSources.empty()) FSources.back()->SetDataSet(nullptr);
}

void TDataSet::CloseBeforeDestruction() noexcept {
  if (!FActive) return;
  FActive = false;
  InternalClose();
  FFields.clear();
  DataChanged();
}

void TDataSet::SetActive(bool active) {
  if (active == FActive) return;
  if (active) {
    std::vector<std::string> names = InternalOpen();
    for (std::size_t i = 0; i < names.size(); ++i)
      FFields.push_back(std::make_unique<TField>(this, std::move(names[i]), static_cast<int>(i)));
    FActive = true;
  } else {
    FActive = false;
    InternalClose();
    FFields.clear();
  }
  DataChanged();
}

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) throw EListError::IndexOutOfBounds(index);
  return FFields[static_cast<std::size_t>(index)].get();
}

TField* TDataSet::FindField(std::string_view fieldName) const {
  for (const auto& f : FFields)
    if (SameName(f->FieldName(), fieldName)) return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(std::string_view fieldName) const {
  TField* f = FindField(fieldName);
  if (!f) throw EDatabaseError::FieldNotFound(fieldName);
  return f;
}

TValue TDataSet::Value(int recNo, int fieldIndex) const {
  if (!FActive || recNo < 0 || recNo >= InternalRecordCount() || fieldIndex < 0 ||
      fieldIndex >= FieldCount())
    return {};
  return InternalValue(recNo, fieldIndex);
}

void TDataSet::DataChanged() {
  // A listener may change the list (a grid that lets go of its source).
  const std::vector<TDataSource*> sources = FSources;
  for (TDataSource* s : sources) s->DataChanged();
}

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  const std::vector<TDataLink*> links = FLinks;
  FLinks.clear();
  for (TDataLink* l : links) l->SourceGone();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  if (FDataSet) {
    auto& s = FDataSet->FSources;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  FDataSet = dataSet;
  if (FDataSet) FDataSet->FSources.push_back(this);
  DataChanged();
}

void TDataSource::AddLink(TDataLink* link) {
  if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) FLinks.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) noexcept {
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), link), FLinks.end());
}

void TDataSource::DataChanged() {
  const std::vector<TDataLink*> links = FLinks;
  for (TDataLink* l : links) l->DataChanged();
}

}  // namespace fw
