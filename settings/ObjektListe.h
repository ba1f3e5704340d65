// TObjektListe: a pointer list that owns the objects its entries point to.
//
// Whatever leaves the list through its own operations is freed, exactly once: DeleteItem frees
// the entry's object and removes the entry, Clear frees every object (the last first) and empties
// the list, and destruction clears. Objects come in as std::unique_ptr (Add, Insert), so a failed
// insertion frees the object instead of losing it.
//
// FreeItem(i) frees entry i's object but keeps the entry, set to nullptr, so that the removal
// that always follows (or a second FreeItem) cannot free it again; an empty entry frees nothing.
//
// New virtual operations, in this order: FreeItem, DeleteItem. A derived list's FreeItem runs for
// every object that Clear and DeleteItem free. An index outside 0..Count()-1 raises the list
// error "Listenindex überschreitet das Maximum (%d)" and leaves the list unchanged.
//
// The base list's Add/Insert/Delete/SetItems of raw pointers stay reachable through a TList&;
// they neither take nor give up ownership, so every entry put in that way must be a TObject the
// list may free, and a pointer removed that way is the caller's again.
#pragma once

#include <memory>

#include "framework/core/Object.h"
#include "framework/core/PointerList.h"

class TObjektListe : public fw::untyped::TList {
 public:
  TObjektListe() = default;
  ~TObjektListe() override;

  void Clear() override;
  virtual void FreeItem(int index);
  virtual void DeleteItem(int index);

  int Add(std::unique_ptr<fw::TObject> item);
  void Insert(int index, std::unique_ptr<fw::TObject> item);
  // The object of entry index (nullptr for an emptied entry); the list keeps it.
  fw::TObject* Objects(int index) const { return static_cast<fw::TObject*>(Items(index)); }
};
