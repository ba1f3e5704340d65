// TCheckListBox1: a check list box whose check marks read and write as one signed 32-bit integer,
// so that a settings store can keep them all in one entry. Bit i (of weight 2^i) stands for item
// i, for items 0 to 31; item 31 is the sign bit. The box keeps nothing of its own: Value is
// computed from the items at each read and applied to the items present at each write.
//
// Items from 32 on are left out of Value: reading ignores them and writing leaves them as they
// are, so a value read and written back restores the marks of items 0 to 31 exactly. Neither
// operation raises or fires OnClickCheck.
#pragma once

#include <cstdint>

#include "framework/gui/CheckListBox.h"

class TCheckListBox1 : public fw::TCheckListBox {
 public:
  explicit TCheckListBox1(fw::TComponent* owner) : fw::TCheckListBox(owner) {}

  // A checked item sets its bit; unchecked and grayed items leave it 0.
  int32_t Value() const;
  // Each item follows its bit through Checked: a 0 bit leaves a grayed item grayed.
  void SetValue(int32_t value);
};
