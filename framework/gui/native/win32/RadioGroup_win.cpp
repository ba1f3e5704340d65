#include "framework/gui/RadioGroup.h"

#include <algorithm>

#include "framework/gui/Application.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

// The texts of a radio group. Adding or removing an item makes or frees that one button and moves
// the ones below it, so that a list built item by item costs one button an item.
class TRadioGroupStrings : public TStrings {
 public:
  explicit TRadioGroupStrings(TRadioGroup& group) : FGroup(group) {}

  int Count() const override { return static_cast<int>(FTexts.size()); }
  std::string Strings(int index) const override {
    CheckIndex(index, Count());
    return FTexts[static_cast<std::size_t>(index)];
  }
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override { SetTexts({}); }

  // Puts every button in its row of the box as it is now, for a box that changed its size.
  void Layout();

 protected:
  void SetTexts(const std::vector<std::string>& texts) override;

 private:
  TRadioGroup& FGroup;
  std::vector<std::string> FTexts;
};

// The radio buttons, children of the group box's window, one below the other. They are plain
// radio buttons, checked by the group itself: at most one is, the one it last checked.
class TRadioGroup::TButtons {
 public:
  std::vector<HWND> Buttons;
  HWND CheckedButton = nullptr;

  int Checked() const {
    auto it = std::find(Buttons.begin(), Buttons.end(), CheckedButton);
    return CheckedButton && it != Buttons.end() ? static_cast<int>(it - Buttons.begin()) : -1;
  }
  void Check(int index) {
    const int count = static_cast<int>(Buttons.size());
    HWND now = index >= 0 && index < count ? Buttons[static_cast<std::size_t>(index)] : nullptr;
    if (now == CheckedButton) return;
    if (CheckedButton) SendMessageW(CheckedButton, BM_SETCHECK, BST_UNCHECKED, 0);
    if (now) SendMessageW(now, BM_SETCHECK, BST_CHECKED, 0);
    CheckedButton = now;
  }
};

namespace {

// Where the buttons of a group go: below its caption, one text line and a margin each.
struct TButtonRows {
  int First = 0, Line = 0, Width = 0;
  HFONT Font = nullptr;

  void Place(HWND button, std::size_t row) const {
    MoveWindow(button, 8, First + static_cast<int>(row) * Line, Width, Line, FALSE);
  }
};

TButtonRows RowsOf(TRadioGroup& group) {
  HWND box = HandleOf(group);
  RECT r;
  GetClientRect(box, &r);
  TButtonRows rows;
  rows.Font = ControlFont(group);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, rows.Font);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  rows.Line = tm.tmHeight + 6;
  rows.First = tm.tmHeight + 4;
  rows.Width = std::max(0, static_cast<int>(r.right) - 16);
  return rows;
}

HWND MakeButton(TRadioGroup& group, const TButtonRows& rows, const std::string& text,
                std::size_t row) {
  std::wstring wide = ToWide(text);
  HWND b = CreateWindowExW(0, L"BUTTON", wide.c_str(),
                           WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | WS_TABSTOP, 8,
                           rows.First + static_cast<int>(row) * rows.Line, rows.Width, rows.Line,
                           HandleOf(group), nullptr, ModuleInstance(), nullptr);
  SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(rows.Font), FALSE);
  return b;
}

}  // namespace

// The selected index stays as far as the changed list reaches; the item under it may change.
void TRadioGroupStrings::Insert(int index, const std::string& text) {
  CheckIndex(index, Count() + 1);
  auto& buttons = FGroup.FButtons->Buttons;
  const int selected = FGroup.FButtons->Checked();
  const TButtonRows rows = RowsOf(FGroup);
  FTexts.insert(FTexts.begin() + index, text);
  buttons.insert(buttons.begin() + index,
                 MakeButton(FGroup, rows, text, static_cast<std::size_t>(index)));
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < buttons.size(); ++i)
    rows.Place(buttons[i], i);
  FGroup.FButtons->Check(selected);
}

void TRadioGroupStrings::Delete(int index) {
  CheckIndex(index, Count());
  auto& group = *FGroup.FButtons;
  const int selected = group.Checked();
  const std::size_t at = static_cast<std::size_t>(index);
  if (group.Buttons[at] == group.CheckedButton) group.CheckedButton = nullptr;
  DestroyWindow(group.Buttons[at]);
  group.Buttons.erase(group.Buttons.begin() + index);
  FTexts.erase(FTexts.begin() + index);
  const TButtonRows rows = RowsOf(FGroup);
  for (std::size_t i = at; i < group.Buttons.size(); ++i) rows.Place(group.Buttons[i], i);
  group.Check(std::min(selected, Count() - 1));
}

void TRadioGroupStrings::SetTexts(const std::vector<std::string>& texts) {
  auto& group = *FGroup.FButtons;
  const int selected = group.Checked();
  for (HWND b : group.Buttons) DestroyWindow(b);
  group.Buttons.clear();
  group.CheckedButton = nullptr;
  FTexts = texts;
  const TButtonRows rows = RowsOf(FGroup);
  for (std::size_t i = 0; i < FTexts.size(); ++i)
    group.Buttons.push_back(MakeButton(FGroup, rows, FTexts[i], i));
  group.Check(std::min(selected, Count() - 1));
}

void TRadioGroupStrings::Layout() {
  const TButtonRows rows = RowsOf(FGroup);
  const auto& buttons = FGroup.FButtons->Buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i) rows.Place(buttons[i], i);
}

TRadioGroup::TRadioGroup(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS)) {
  FButtons = std::make_unique<TButtons>();
  FItems = std::make_unique<TRadioGroupStrings>(*this);
  // A click on a button checks it (and only it).
  Widget().OnMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SIZE) {
      static_cast<TRadioGroupStrings&>(*FItems).Layout();
      return false;
    }
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    auto& b = FButtons->Buttons;
    auto it = std::find(b.begin(), b.end(), reinterpret_cast<HWND>(lParam));
    if (it == b.end()) return false;
    FButtons->Check(static_cast<int>(it - b.begin()));
    result = 0;
    return true;
  };
}

TRadioGroup::~TRadioGroup() { Widget().OnMessage = nullptr; }

std::string TRadioGroup::Caption() const { return WindowText(HandleOf(*this)); }
void TRadioGroup::SetCaption(const std::string& caption) {
  SetWindowTextUtf8(HandleOf(*this), caption);
}

int TRadioGroup::ItemIndex() const { return FButtons->Checked(); }

void TRadioGroup::SetItemIndex(int index) {
  const int count = static_cast<int>(FButtons->Buttons.size());
  FButtons->Check(std::clamp(index, -1, count - 1));
}

}  // namespace fw
