// The framework's growable list of untyped pointers, fw::untyped::TList.
//
// The framework has two lists of the same name: this one, which holds plain pointers and leaves
// what they point to alone, and the typed fw::TList<T> of List.h, which holds records by value
// (the pair list is one). C++ cannot have a class and a class template of one name in one
// namespace, so this one lives in fw::untyped; each keeps the framework's name, and neither
// user has to change for the other.
//
// Entries are indexed from 0 to Count()-1; any pointer, nullptr included, may be an entry. The
// storage holds Capacity() entries and grows through Grow() when an entry is added to a full list.
//
// Four virtual operations, in this order, are the points where a derived list steps in:
//   Grow()        makes room for more entries (by a quarter above 64 entries, 16 above 8, else 4);
//   Notify(p, a)  is called after a non-null pointer p was added (lnAdded) or removed (lnDeleted);
//   Clear()       removes every entry, the last first, and releases the storage;
//   Error(f, d)   raises EListError with the text f, its "%d" replaced by d. An override may
//                 raise something else; if it returns, the list raises EListError itself, so an
//                 operation never goes on with a bad index.
//
// A bad index (outside 0..Count()-1, or 0..Count() for Insert) raises "Listenindex überschreitet
// das Maximum (%d)"; a capacity below Count() or above MaxListSize raises "Listenkapazität
// überschreitet das Maximum (%d)". The list is unchanged after either.
//
// The destructor releases the storage only: a derived list that owns what its entries point to
// frees it in its own destructor (a base destructor cannot reach a derived Clear).
#pragma once

#include <memory>

#include "framework/core/Object.h"

namespace fw::untyped {

enum TListNotification { lnAdded, lnDeleted };

class TList : public TObject {
 public:
  static constexpr int MaxListSize = 134217727;  // keeps the storage's byte size inside 31 bits
  static constexpr const char* SListIndexError = "Listenindex überschreitet das Maximum (%d)";
  static constexpr const char* SListCapacityError =
      "Listenkapazität überschreitet das Maximum (%d)";

  TList();
  ~TList() override;

  virtual void Grow();
  virtual void Notify(void* item, TListNotification action);
  virtual void Clear();
  virtual void Error(const char* format, long long data);

  int Count() const noexcept { return FCount; }
  int Capacity() const noexcept { return FCapacity; }
  void SetCapacity(int capacity);

  void* Items(int index) const;
  // Replaces entry index; the old pointer is notified as deleted, the new one as added.
  void SetItems(int index, void* item);

  // Appends item; returns its index.
  int Add(void* item);
  // Puts item at index (0..Count()); the entries from index on move up by one.
  void Insert(int index, void* item);
  // Removes entry index; the entries after it move down by one.
  void Delete(int index);

 protected:
  // Raises the index error unless 0 <= index < Count().
  void CheckIndex(int index);
  // Sets entry index without notification (index already checked).
  void PutRaw(int index, void* item) noexcept { FList[index] = item; }

 private:
  [[noreturn]] void Fail(const char* format, long long data);

  std::unique_ptr<void*[]> FList;
  int FCount = 0;
  int FCapacity = 0;
};

}  // namespace fw::untyped
