#include "framework/gui/ComboBox.h"

#include "framework/gui/native/win32/Win32Access.h"

namespace fw {
namespace {

DWORD StyleOf(TComboBoxStyle style) {
  switch (style) {
    case csSimple:
      return CBS_SIMPLE;
    case csDropDownList:
      return CBS_DROPDOWNLIST;
    // Drawn as plain lists: the program draws nothing of its own.
    case csOwnerDrawFixed:
    case csOwnerDrawVariable:
      return CBS_DROPDOWNLIST;
    default:
      return CBS_DROPDOWN;
  }
}

std::unique_ptr<TNativeControl> CreateCombo(TComboBoxStyle style) {
  auto combo =
      CreateNativeChild(L"COMBOBOX", StyleOf(style) | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP);
  // The edit field takes texts of any length, typed ones too.
  SendMessageW(combo->Handle(), CB_LIMITTEXT, 0, 0);
  return combo;
}

// The items of a combo box, kept by the combo box window itself. The system's combo box keeps
// the selected index where it is when items come or go; the framework's keeps the selected item.
class TComboBoxStrings : public TStrings {
 public:
  explicit TComboBoxStrings(const TCustomComboBox& box) : FBox(box) {}

  int Count() const override { return static_cast<int>(Send(CB_GETCOUNT, 0, 0)); }

  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    auto n = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring w(static_cast<std::size_t>(n) + 1, L'\0');
    n = Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return FromWide(w);
  }

  void Insert(int index, const std::string& text) override {
    CheckIndex(index, Count() + 1);
    const int selected = Selected();
    std::wstring w = ToWide(text);
    Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.c_str()));
    if (selected >= 0) Select(selected >= index ? selected + 1 : selected);
  }

  void Delete(int index) override {
    CheckIndex(index, Count());
    const int selected = Selected();
    Send(CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    Select(selected == index ? -1 : selected > index ? selected - 1 : selected);
  }

  void Clear() override {
    // An edit field keeps its text, as it does when the list is refilled.
    std::string text = WindowText(HandleOf(FBox));
    Send(CB_RESETCONTENT, 0, 0);
    if (HasEdit()) SetWindowTextUtf8(HandleOf(FBox), text);
  }

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    Clear();
    for (const std::string& t : texts) {
      std::wstring w = ToWide(t);
      Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    }
  }

 private:
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) const {
    return SendMessageW(HandleOf(FBox), msg, w, l);
  }
  int Selected() const { return static_cast<int>(Send(CB_GETCURSEL, 0, 0)); }
  bool HasEdit() const {
    return (GetWindowLongW(HandleOf(FBox), GWL_STYLE) & 3) != CBS_DROPDOWNLIST;
  }
  void Select(int index) {
    std::string text = WindowText(HandleOf(FBox));
    Send(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index < 0 && HasEdit()) SetWindowTextUtf8(HandleOf(FBox), text);
  }

  const TCustomComboBox& FBox;
};

}  // namespace

TCustomComboBox::TCustomComboBox(TComponent* owner) : TControl(owner, CreateCombo(csDropDown)) {
  FItems = std::make_unique<TComboBoxStrings>(*this);
}

TCustomComboBox::~TCustomComboBox() = default;

int TCustomComboBox::ItemIndex() const {
  return static_cast<int>(SendMessageW(HandleOf(*this), CB_GETCURSEL, 0, 0));
}

void TCustomComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= Items().Count()) index = -1;
  SendMessageW(HandleOf(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TCustomComboBox::FindStringExact(std::string_view text) const {
  // The whole text, letters without regard to case (the system's ordinal case folding).
  std::wstring wanted = ToWide(text);
  for (int i = 0; i < Items().Count(); ++i) {
    std::wstring item = ToWide(Items().Strings(i));
    if (CompareStringOrdinal(item.c_str(), static_cast<int>(item.size()), wanted.c_str(),
                             static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
      return i;
  }
  return -1;
}

TComboBox::TComboBox(TComponent* owner) : TCustomComboBox(owner) {}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style == FStyle) return;
  // A combo box's style is fixed when its window is made: a new window takes over the items, the
  // selection and the text.
  const std::vector<std::string> texts = Items().Texts();
  const int index = ItemIndex();
  const std::string text = Text();
  FStyle = style;
  ReplaceWidget(CreateCombo(style));
  Items().Assign(texts);
  SetItemIndex(index);
  if (style == csDropDown || style == csSimple) SetText(text);
}

std::string TComboBox::Text() const {
  if (FStyle == csDropDown || FStyle == csSimple) return WindowText(HandleOf(*this));
  const int i = ItemIndex();
  return i >= 0 ? Items().Strings(i) : std::string();
}

void TComboBox::SetText(const std::string& text) {
  if (FStyle == csDropDown || FStyle == csSimple) {
    SetWindowTextUtf8(HandleOf(*this), text);
    return;
  }
  const int i = FindStringExact(text);
  if (i >= 0) SetItemIndex(i);
}

}  // namespace fw
