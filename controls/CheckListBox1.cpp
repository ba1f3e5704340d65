#include "controls/CheckListBox1.h"

#include <algorithm>

namespace {
constexpr int kValueBits = 32;
}

int32_t TCheckListBox1::Value() const {
  const int n = std::min(Items().Count(), kValueBits);
  uint32_t bits = 0;
  for (int i = 0; i < n; ++i)
    if (Checked(i)) bits |= uint32_t{1} << i;
  return static_cast<int32_t>(bits);
}

void TCheckListBox1::SetValue(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  const int n = std::min(Items().Count(), kValueBits);
  for (int i = 0; i < n; ++i) SetChecked(i, ((bits >> i) & 1u) != 0);
}
