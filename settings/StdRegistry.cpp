#include "settings/StdRegistry.h"

#include <cstdint>

#include "controls/CheckListBox1.h"
#include "framework/gui/Application.h"
#include "framework/gui/CheckBox.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/DriveComboBox.h"
#include "framework/gui/Edit.h"
#include "framework/gui/Form.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/RadioGroup.h"
#include "framework/gui/Strings.h"

namespace {

constexpr int kTagKeepBounds = 256;
constexpr int kTagKeepComboBox = 1;

// A control's value name: the form's name, ".", the control's name and the value's own suffix.
std::string ValueName(const std::string& P, const fw::TComponent& c, const char* suffix) {
  return P + "." + c.Name() + suffix;
}

// "#0", "#1", ... for the items of a stored list.
std::string ItemName(int index) {
  std::string name = "#";
  name += std::to_string(index);
  return name;
}

// Window states other than the three the framework knows restore as the normal state.
fw::TWindowState ToWindowState(int32_t value) {
  return value == fw::wsMinimized || value == fw::wsMaximized ? static_cast<fw::TWindowState>(value)
                                                              : fw::wsNormal;
}

}  // namespace

TStdRegistry::TStdRegistry(const std::string& keyPath) : TRegIniFile(keyPath) {}

TStdRegistry::TStdRegistry(fw::THive& hive, const std::string& keyPath)
    : TRegIniFile(hive, keyPath) {}

void TStdRegistry::ReadForm(fw::TForm& form, const std::string& Sec) {
  ReadFormWindow(form, Sec);
  const std::string P = form.Name();
  const int count = form.ComponentCount();
  for (int i = 0; i < count; ++i) {
    try {
      ReadComponent(*form.Components(i), Sec, P);
    } catch (...) {
      // A component that cannot be restored keeps what it has; the others are still restored.
    }
  }
}

// One change of the hive for the whole save: the file hive rewrites its file once, not once per
// value. What was written before an error is stored all the same, as value by value it would be.
void TStdRegistry::WriteForm(fw::TForm& form, const std::string& Sec) {
  BeginUpdate();
  try {
    WriteFormWindow(form, Sec);
    const std::string P = form.Name();
    const int count = form.ComponentCount();
    for (int i = 0; i < count; ++i) WriteComponent(*form.Components(i), Sec, P);
  } catch (...) {
    try {
      EndUpdate();
    } catch (...) {
      // The first error is the one the caller hears of.
    }
    throw;
  }
  EndUpdate();
}

// Every kind the component is an instance of, in this order; bounds first, so that a control has
// its size before its content is restored.
void TStdRegistry::ReadComponent(fw::TComponent& c, const std::string& Sec, const std::string& P) {
  if (auto* control = dynamic_cast<fw::TControl*>(&c)) ReadControlBounds(*control, Sec, P);
  if (auto* edit = dynamic_cast<fw::TEdit*>(&c)) ReadEdit(*edit, Sec, P);
  if (auto* combo = dynamic_cast<fw::TCustomComboBox*>(&c)) ReadComboBox(*combo, Sec, P);
  if (auto* drive = dynamic_cast<fw::TDriveComboBox*>(&c)) ReadDriveComboBox(*drive, Sec, P);
  if (auto* check = dynamic_cast<fw::TCheckBox*>(&c)) ReadCheckBox(*check, Sec, P);
  if (auto* picker = dynamic_cast<fw::TDateTimePicker*>(&c)) ReadDateTimePicker(*picker, Sec, P);
  if (auto* pages = dynamic_cast<fw::TPageControl*>(&c)) ReadPageControl(*pages, Sec, P);
  if (auto* group = dynamic_cast<fw::TRadioGroup*>(&c)) ReadRadioGroup(*group, Sec, P);
  if (auto* list = dynamic_cast<TCheckListBox1*>(&c)) ReadCheckListBox(*list, Sec, P);
  ReadGridComponent(c, P);
}

