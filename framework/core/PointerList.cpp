#include "framework/core/PointerList.h"

#include <algorithm>
#include <string>

#include "framework/core/Errors.h"

namespace fw::untyped {

TList::TList() = default;
TList::~TList() = default;

void TList::Grow() {
  int delta = FCapacity > 64 ? FCapacity / 4 : FCapacity > 8 ? 16 : 4;
  if (FCapacity < MaxListSize && delta > MaxListSize - FCapacity) delta = MaxListSize - FCapacity;
  SetCapacity(FCapacity + delta);
}

void TList::Notify(void*, TListNotification) {}

void TList::Clear() {
  // Entry by entry, the last first, so that a derived Notify sees every pointer that goes.
  while (FCount > 0) Delete(FCount - 1);
  SetCapacity(0);
}

namespace {

std::string ListText(const char* format, long long data) {
  std::string text = format;
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(data));
  return text;
}

}  // namespace

void TList::Error(const char* format, long long data) { throw EListError(ListText(format, data)); }

void TList::Fail(const char* format, long long data) {
  Error(format, data);
  // An override that returned must not let the operation go on.
  throw EListError(ListText(format, data));
}

void TList::CheckIndex(int index) {
  if (index < 0 || index >= FCount) Fail(SListIndexError, index);
}

void TList::SetCapacity(int capacity) {
  if (capacity < FCount || capacity > MaxListSize) Fail(SListCapacityError, capacity);
  if (capacity == FCapacity) return;
  std::unique_ptr<void*[]> list;
  if (capacity > 0) {
    list = std::make_unique<void*[]>(static_cast<std::size_t>(capacity));
    std::copy(FList.get(), FList.get() + FCount, list.get());
  }
  FList = std::move(list);
  FCapacity = capacity;
}

void* TList::Items(int index) const {
  // Error is not const: a const list still raises through it.
  if (index < 0 || index >= FCount) const_cast<TList*>(this)->Fail(SListIndexError, index);
  return FList[index];
}

void TList::SetItems(int index, void* item) {
  CheckIndex(index);
  void* old = FList[index];
  if (old == item) return;
  FList[index] = item;
  if (old) Notify(old, lnDeleted);
  if (item) Notify(item, lnAdded);
}

int TList::Add(void* item) {
  Insert(FCount, item);
  return FCount - 1;
}

void TList::Insert(int index, void* item) {
  if (index < 0 || index > FCount) Fail(SListIndexError, index);
  if (FCount == FCapacity) Grow();
  // A Grow override that made no room is not allowed to cost an entry.
  if (FCount == FCapacity) SetCapacity(FCount + 1);
  std::copy_backward(FList.get() + index, FList.get() + FCount, FList.get() + FCount + 1);
  FList[index] = item;
  ++FCount;
  if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
  CheckIndex(index);
  void* old = FList[index];
  std::copy(FList.get() + index + 1, FList.get() + FCount, FList.get() + index);
  --FCount;
  if (old) Notify(old, lnDeleted);
}

}  // namespace fw::untyped
