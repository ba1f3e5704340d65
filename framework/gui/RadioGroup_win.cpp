#include "framework/gui/RadioGroup.h"

#include <algorithm>

#include "framework/gui/Application.h"
#include "framework/gui/Win32Access.h"

namespace fw {

// The texts of a radio group; every change rebuilds the buttons, which are few.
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
    Rebuild();
  }
  void Delete(int index) override {
    CheckIndex(index, Count());
    FTexts.erase(FTexts.begin() + index);
    Rebuild();
  }
  void Clear() override { SetTexts({}); }

  // Makes the buttons anew, one per text, one below the other in the box as it is now; the
  // selected index stays as far as the new list reaches.
  void Rebuild();

 protected:
  void SetTexts(const std::vector<std::string>& texts) override {
    FTexts = texts;
    Rebuild();
  }

 private:
  TRadioGroup& FGroup;
  std::vector<std::string> FTexts;
};

// The radio buttons, children of the group box's window, one below the other. They are plain
// radio buttons, checked by the group itself: at most one is.
class TRadioGroup::TButtons {
 public:
  std::vector<HWND> Buttons;

  int Checked() const {
    for (std::size_t i = 0; i < Buttons.size(); ++i)
      if (SendMessageW(Buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
  }
  void Check(int index) {
    for (std::size_t i = 0; i < Buttons.size(); ++i)
      SendMessageW(Buttons[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

void TRadioGroupStrings::Rebuild() {
  TRadioGroup& group = FGroup;
  const std::vector<std::string>& texts = FTexts;
  const int selected = group.ItemIndex();
  HWND box = HandleOf(group);
  for (HWND b : group.FButtons->Buttons) DestroyWindow(b);
  group.FButtons->Buttons.clear();
  RECT r;
  GetClientRect(box, &r);
  HFONT font = ControlFont(group);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  const int line = tm.tmHeight + 6;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::wstring text = ToWide(texts[i]);
    HWND b = CreateWindowExW(0, L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | WS_TABSTOP, 8,
                             tm.tmHeight + 4 + static_cast<int>(i) * line, std::max(0L, r.right - 16), line, box,
                             nullptr, ModuleInstance(), nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    group.FButtons->Buttons.push_back(b);
  }
  group.SetItemIndex(selected);
}


TRadioGroup::TRadioGroup(TComponent* owner)
    : TControl(owner, CreateNativeChild(L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS)) {
  FButtons = std::make_unique<TButtons>();
  FItems = std::make_unique<TRadioGroupStrings>(*this);
  // A click on a button checks it (and only it).
  Widget().OnMessage = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_SIZE) {
      static_cast<TRadioGroupStrings&>(*FItems).Rebuild();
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
void TRadioGroup::SetCaption(const std::string& caption) { SetWindowTextUtf8(HandleOf(*this), caption); }

int TRadioGroup::ItemIndex() const { return FButtons->Checked(); }

void TRadioGroup::SetItemIndex(int index) {
  const int count = static_cast<int>(FButtons->Buttons.size());
  FButtons->Check(std::clamp(index, -1, count - 1));
}

}  // namespace fw