void TStdRegistry::WriteComponent(fw::TComponent& c, const std::string& Sec, const std::string& P) {
  if (auto* control = dynamic_cast<fw::TControl*>(&c)) WriteControlBounds(*control, Sec, P);
  if (auto* edit = dynamic_cast<fw::TEdit*>(&c)) WriteEdit(*edit, Sec, P);
  if (auto* combo = dynamic_cast<fw::TCustomComboBox*>(&c)) WriteComboBox(*combo, Sec, P);
  if (auto* drive = dynamic_cast<fw::TDriveComboBox*>(&c)) WriteDriveComboBox(*drive, Sec, P);
  if (auto* check = dynamic_cast<fw::TCheckBox*>(&c)) WriteCheckBox(*check, Sec, P);
  if (auto* picker = dynamic_cast<fw::TDateTimePicker*>(&c)) WriteDateTimePicker(*picker, Sec, P);
  if (auto* pages = dynamic_cast<fw::TPageControl*>(&c)) WritePageControl(*pages, Sec, P);
  if (auto* group = dynamic_cast<fw::TRadioGroup*>(&c)) WriteRadioGroup(*group, Sec, P);
  if (auto* list = dynamic_cast<TCheckListBox1*>(&c)) WriteCheckListBox(*list, Sec, P);
  WriteGridComponent(c, P);
}

void TStdRegistry::ReadFormWindow(fw::TForm& form, const std::string& Sec) {
  const std::string s = Sec.empty() ? form.Name() : Sec;
  int32_t x = ReadInteger(s, "X", form.Left());
  if (x < 0) x = 0;
  int32_t y = ReadInteger(s, "Y", form.Top());
  if (y < 0) y = 0;
  int32_t h = form.Height(), w = form.Width();
  if (form.BorderStyle() == fw::bsSizeable) {
    h = ReadInteger(s, "H", h);
    w = ReadInteger(s, "B", w);
  }
  form.SetWindowState(fw::wsNormal);
  form.SetBounds(x, y, w, h);
  form.SetWindowState(ToWindowState(ReadInteger(s, "S", form.WindowState())));
  form.SetColor(
      static_cast<fw::TColor>(ReadInteger(s, "BKColor", static_cast<int32_t>(form.Color()))));
  if (fw::Application->MainForm() == &form) {
    form.SetVisible(true);
  } else {
    int32_t visible = ReadInteger(s, "Visible", form.Visible() ? 1 : 0);
    form.SetVisible((visible & 0xFF) != 0);
  }
}

void TStdRegistry::WriteFormWindow(fw::TForm& form, const std::string& Sec) {
  const std::string s = Sec.empty() ? form.Name() : Sec;
  WriteInteger(s, "S", form.WindowState());
  // From here on the form's bounds are those of its normal placement.
  form.SetWindowState(fw::wsNormal);
  WriteInteger(s, "X", form.Left());
  WriteInteger(s, "Y", form.Top());
  WriteInteger(s, "H", form.Height());
  WriteInteger(s, "B", form.Width());
  WriteInteger(s, "BKColor", static_cast<int32_t>(form.Color()));
  WriteInteger(s, "Visible", form.Visible() ? 1 : 0);
}

void TStdRegistry::ReadControlBounds(fw::TControl& c, const std::string& Sec,
                                     const std::string& P) {
  if (!(c.Tag() & kTagKeepBounds) || c.Align() == fw::alClient) return;
  const std::string stem = P.empty() ? c.Name() : P + "." + c.Name();
  c.SetLeft(ReadInteger(Sec, stem + ".X", c.Left()));
  c.SetTop(ReadInteger(Sec, stem + ".Y", c.Top()));
  c.SetHeight(ReadInteger(Sec, stem + ".H", c.Height()));
  c.SetWidth(ReadInteger(Sec, stem + ".B", c.Width()));
}

