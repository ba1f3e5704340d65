// TCustomComboBox and TComboBox: the items, the selected index and the rules for them, the same
// on every system; the system's combo box shows them (native/NativeComboBox.h).
#include "framework/gui/ComboBox.h"

#include "framework/gui/native/NativeComboBox.h"
#include "framework/gui/native/NativeWindow.h"

namespace fw {

// The items of a combo box. The selected item stays selected while items come or go; once it goes
// (deleted, the list cleared or refilled) nothing is. What an edit field shows afterwards is the
// system's way (TNativeComboList::EditKeepsText).
class TComboBoxStrings : public TStrings {
 public:
  explicit TComboBoxStrings(TCustomComboBox& box) : FBox(box) {}

  int Count() const override { return static_cast<int>(FTexts.size()); }

  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return FTexts[static_cast<std::size_t>(index)];
  }

  void Insert(int index, const std::string& text) override {
    CheckIndex(index, Count() + 1);
    const std::string edit = FBox.List().EditText();
    FTexts.insert(FTexts.begin() + index, text);
    FBox.List().InsertItem(index, text);
    const int selected = FBox.FIndex;
    Select(selected >= index ? selected + 1 : selected, edit, TNativeComboList::lcInserted);
  }

  void Delete(int index) override {
    CheckIndex(index, Count());
    const std::string edit = FBox.List().EditText();
    FTexts.erase(FTexts.begin() + index);
    FBox.List().DeleteItem(index);
    const int selected = FBox.FIndex;
    Select(selected == index  ? -1
           : selected > index ? selected - 1
                              : selected,
           edit, TNativeComboList::lcDeleted);
  }

  void Clear() override { SetTexts({}); }

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    const std::string edit = FBox.List().EditText();
    FTexts = texts;
    FBox.List().ShowItems(FTexts);
    Select(-1, edit, TNativeComboList::lcRefilled);
  }

 private:
  void Select(int index, const std::string& edit, TNativeComboList::TListChange change) {
    const int before = FBox.FIndex;
    FBox.FIndex = index;
    FBox.List().ShowSelection(index);
    if (!HasEdit()) return;
    const std::string shown = FBox.List().EditKeepsText(change, before, index) ? edit
                              : index >= 0 ? FTexts[static_cast<std::size_t>(index)]
                                           : std::string();
    if (FBox.List().EditText() != shown) FBox.List().SetEditText(shown);
  }

  // A box without an edit field shows the selected item's text.
  bool HasEdit() const {
    const auto* combo = dynamic_cast<const TComboBox*>(&FBox);
    return combo && (combo->Style() == csDropDown || combo->Style() == csSimple);
  }

  TCustomComboBox& FBox;
  std::vector<std::string> FTexts;
};

void TCustomComboBox::MakeItems() {
  FList = CreateComboList(*this);
  FItems = std::make_unique<TComboBoxStrings>(*this);
}

TCustomComboBox::~TCustomComboBox() = default;

int TCustomComboBox::ItemIndex() const { return FIndex; }

void TCustomComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= Items().Count()) index = -1;
  FIndex = index;
  FList->ShowSelection(index);
}

int TCustomComboBox::FindStringExact(std::string_view text) const {
  for (int i = 0; i < Items().Count(); ++i)
    if (SameTextIgnoringCase(Items().Strings(i), text)) return i;
  return -1;
}

void ComboBoxEvents::Selected(TCustomComboBox& box, int index) {
  box.FIndex = index >= 0 && index < box.Items().Count() ? index : -1;
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  ShowStyle();
}

std::string TComboBox::Text() const {
  if (HasEdit()) return List().EditText();
  const int i = ItemIndex();
  return i >= 0 ? Items().Strings(i) : std::string();
}

void TComboBox::SetText(const std::string& text) {
  if (HasEdit()) {
    List().SetEditText(text);
    return;
  }
  const int i = FindStringExact(text);
  if (i >= 0) SetItemIndex(i);
}

}  // namespace fw
