// The framework's ordered list: index from 0, element count, append, range-checked access by
// index, and a clear that a derived list may replace (an owning list frees its items there).
//
// Elements are held by value in one contiguous block, so a list of small records costs no heap
// allocation per element. Every indexed access tests 0 <= index < Count() first and raises
// EListError with the index asked for.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/Errors.h"

namespace fw {

// An allocator whose elements made without a value are default-initialised rather than
// value-initialised: for a trivial type, growing a list to a size leaves the new memory
// untouched, so that whoever fills an element is the first to touch its page.
template <class T>
struct TDefaultInitAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = TDefaultInitAllocator<U>;
  };
  TDefaultInitAllocator() = default;
  template <class U>
  TDefaultInitAllocator(const TDefaultInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T, class Alloc = std::allocator<T>>
class TList {
 public:
  TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  virtual ~TList() = default;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }

  // Appends an item; returns its index.
  int Add(T item) {
    FItems.push_back(std::move(item));
    return Count() - 1;
  }

  T& Items(int index) {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)];
  }
  const T& Items(int index) const {
    CheckIndex(index);
    return FItems[static_cast<std::size_t>(index)];
  }

  // Discards every item.
  virtual void Clear() { FItems.clear(); }

  // Raises EListError unless 0 <= index < Count().
  void CheckIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= FItems.size())
      throw EListError::IndexOutOfBounds(index);
  }

 protected:
  // Room for at least n items without reallocation.
  void Reserve(std::size_t n) { FItems.reserve(n); }
  void Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
  }
  std::vector<T, Alloc>& Storage() noexcept { return FItems; }
  const std::vector<T, Alloc>& Storage() const noexcept { return FItems; }

 private:
  std::vector<T, Alloc> FItems;
};

}  // namespace fw