void TStdRegistry::WriteControlBounds(fw::TControl& c, const std::string& Sec,
                                      const std::string& P) {
  if (!(c.Tag() & kTagKeepBounds)) return;
  const std::string stem = P.empty() ? c.Name() : P + "." + c.Name();
  WriteInteger(Sec, stem + ".X", c.Left());
  WriteInteger(Sec, stem + ".Y", c.Top());
  WriteInteger(Sec, stem + ".H", c.Height());
  WriteInteger(Sec, stem + ".B", c.Width());
}

void TStdRegistry::ReadEdit(fw::TEdit& edit, const std::string& Sec, const std::string& P) {
  edit.SetText(ReadString(Sec, ValueName(P, edit, ".Text"), edit.Text()));
}

void TStdRegistry::WriteEdit(fw::TEdit& edit, const std::string& Sec, const std::string& P) {
  WriteString(Sec, ValueName(P, edit, ".Text"), edit.Text());
}

void TStdRegistry::ReadComboBox(fw::TCustomComboBox& box, const std::string& Sec,
                                const std::string& P) {
  if (box.Tag() & kTagKeepComboBox) return;
  box.SetItemIndex(ReadInteger(Sec, ValueName(P, box, ".ItemIndex"), box.ItemIndex()));
  // The control-changed notification is not sent: nothing in the framework listens for it.
  auto* plain = dynamic_cast<fw::TComboBox*>(&box);
  if (!plain) return;
  const std::string textName = ValueName(P, box, ".Text");
  if (plain->Style() == fw::csDropDownList) {
    const std::string text = ReadString(Sec, textName, "");
    if (text.empty()) return;
    const int found = plain->FindStringExact(text);
    if (found >= 0) plain->SetItemIndex(found);
  } else {
    plain->SetText(ReadString(Sec, textName, plain->Text()));
  }
}

void TStdRegistry::WriteComboBox(fw::TCustomComboBox& box, const std::string& Sec,
                                 const std::string& P) {
  WriteInteger(Sec, ValueName(P, box, ".ItemIndex"), box.ItemIndex());
  if (auto* plain = dynamic_cast<fw::TComboBox*>(&box))
    WriteString(Sec, ValueName(P, box, ".Text"), plain->Text());
}

void TStdRegistry::ReadDriveComboBox(fw::TDriveComboBox& box, const std::string& Sec,
                                     const std::string& P) {
  const int32_t code =
      ReadInteger(Sec, ValueName(P, box, ".Drive"), static_cast<unsigned char>(box.Drive()));
  box.SetDrive(static_cast<char>(code & 0xFF));
}

void TStdRegistry::WriteDriveComboBox(fw::TDriveComboBox& box, const std::string& Sec,
                                      const std::string& P) {
  WriteInteger(Sec, ValueName(P, box, ".Drive"), static_cast<unsigned char>(box.Drive()));
}

void TStdRegistry::ReadCheckBox(fw::TCheckBox& box, const std::string& Sec, const std::string& P) {
  box.SetChecked(ReadBool(Sec, ValueName(P, box, ".Checked"), box.Checked()));
}

void TStdRegistry::WriteCheckBox(fw::TCheckBox& box, const std::string& Sec, const std::string& P) {
  WriteBool(Sec, ValueName(P, box, ".Checked"), box.Checked());
}

void TStdRegistry::ReadDateTimePicker(fw::TDateTimePicker& picker, const std::string& Sec,
                                      const std::string& P) {
  try {
    picker.SetDate(ReadSectionFloat(Sec, ValueName(P, picker, ".Date"), picker.DateTime()));
    picker.SetTime(ReadSectionFloat(Sec, ValueName(P, picker, ".Time"), picker.DateTime()));
  } catch (...) {
    // A stored value outside the calendar leaves the rest of the picker as it is.
  }
}

void TStdRegistry::WriteDateTimePicker(fw::TDateTimePicker& picker, const std::string& Sec,
                                       const std::string& P) {
  WriteSectionFloat(Sec, ValueName(P, picker, ".Date"), picker.DateTime());
  WriteSectionFloat(Sec, ValueName(P, picker, ".Time"), picker.DateTime());
}

