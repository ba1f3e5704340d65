// The Windows side of a combo box: a COMBOBOX window showing the box's items. A combo box's style
// is fixed when its window is made, so another style takes a new window. What the user does to
// the box reaches its parent as a notification (CBN_*, handed to the box's OnParentNotify); after
// each, the box takes the selection the list then shows.
#include "framework/gui/ComboBox.h"

#include "framework/gui/native/NativeComboBox.h"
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

// The list of the box's current window (a new style brings a new one).
class Win32ComboList : public TNativeComboList {
 public:
  explicit Win32ComboList(TCustomComboBox& box) : FBox(box) {}

  void ShowItems(const std::vector<std::string>& texts) override {
    Send(CB_RESETCONTENT, 0, 0);
    for (const std::string& t : texts) {
      std::wstring w = ToWide(t);
      Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    }
  }
  void InsertItem(int index, const std::string& text) override {
    std::wstring w = ToWide(text);
    Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.c_str()));
  }
  void DeleteItem(int index) override { Send(CB_DELETESTRING, static_cast<WPARAM>(index), 0); }
  void ShowSelection(int index) override { Send(CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
  std::string EditText() const override { return WindowText(HandleOf(FBox)); }
  void SetEditText(std::string_view text) override { SetWindowTextUtf8(HandleOf(FBox), text); }
  // The system's box shows the selected item's text after a change of the list; with none
  // selected the edit field keeps its text.
  bool EditKeepsText(TListChange, int, int selectedAfter) const override {
    return selectedAfter < 0;
  }

 private:
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) const {
    return SendMessageW(HandleOf(FBox), msg, w, l);
  }

  TCustomComboBox& FBox;
};

}  // namespace

// The box takes the list's selection after whatever the user did (a choice in the list, a text
// typed into the edit field that the list then points at).
void WatchComboBox(TCustomComboBox& box) {
  box.Widget().OnParentNotify = [&box](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
    HWND combo = HandleOf(box);
    if (msg != WM_COMMAND || reinterpret_cast<HWND>(lParam) != combo) return false;
    switch (HIWORD(wParam)) {
      case CBN_SELCHANGE:
      case CBN_SELENDOK:
      case CBN_CLOSEUP:
      case CBN_EDITCHANGE:
        ComboBoxEvents::Selected(box, static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
        break;
      default:
        break;
    }
    return false;
  };
}

std::unique_ptr<TNativeComboList> CreateComboList(TCustomComboBox& box) {
  WatchComboBox(box);
  return std::make_unique<Win32ComboList>(box);
}

// The whole text, letters without regard to case (the system's ordinal case folding).
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  const std::wstring wa = ToWide(a), wb = ToWide(b);
  return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TControl(owner, CreateCombo(csDropDown)) {
  MakeItems();
}

TComboBox::TComboBox(TComponent* owner) : TCustomComboBox(owner) {}

// The new window takes over the items, the selection and the text.
// (A drop-down list's window text is its selected item's.)
void TComboBox::ShowStyle() {
  const int index = ItemIndex();
  const std::string text = List().EditText();
  ReplaceWidget(CreateCombo(FStyle));
  WatchComboBox(*this);
  List().ShowItems(Items().Texts());
  SetItemIndex(index);
  if (HasEdit()) List().SetEditText(text);
}

}  // namespace fw
