// TRadioGroup: a framed group of radio buttons on the system's own group box, one button per text
// of Items, laid out one below the other in item order. At most one button is checked; ItemIndex is its
// index, -1 when none is.
//
// After Items changed, the same index stays selected as long as it is below the new count; past
// it the last item is selected (-1 once the list is empty). SetItemIndex takes -1 for "none" and
// brings any other index into range the same way: below -1 gives -1, beyond the last item the
// last item. A program's write raises no event of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/gui/Control.h"
#include "framework/gui/Strings.h"

namespace fw {

class TNativeRadioButtons;

class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TComponent* owner);
  ~TRadioGroup() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  TStrings& Items() noexcept { return *FItems; }
  const TStrings& Items() const noexcept { return *FItems; }

  int ItemIndex() const;
  void SetItemIndex(int index);

 private:
  friend class TRadioGroupStrings;
  // Makes the buttons and the items (the system's constructor calls it once the box exists).
  void MakeItems();

  std::unique_ptr<TNativeRadioButtons> FButtons;  // the system's buttons in the box
  std::unique_ptr<TStrings> FItems;
};

}  // namespace fw
