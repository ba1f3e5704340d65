// TRadioGroup: the texts of a radio group, one button each, and the rules of its selection, the
// same on every system; the buttons themselves are the system's (TNativeRadioButtons).
#include "framework/gui/RadioGroup.h"

#include <algorithm>

#include "framework/gui/native/NativeRadioButtons.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

// The texts of a radio group. A change shows the texts from the first one it moves on: appending
// an item makes one button and leaves the others alone.
class TRadioGroupStrings : public TStrings {
 public:
  explicit TRadioGroupStrings(TRadioGroup& group) : FGroup(group) {}

  int Count() const override { return static_cast<int>(FTexts.size()); }
  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return FTexts[static_cast<std::size_t>(index)];
  }
  void Insert(int index, const std::string& text) override {
    CheckIndex(index, Count() + 1);
    FTexts.insert(FTexts.begin() + index, text);
    Changed(index);
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    FTexts.erase(FTexts.begin() + index);
    Changed(index);
  }
  void Clear() override { SetTexts({}); }

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    FTexts = texts;
    Changed(0);
  }

 private:
  // The selected index stays as far as the new list reaches; the item under it may change.
  void Changed(int first) {
    const int selected = FGroup.ItemIndex();
    FGroup.FButtons->ShowTexts(FTexts, first);
    FGroup.SetItemIndex(selected);
  }

  TRadioGroup& FGroup;
  std::vector<std::string> FTexts;
};

void TRadioGroup::MakeItems() {
  FButtons = CreateRadioButtons(*this);
  FItems = std::make_unique<TRadioGroupStrings>(*this);
}

TRadioGroup::~TRadioGroup() {
  // The box's handler reaches the buttons, which go before the box's window does.
  Native().ReleaseHandlers();
}

int TRadioGroup::ItemIndex() const { return FButtons->Checked(); }

void TRadioGroup::SetItemIndex(int index) {
  FButtons->Check(std::clamp(index, -1, FButtons->Count() - 1));
}

std::string TRadioGroup::Caption() const { return Native().Text(); }

void TRadioGroup::SetCaption(const std::string& caption) { Native().SetText(caption); }

}  // namespace fw
