// A data set (rows of named fields), its fields, and the data source that connects data-bound
// controls to it.
//
// TDataSet is the abstract part: Open/Close, the fields of the open set (Fields, FindField,
// FieldByName), the number of records and the value of one field of one record (a TValue,
// Value.h: null, integer, real, text or blob). TTable (Table.h) is the one kind this framework
// has, a table of an SQLite database.
//
// Fields exist while the set is open: Open makes one TField per column, owned by the set, and
// Close frees them, so a TField* is valid until the next Close. Field names compare without
// regard to the case of A-Z, as the database itself compares column names.
//
// A TDataSource points at one data set (or none) and does not own it. Controls listen to a
// source through a TDataLink: the link hears when the source gets another set, when that set
// opens or closes, and when the source itself goes away. A set that is destroyed first takes
// itself out of every source that points at it.
//
// Errors (EDatabaseError): FieldByName of a name the open set has no field of: "Feld '%s' nicht
// gefunden"; the kinds raise their own from Open.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/db/Value.h"
#include "framework/gui/Component.h"

namespace fw {

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  static EDatabaseError FieldNotFound(std::string_view name);
};

class TDataSet;
class TDataSource;

class TField : public TObject {
 public:
  TField(TDataSet* dataSet, std::string fieldName, int index)
      : FDataSet(dataSet), FFieldName(std::move(fieldName)), FIndex(index) {}

  TDataSet* DataSet() const noexcept { return FDataSet; }
  const std::string& FieldName() const noexcept { return FFieldName; }
  // Position among the set's fields.
  int Index() const noexcept { return FIndex; }

 private:
  TDataSet* FDataSet;
  std::string FFieldName;
  int FIndex;
};

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  bool Active() const noexcept { return FActive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
  // EListError for an index outside 0..FieldCount()-1.
  TField* Fields(int index) const;
  // The field of that name, or nullptr.
  TField* FindField(std::string_view fieldName) const;
  // The field of that name; EDatabaseError when there is none.
  TField* FieldByName(std::string_view fieldName) const;

  // 0 while closed.
  int RecordCount() const { return FActive ? InternalRecordCount() : 0; }
  // The value of field fieldIndex in record recNo (0-based); a null value outside the set.
  // Never raises (but for running out of memory): a view calls it while it paints.
  TValue Value(int recNo, int fieldIndex) const;

 protected:
  // Opens the data and returns the names of its fields, in order; raises when it cannot.
  virtual std::vector<std::string> InternalOpen() = 0;
  virtual void InternalClose() noexcept = 0;
  virtual int InternalRecordCount() const = 0;
  // recNo and fieldIndex are in range; must not raise.
  virtual TValue InternalValue(int recNo, int fieldIndex) const = 0;

  // Every derived destructor calls this first: it closes while the derived part is still alive.
  void CloseBeforeDestruction() noexcept;

 private:
  friend class TDataSource;
  void DataChanged();

  bool FActive = false;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<TDataSource*> FSources;
};

// What a data-bound control hears of its source.
class TDataLink {
 public:
  virtual ~TDataLink() = default;
  // The source has another data set, or its set opened or closed.
  virtual void DataChanged() = 0;
  // The source is being destroyed; the link must drop its pointer to it.
  virtual void SourceGone() = 0;
};

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;

  TDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TDataSet* dataSet);

  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link) noexcept;

 private:
  friend class TDataSet;
  void DataChanged();

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FLinks;
};

}  // namespace fw
