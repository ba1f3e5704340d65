#include "framework/gui/RadioGroup.h"

#include <algorithm>

#include "framework/gui/Application.h"
#include "framework/gui/native/NativeRadioButtons.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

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

// The radio buttons, children of the group box's window, one below the other in item order.
// They are plain radio buttons, checked by the group itself: at most one is, the one it last
// checked.
class Win32RadioButtons : public TNativeRadioButtons {
 public:
  explicit Win32RadioButtons(TRadioGroup& group) : FGroup(group) {}

  void ShowTexts(const std::vector<std::string>& texts, int first) override {
    while (FButtons.size() > texts.size()) {
      if (FButtons.back() == FChecked) FChecked = nullptr;
      DestroyWindow(FButtons.back());
      FButtons.pop_back();
    }
    const std::size_t kept = FButtons.size();
    for (std::size_t i = static_cast<std::size_t>(first); i < kept; ++i)
      SetWindowTextUtf8(FButtons[i], texts[i]);
    if (kept == texts.size()) return;
    const TButtonRows rows = RowsOf(FGroup);
    for (std::size_t i = kept; i < texts.size(); ++i)
      FButtons.push_back(MakeButton(FGroup, rows, texts[i], i));
  }
  int Count() const override { return static_cast<int>(FButtons.size()); }
  int Checked() const override {
    auto it = std::find(FButtons.begin(), FButtons.end(), FChecked);
    return FChecked && it != FButtons.end() ? static_cast<int>(it - FButtons.begin()) : -1;
  }
  void Check(int index) override {
    HWND now = index >= 0 ? FButtons[static_cast<std::size_t>(index)] : nullptr;
    if (now == FChecked) return;
    if (FChecked) SendMessageW(FChecked, BM_SETCHECK, BST_UNCHECKED, 0);
    if (now) SendMessageW(now, BM_SETCHECK, BST_CHECKED, 0);
    FChecked = now;
  }

  // Puts every button in its row of the box as it is now, for a box that changed its size.
  void Layout() {
    const TButtonRows rows = RowsOf(FGroup);
    for (std::size_t i = 0; i < FButtons.size(); ++i) rows.Place(FButtons[i], i);
  }
  // The index of a button's window, -1 for another window.
  int IndexOf(HWND button) const {
    auto it = std::find(FButtons.begin(), FButtons.end(), button);
    return it != FButtons.end() ? static_cast<int>(it - FButtons.begin()) : -1;
  }

 private:
  TRadioGroup& FGroup;
  std::vector<HWND> FButtons;
  HWND FChecked = nullptr;
};

}  // namespace

std::unique_ptr<TNativeRadioButtons> CreateRadioButtons(TRadioGroup& group) {
  return std::make_unique<Win32RadioButtons>(group);
}

TRadioGroup::TRadioGroup(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS)) {
  MakeItems();
  // A click on a button checks it (and only it).
  Widget().OnMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    auto& buttons = static_cast<Win32RadioButtons&>(*FButtons);
    if (msg == WM_SIZE) {
      buttons.Layout();
      return false;
    }
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    const int index = buttons.IndexOf(reinterpret_cast<HWND>(lParam));
    if (index < 0) return false;
    buttons.Check(index);
    result = 0;
    return true;
  };
}

}  // namespace fw