void TStdRegistry::ReadPageControl(fw::TPageControl& pages, const std::string& Sec,
                                   const std::string& P) {
  const int32_t index =
      ReadInteger(Sec, ValueName(P, pages, ".PageIndex"), pages.ActivePageIndex());
  try {
    pages.SetActivePageIndex(index);  // an index without a page leaves the active page
  } catch (...) {
  }
}

void TStdRegistry::WritePageControl(fw::TPageControl& pages, const std::string& Sec,
                                    const std::string& P) {
  WriteInteger(Sec, ValueName(P, pages, ".PageIndex"), pages.ActivePageIndex());
}

void TStdRegistry::ReadRadioGroup(fw::TRadioGroup& group, const std::string& Sec,
                                  const std::string& P) {
  const std::string K = P + "." + group.Name();
  if (group.Tag() == 1) ReadStrings(group.Items(), Sec, K);
  group.SetItemIndex(ReadInteger(Sec + "\\" + K, "Index", group.ItemIndex()));
}

void TStdRegistry::WriteRadioGroup(fw::TRadioGroup& group, const std::string& Sec,
                                   const std::string& P) {
  const std::string K = P + "." + group.Name();
  if (group.Tag() == 1) WriteStrings(group.Items(), Sec, K);
  WriteInteger(Sec + "\\" + K, "Index", group.ItemIndex());
}

void TStdRegistry::ReadCheckListBox(TCheckListBox1& box, const std::string& Sec,
                                    const std::string& P) {
  box.SetValue(ReadInteger(Sec, ValueName(P, box, ".Value"), box.Value()));
}

void TStdRegistry::WriteCheckListBox(TCheckListBox1& box, const std::string& Sec,
                                     const std::string& P) {
  WriteInteger(Sec, ValueName(P, box, ".Value"), box.Value());
}

namespace {

// The key of a section's floats, from the root of the hive; the empty section is the base key
// itself, where the other control values of an empty section go too.
std::string FloatKeyPath(const std::string& base, const std::string& Sec) {
  std::string path;
  if (!base.empty() && base.front() != '\\') path += '\\';
  path += base;
  if (Sec.empty()) return path;
  path += '\\';
  path += Sec;
  return path;
}

}  // namespace

void TStdRegistry::ReopenBaseKey() { OpenKey("\\" + FileName(), false); }

double TStdRegistry::ReadSectionFloat(const std::string& Sec, const std::string& name, double def) {
  double result = def;
  if (OpenKey(FloatKeyPath(FileName(), Sec), false)) {
    try {
      result = ReadFloat(name);
    } catch (...) {
      result = def;  // missing, or not 8 bytes of binary data
    }
  }
  ReopenBaseKey();
  return result;
}

void TStdRegistry::WriteSectionFloat(const std::string& Sec, const std::string& name,
                                     double value) {
  if (OpenKey(FloatKeyPath(FileName(), Sec), true)) {
    try {
      WriteFloat(name, value);
    } catch (...) {
      ReopenBaseKey();  // the caller gets the error with the store as it found it
      throw;
    }
  }
  ReopenBaseKey();
}

void TStdRegistry::ReadStrings(fw::TStrings& list, const std::string& Sec, const std::string& K) {
  const std::string key = Sec + "\\" + K;
  list.Clear();
  const int32_t count = ReadInteger(key, "Anzahl", 0);
  for (int32_t i = 0; i < count; ++i) list.Add(ReadString(key, ItemName(i), ""));
}

void TStdRegistry::WriteStrings(const fw::TStrings& list, const std::string& Sec,
                                const std::string& K) {
  const std::string key = Sec + "\\" + K;
  WriteInteger(key, "Anzahl", list.Count());
  for (int i = 0; i < list.Count(); ++i) WriteString(key, ItemName(i), list.Strings(i));
}
