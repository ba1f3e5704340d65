// TStdRegistry on small forms that hold each kind of control, saved into and restored from the
// test's own hive: on Linux a hive file in a temporary XDG_CONFIG_HOME of each test, on Windows the
// real registry, in a key of each test's own that stands in for HKEY_CURRENT_USER (the same
// source runs in both builds, the Windows one under Wine).
#include <gtest/gtest.h>

#include <ostream>

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/CheckListBox1.h"
#include "framework/gui/Application.h"
#include "framework/gui/CheckBox.h"
#include "framework/gui/ComboBox.h"
#include "framework/gui/DateTimePicker.h"
#include "framework/gui/DriveComboBox.h"
#include "framework/gui/Edit.h"
#include "framework/gui/Form.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/Panel.h"
#include "framework/gui/RadioGroup.h"
#include "settings/StdRegistry.h"
#include "tests/registry/HiveTestSupport.h"
#include "tests/gui/UserInput.h"
#include "tests/support/ErrorText.h"

namespace {

using Texts = std::vector<std::string>;
const std::string kBase = "Nimo-Programme\\Pelko_DXF";

// A form with one control of each kind, laid out like a settings dialog.
class TProbeForm : public fw::TForm {
 public:
  explicit TProbeForm(const std::string& name = "Probe") : TForm(nullptr) {
    SetName(name);
    SetScaled(false);
    // A window framed as soon as it exists: its outer bounds mean the same before and after it
    // is first shown.
    ui::CreateWindowNow(*this);
    SetBounds(40, 30, 500, 400);
    Bar = Make<fw::TPanel>("Bar", fw::alNone, 256);
    Bar->SetBounds(5, 5, 100, 30);
    Fill = Make<fw::TPanel>("Fill", fw::alClient, 256);
    Edit1 = Make<fw::TEdit>("Edit1");
    Edit1->SetText("entworfen");
    Combo1 = Make<fw::TComboBox>("Combo1");
    Combo1->Items().Assign(Texts{"rot", "grün", "blau"});
    List1 = Make<fw::TComboBox>("List1");
    List1->SetStyle(fw::csDropDownList);
    List1->Items().Assign(Texts{"mm", "cm", "m"});
    Drive1 = Make<fw::TDriveComboBox>("Drive1");
    Check1 = Make<fw::TCheckBox>("Check1");
    Picker1 = Make<fw::TDateTimePicker>("Picker1");
    Picker1->SetDateTime(fw::EncodeDateTime({2020, 5, 4, 3, 2, 1, 0}));
    Pages1 = Make<fw::TPageControl>("Pages1");
    for (const char* caption : {"A", "B", "C"}) {
      auto* sheet = new fw::TTabSheet(this);
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages1);
    }
    Radio1 = Make<fw::TRadioGroup>("Radio1", fw::alNone, 1);
    Radio1->Items().Assign(Texts{"eins", "zwei"});
    Radio2 = Make<fw::TRadioGroup>("Radio2", fw::alNone, 2);
    Radio2->Items().Assign(Texts{"x", "y", "z"});
    Marks1 = Make<TCheckListBox1>("Marks1");
    Marks1->Items().Assign({"a", "b", "c", "d"});
  }

  template <class T>
  T* Make(const char* name, fw::TAlign align = fw::alNone, int tag = 0) {
    auto* c = new T(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetAlign(align);
    c->SetTag(tag);
    return c;
  }

  fw::TPanel *Bar, *Fill;
  fw::TEdit* Edit1;
  fw::TComboBox *Combo1, *List1;
  fw::TDriveComboBox* Drive1;
  fw::TCheckBox* Check1;
  fw::TDateTimePicker* Picker1;
  fw::TPageControl* Pages1;
  fw::TRadioGroup *Radio1, *Radio2;
  TCheckListBox1* Marks1;
};

struct Bounds {
  int L, T, W, H;
  bool operator==(const Bounds&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << "(" << b.L << ", " << b.T << ", " << b.W << " x " << b.H << ")";
}
Bounds Of(const fw::TControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

class StoreTest : public HiveTest {
 protected:
  void Save(fw::TForm& form, const std::string& sec = "Probe") {
    TStdRegistry(kBase).WriteForm(form, sec);
  }
  void Restore(fw::TForm& form, const std::string& sec = "Probe") {
    TStdRegistry(kBase).ReadForm(form, sec);
  }

  fw::TKeyPath Key(std::initializer_list<std::string> below) {
    fw::TKeyPath key = {"Nimo-Programme", "Pelko_DXF"};
    key.insert(key.end(), below);
    return key;
  }
  // The values of a key as the hive holds them: name -> text (REG_SZ) or "<type N, M bytes>".
  std::map<std::string, std::string> Values(const fw::TKeyPath& key) {
    TTestHive hive = TestHive();
    std::map<std::string, std::string> out;
    for (const std::string& name : hive.ValueNames(key)) {
      fw::TRegValue v = *hive.QueryValue(key, name);
      out[name] = v.Type == fw::TRegType::Sz ? v.Data.substr(0, v.Data.find('\0'))
                                             : "<type " + std::to_string(static_cast<int>(v.Type)) +
                                                   ", " + std::to_string(v.Data.size()) + " bytes>";
    }
    return out;
  }
  void Set(const fw::TKeyPath& key, const std::string& name, fw::TRegType type, std::string data) {
    TTestHive hive = TestHive();
    ASSERT_TRUE(hive.CreateKey(key));
    ASSERT_TRUE(hive.SetValue(key, name, fw::TRegValue{type, std::move(data)}));
  }
  void SetText(const fw::TKeyPath& key, const std::string& name, const std::string& text) {
    Set(key, name, fw::TRegType::Sz, text + '\0');
  }
  static std::string Dword(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
  static std::string Float(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
};

TEST_F(StoreTest, FormValuesAreExactlySevenTexts) {
  TProbeForm form;
  form.SetBounds(100, 50, 415, 415);
  form.SetColor(fw::RGB(240, 202, 166));
  Save(form);
  auto values = Values(Key({"Probe"}));
  // The seven form values; the controls' values sit beside them under their own names.
  std::map<std::string, std::string> want = {{"S", "0"},      {"X", "100"}, {"Y", "50"},
                                             {"H", "415"},    {"B", "415"}, {"BKColor", "10930928"},
                                             {"Visible", "0"}};
  for (const auto& [name, text] : want) EXPECT_EQ(values[name], text) << name;
  // A system colour is stored as the negative number its top byte makes it.
  form.SetColor(fw::clBtnFace);
  form.Show();
  Save(form);
  EXPECT_EQ(Values(Key({"Probe"}))["BKColor"], std::to_string(static_cast<int32_t>(fw::clBtnFace)));
  EXPECT_EQ(Values(Key({"Probe"}))["Visible"], "1");
}

TEST_F(StoreTest, EveryKindRoundTripsUnderItsOwnName) {
  TProbeForm saved;
  saved.Bar->SetBounds(7, 8, 90, 25);
  saved.Edit1->SetText("Zeichnung \"A\"\\1");
  saved.Combo1->SetItemIndex(1);
  saved.Combo1->SetText("frei getippt");
  saved.List1->SetItemIndex(2);
  saved.Check1->SetChecked(true);
  saved.Picker1->SetDateTime(fw::EncodeDateTime({1850, 2, 28, 13, 14, 15, 160}));
  saved.Pages1->SetActivePageIndex(2);
  saved.Radio1->Items().Assign(Texts{"links", "mitte", "rechts"});
  saved.Radio1->SetItemIndex(2);
  saved.Radio2->SetItemIndex(1);
  saved.Marks1->SetValue(10);
  Save(saved);

  auto values = Values(Key({"Probe"}));
  const std::map<std::string, std::string> want = {
      {"Probe.Bar.X", "7"},
      {"Probe.Bar.Y", "8"},
      {"Probe.Bar.H", "25"},
      {"Probe.Bar.B", "90"},
      {"Probe.Fill.X", "0"},
      {"Probe.Edit1.Text", "Zeichnung \"A\"\\1"},
      {"Probe.Combo1.ItemIndex", "1"},
      {"Probe.Combo1.Text", "frei getippt"},
      {"Probe.List1.ItemIndex", "2"},
      {"Probe.List1.Text", "m"},
      {"Probe.Drive1.ItemIndex", std::to_string(saved.Drive1->ItemIndex())},
      {"Probe.Drive1.Drive", std::to_string(static_cast<unsigned char>(saved.Drive1->Drive()))},
      {"Probe.Check1.Checked", "1"},
      {"Probe.Picker1.Date", "<type 3, 8 bytes>"},
      {"Probe.Picker1.Time", "<type 3, 8 bytes>"},
      {"Probe.Pages1.PageIndex", "2"},
      {"Probe.Marks1.Value", "10"}};
  for (const auto& [name, text] : want) EXPECT_EQ(values[name], text) << name;
  EXPECT_EQ(values.count("Probe.Edit1.ItemIndex"), 0u);
  EXPECT_EQ(values.count("Probe.Radio1.Index"), 0u);  // in a key of its own
  EXPECT_EQ(
      Values(Key({"Probe", "Probe.Radio1"})),
      (std::map<std::string, std::string>{
          {"Anzahl", "3"}, {"#0", "links"}, {"#1", "mitte"}, {"#2", "rechts"}, {"Index", "2"}}));
  EXPECT_EQ(Values(Key({"Probe", "Probe.Radio2"})),
            (std::map<std::string, std::string>{{"Index", "1"}}));

  TProbeForm restored;
  Restore(restored);
  EXPECT_EQ(Of(*restored.Bar), (Bounds{7, 8, 90, 25}));
  EXPECT_EQ(restored.Edit1->Text(), saved.Edit1->Text());
  EXPECT_EQ(restored.Combo1->ItemIndex(), 1);
  EXPECT_EQ(restored.Combo1->Text(), "frei getippt");
  EXPECT_EQ(restored.List1->ItemIndex(), 2);
  EXPECT_TRUE(restored.Check1->Checked());
  EXPECT_EQ(restored.Picker1->DateTime(), saved.Picker1->DateTime());
  EXPECT_EQ(restored.Pages1->ActivePageIndex(), 2);
  EXPECT_EQ(restored.Radio1->Items().Texts(), (Texts{"links", "mitte", "rechts"}));
  EXPECT_EQ(restored.Radio1->ItemIndex(), 2);
  EXPECT_EQ(restored.Radio2->Items().Texts(), (Texts{"x", "y", "z"}));
  EXPECT_EQ(restored.Radio2->ItemIndex(), 1);
  EXPECT_EQ(restored.Marks1->Value(), 10);
  EXPECT_TRUE(restored.Marks1->Checked(1) && restored.Marks1->Checked(3));
}

TEST_F(StoreTest, FirstRunKeepsTheDesignButNormalStateAndNoNegativePosition) {
  TProbeForm form;
  form.SetBounds(-30, -5, 480, 390);
  form.SetWindowState(fw::wsMaximized);
  form.Bar->SetBounds(9, 9, 60, 20);
  form.Combo1->SetItemIndex(2);
  Restore(form);
  EXPECT_EQ(form.WindowState(), fw::wsNormal);
  EXPECT_EQ(Of(form), (Bounds{0, 0, 480, 390}));
  EXPECT_EQ(Of(*form.Bar), (Bounds{9, 9, 60, 20}));
  EXPECT_EQ(form.Edit1->Text(), "entworfen");
  EXPECT_EQ(form.Combo1->ItemIndex(), 2);
  EXPECT_EQ(form.Combo1->Text(), "blau");
  EXPECT_EQ(form.Picker1->DateTime(), fw::EncodeDateTime({2020, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(form.Pages1->ActivePageIndex(), 0);
  EXPECT_EQ(form.Radio2->Items().Count(), 3);
  // A radio group that keeps its items has none when none are stored.
  EXPECT_EQ(form.Radio1->Items().Count(), 0);
  EXPECT_EQ(form.Radio1->ItemIndex(), -1);
}

TEST_F(StoreTest, MaximisedFormStoresItsNormalPlacementAndOpensMaximised) {
  TProbeForm form;
  form.SetBounds(60, 70, 450, 350);
  form.SetWindowState(fw::wsMaximized);
  Save(form);
  auto values = Values(Key({"Probe"}));
  EXPECT_EQ(values["S"], "2");
  EXPECT_EQ(values["X"], "60");
  EXPECT_EQ(values["Y"], "70");
  EXPECT_EQ(values["B"], "450");
  EXPECT_EQ(values["H"], "350");
  TProbeForm next;
  Restore(next);
  EXPECT_EQ(next.WindowState(), fw::wsMaximized);
  next.SetWindowState(fw::wsNormal);
  EXPECT_EQ(Of(next), (Bounds{60, 70, 450, 350}));
}

// The stored bounds are the normal placement also of a form that is maximised or minimised when
// the restore comes: they are set in the normal state.
TEST_F(StoreTest, StoredBoundsArriveWhateverStateTheFormIsIn) {
  for (const fw::TWindowState before : {fw::wsMaximized, fw::wsMinimized}) {
    SCOPED_TRACE(before);
    const std::map<std::string, std::string> stored{
        {"X", "70"}, {"Y", "60"}, {"B", "350"}, {"H", "300"}, {"S", "0"}};
    for (const auto& [name, text] : stored) SetText(Key({"Probe"}), name, text);
    TProbeForm form;
    form.SetWindowState(before);
    Restore(form);
    EXPECT_EQ(form.WindowState(), fw::wsNormal);
    EXPECT_EQ(Of(form), (Bounds{70, 60, 350, 300}));
  }
}

struct PlacementCase {
  const char* Name;
  std::map<std::string, std::string> Stored;
  fw::TFormBorderStyle Border;
  Bounds Want;
  fw::TWindowState State;
};

class PlacementTable : public StoreTest, public ::testing::WithParamInterface<PlacementCase> {};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.Name; }

TEST_P(PlacementTable, RestoredAsStored) {
  const PlacementCase& c = GetParam();
  for (const auto& [name, text] : c.Stored) SetText(Key({"Probe"}), name, text);
  TProbeForm form;  // designed at (40, 30), 500 x 400
  form.SetBorderStyle(c.Border);
  Restore(form);
  EXPECT_EQ(Of(form), c.Want);
  EXPECT_EQ(form.WindowState(), c.State);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTable,
    ::testing::Values(
        PlacementCase{"NegativeXBecomesZero",
                      {{"X", "-8"}, {"Y", "-1"}},
                      fw::bsSizeable,
                      {0, 0, 500, 400},
                      fw::wsNormal},
        PlacementCase{"FarXIsApplied",
                      {{"X", "5000"}, {"Y", "20"}},
                      fw::bsSizeable,
                      {5000, 20, 500, 400},
                      fw::wsNormal},
        // Window coordinates have 16 bits on both systems.
        PlacementCase{"XAndYBeyondTheWindowCoordinatesAreTheLastOnes",
                      {{"X", "100000"}, {"Y", "70000"}},
                      fw::bsSizeable,
                      {32767, 32767, 500, 400},
                      fw::wsNormal},
        PlacementCase{"SizeableTakesStoredSize",
                      {{"H", "300"}, {"B", "350"}},
                      fw::bsSizeable,
                      {40, 30, 350, 300},
                      fw::wsNormal},
        PlacementCase{"FixedBorderKeepsDesignedSize",
                      {{"H", "300"}, {"B", "350"}, {"X", "11"}},
                      fw::bsSingle,
                      {11, 30, 500, 400},
                      fw::wsNormal},
        PlacementCase{"TextThatIsNoNumberKeepsTheDesign",
                      {{"X", "12abc"}, {"B", ""}},
                      fw::bsSizeable,
                      {40, 30, 500, 400},
                      fw::wsNormal},
        PlacementCase{
            "UnknownStateIsNormal", {{"S", "7"}}, fw::bsSizeable, {40, 30, 500, 400}, fw::wsNormal},
        PlacementCase{
            "Minimised", {{"S", "1"}}, fw::bsSizeable, {40, 30, 500, 400}, fw::wsMinimized}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StoreTest, VisibilityColourAndTheMainFormRule) {
  SetText(Key({"Probe"}), "BKColor", "255");
  SetText(Key({"Probe"}), "Visible", "256");  // lowest byte 0: hidden
  TProbeForm form;
  form.Show();
  Restore(form);
  EXPECT_EQ(form.Color(), fw::clRed);
  EXPECT_FALSE(form.Visible());
  SetText(Key({"Probe"}), "Visible", "257");
  Restore(form);
  EXPECT_TRUE(form.Visible());
  form.Hide();

  // The application's main form is always made visible: its stored Visible is not read.
  struct TMainProbe : fw::TForm {
    explicit TMainProbe(fw::TComponent* owner) : TForm(owner) { SetName("Probe"); }
  };
  TMainProbe* main = nullptr;
  fw::Application->CreateForm(main);
  ASSERT_EQ(fw::Application->MainForm(), main);
  SetText(Key({"Probe"}), "Visible", "256");
  Restore(*main);
  EXPECT_TRUE(main->Visible());
  fw::Application->DestroyForms();
}

TEST_F(StoreTest, TagsDecideWhatIsKept) {
  TProbeForm saved;
  saved.Fill->SetTag(256);  // aligned to the client: saved, never moved
  saved.Edit1->SetTag(0);
  saved.Combo1->SetTag(1);  // saved, not restored
  saved.Combo1->SetItemIndex(1);
  saved.Edit1->SetBounds(1, 2, 30, 40);
  Save(saved);
  auto values = Values(Key({"Probe"}));
  EXPECT_EQ(values.count("Probe.Fill.X"), 1u);
  EXPECT_EQ(values.count("Probe.Edit1.X"), 0u);  // Tag 0: no bounds
  EXPECT_EQ(values["Probe.Combo1.ItemIndex"], "1");
  SetText(Key({"Probe"}), "Probe.Fill.X", "77");
  SetText(Key({"Probe"}), "Probe.Edit1.X", "77");
  TProbeForm next;
  next.Combo1->SetTag(1);
  next.Edit1->SetBounds(3, 4, 50, 60);
  Bounds fill = Of(*next.Fill);
  Restore(next);
  EXPECT_EQ(Of(*next.Fill), fill);
  EXPECT_EQ(Of(*next.Edit1), (Bounds{3, 4, 50, 60}));
  EXPECT_EQ(next.Combo1->ItemIndex(), -1);
}

TEST_F(StoreTest, DropDownListFindsItsTextOrKeepsTheStoredIndex) {
  struct {
    const char* Text;
    int Want;
  } const cases[] = {{"CM", 1}, {"m", 2}, {"km", 0}, {"", 0}};
  for (const auto& c : cases) {
    SetText(Key({"Probe"}), "Probe.List1.ItemIndex", "0");
    SetText(Key({"Probe"}), "Probe.List1.Text", c.Text);
    TProbeForm form;
    Restore(form);
    EXPECT_EQ(form.List1->ItemIndex(), c.Want) << c.Text;
  }
}

TEST_F(StoreTest, AnErrorEndsOnlyItsComponent) {
  // Position first, then the text of the wrong type: the edit keeps its text but has its bounds.
  TProbeForm saved;
  saved.Edit1->SetTag(256);
  saved.Edit1->SetBounds(11, 12, 130, 24);
  saved.Check1->SetChecked(true);
  saved.Pages1->SetActivePageIndex(1);
  Save(saved);
  Set(Key({"Probe"}), "Probe.Edit1.Text", fw::TRegType::Dword, Dword(5));
  // A page index without a page, and a date of 4 bytes: those controls stay as they are.
  SetText(Key({"Probe"}), "Probe.Pages1.PageIndex", "3");
  Set(Key({"Probe"}), "Probe.Picker1.Date", fw::TRegType::Binary, Dword(7));
  Set(Key({"Probe"}), "Probe.Picker1.Time", fw::TRegType::Binary,
      Float(fw::EncodeDateTime({2001, 1, 1, 18, 30, 0, 0})));
  TProbeForm next;
  next.Edit1->SetTag(256);
  next.Pages1->SetActivePageIndex(2);
  Restore(next);
  EXPECT_EQ(next.Edit1->Text(), "entworfen");
  EXPECT_EQ(Of(*next.Edit1), (Bounds{11, 12, 130, 24}));
  EXPECT_TRUE(next.Check1->Checked());
  EXPECT_EQ(next.Pages1->ActivePageIndex(), 2);
  EXPECT_EQ(next.Picker1->DateTime(), fw::EncodeDateTime({2020, 5, 4, 18, 30, 0, 0}));
  SetText(Key({"Probe"}), "Probe.Pages1.PageIndex", "-1");
  Restore(next);
  EXPECT_EQ(next.Pages1->ActivePageIndex(), 2);
}

TEST_F(StoreTest, TheFormsOwnValuesAreNotGuarded) {
  Set(Key({"Probe"}), "X", fw::TRegType::Dword, Dword(5));
  SetText(Key({"Probe"}), "Probe.Edit1.Text", "gespeichert");
  TProbeForm form;
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { Restore(form); }),
            "Ungültiger Datentyp für 'X'");
  EXPECT_EQ(form.Edit1->Text(), "entworfen");  // no component was restored
  // The save that follows writes the value as text again.
  Save(form);
  EXPECT_EQ(Values(Key({"Probe"}))["X"], std::to_string(form.Left()));
}

#ifndef _WIN32
// Made to fail through the hive file (the real registry has no such file to spoil).
TEST_F(StoreTest, TheSaveGuardsNothing) {
  // A folder where the hive file should be: nothing can be stored.
  std::filesystem::create_directories(HivePath());
  TProbeForm form;
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { Save(form); }),
            "Erzeugung von Schlüssel Probe misslungen");
}
#endif

// Every read passes what the control has as its default: a radio group whose index was never
// stored keeps the button its design selects (a first start, or a form that got the group later).
TEST_F(StoreTest, RadioGroupWithoutAStoredIndexKeepsItsSelection) {
  TProbeForm form;
  form.Radio2->SetItemIndex(2);
  Restore(form);
  EXPECT_EQ(form.Radio2->ItemIndex(), 2);
  form.Radio2->SetItemIndex(0);
  Save(form);
  TProbeForm next;
  next.Radio2->SetItemIndex(1);
  Restore(next);
  EXPECT_EQ(next.Radio2->ItemIndex(), 0);  // the stored one
}

#ifndef _WIN32
// A save that fails part way stores what it wrote before the error at once, not only when the
// store goes (a crash in between would lose it), and the store's next save is a whole one again.
// Made to fail through a value name the hive file refuses (no UTF-8).
TEST_F(StoreTest, SaveThatFailsPartWayStoresWhatItWroteAtOnce) {
  TProbeForm form;
  form.Bar->SetBounds(7, 8, 60, 25);
  form.Edit1->SetName("Edit\xF6");
  TStdRegistry store(kBase);
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { store.WriteForm(form, "Probe"); }),
            "Fehler beim Setzen der Daten für 'Probe.Edit\xF6.Text'");
  auto values = Values(Key({"Probe"}));
  EXPECT_EQ(values["X"], std::to_string(form.Left()));
  EXPECT_EQ(values["Probe.Bar.X"], "7");
  EXPECT_EQ(values.count("Probe.Check1.Checked"), 0u);  // behind the error: not written
  form.Edit1->SetName("Edit1");
  form.Bar->SetBounds(9, 8, 60, 25);
  store.WriteForm(form, "Probe");
  values = Values(Key({"Probe"}));
  EXPECT_EQ(values["Probe.Bar.X"], "9");
  EXPECT_EQ(values["Probe.Edit1.Text"], "entworfen");
  EXPECT_EQ(values.count("Probe.Check1.Checked"), 1u);
}
#endif

TEST_F(StoreTest, EmptyNamesAndSections) {
  TProbeForm form("");
  form.Bar->SetBounds(3, 4, 50, 20);
  form.Edit1->SetText("ohne Namen");
  form.Radio2->SetItemIndex(2);
  form.Picker1->SetDateTime(100.5);
  Save(form, "");
  // The form's own values go to the section of its name, "" here: the base key itself; so do the
  // controls' values, the bounds without the leading ".".
  auto values = Values(Key({}));
  EXPECT_EQ(values["Bar.X"], "3");
  EXPECT_EQ(values[".Edit1.Text"], "ohne Namen");
  EXPECT_EQ(values.count("S"), 1u);
  // The radio group's key Sec\P.N begins with "\": taken from the root of the hive.
  EXPECT_EQ(Values({".Radio2"})["Index"], "2");

  TProbeForm next("Anders");
  Save(next, "Sektion");
  auto named = Values(Key({"Sektion"}));
  EXPECT_EQ(named.count("S"), 1u);
  EXPECT_EQ(named["Anders.Edit1.Text"], "entworfen");
  EXPECT_EQ(Values(Key({"Sektion", "Anders.Radio2"})).count("Index"), 1u);
  // Floats go to the key base path\Sec, and the base key is the open key again afterwards.
  EXPECT_EQ(named["Anders.Picker1.Date"], "<type 3, 8 bytes>");
  TStdRegistry store(kBase);
  EXPECT_EQ(store.ReadSectionFloat("Sektion", "Anders.Picker1.Date", 0), next.Picker1->DateTime());
  EXPECT_EQ(store.CurrentPath(), kBase);
  EXPECT_EQ(store.ReadSectionFloat("Sektion", "fehlt", 42.5), 42.5);
  EXPECT_EQ(store.ReadSectionFloat("Keine", "fehlt", -1.5), -1.5);
  EXPECT_EQ(store.CurrentPath(), kBase);
}

#ifndef _WIN32
// The hive file's own behaviour (the real registry has no file to replace).
// Counts the times the hive file is replaced (renamed into place) while it lives.
class Replacements {
 public:
  explicit Replacements(const std::filesystem::path& folder)
      : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    std::filesystem::create_directories(folder);
    EXPECT_GE(inotify_add_watch(FFd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  }
  ~Replacements() { close(FFd); }
  int Count() {
    alignas(inotify_event) char buf[65536];
    for (ssize_t n; (n = read(FFd, buf, sizeof buf)) > 0;)
      for (char* p = buf; p < buf + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if ((e->mask & IN_MOVED_TO) && e->len && std::string(e->name) == "HKEY_CURRENT_USER.reg")
          ++FCount;
        p += sizeof(inotify_event) + e->len;
      }
    return FCount;
  }

 private:
  int FFd;
  int FCount = 0;
};

TEST_F(StoreTest, OneSaveReplacesTheHiveFileOnce) {
  TProbeForm form;
  form.Picker1->SetDateTime(12345.5);
  Restore(form);  // as at a first start: makes the base key, nothing else
  Replacements replaced(std::filesystem::path(HivePath()).parent_path());
  Save(form);  // every other key and value is new
  EXPECT_EQ(replaced.Count(), 1);
  form.Edit1->SetText("anders");
  form.Check1->SetChecked(true);
  Save(form);
  EXPECT_EQ(replaced.Count(), 2);
  Save(form);  // nothing changed: the file stays
  EXPECT_EQ(replaced.Count(), 2);
  TProbeForm next;
  Restore(next);
  EXPECT_EQ(next.Edit1->Text(), "anders");
  EXPECT_TRUE(next.Check1->Checked());
  EXPECT_EQ(next.Picker1->DateTime(), 12345.5);
  EXPECT_EQ(Values(Key({"Probe", "Probe.Radio2"}))["Index"], "-1");
}
#endif

TEST_F(StoreTest, LongTextsComeBackWhole) {
  // Far beyond the 32,767 characters a bare line edit takes; "ä" is two bytes, one character.
  std::string text;
  for (int i = 0; text.size() < 100000; ++i)
    text += i % 7 == 0 ? "ä" : std::string(1, static_cast<char>('a' + i % 26));
  SetText(Key({"Probe"}), "Probe.Edit1.Text", text);
  SetText(Key({"Probe"}), "Probe.Combo1.Text", text);
  SetText(Key({"Probe"}), "Probe.Combo1.ItemIndex", "-1");
  TProbeForm form;
  // A combo box made editable again after it was a drop-down list gets a new edit field.
  form.Combo1->SetStyle(fw::csDropDownList);
  form.Combo1->SetStyle(fw::csDropDown);
  Restore(form);
  EXPECT_EQ(form.Edit1->Text(), text);
  EXPECT_EQ(form.Combo1->Text(), text);
  Save(form);
  auto values = Values(Key({"Probe"}));
  EXPECT_EQ(values["Probe.Edit1.Text"].size(), text.size());
  EXPECT_EQ(values["Probe.Combo1.Text"].size(), text.size());
}

TEST_F(StoreTest, WithAnEmptySectionAPickersValuesLandInTheBaseKeyAndComeBack) {
  TProbeForm form;
  form.Picker1->SetDateTime(fw::EncodeDateTime({1999, 12, 31, 23, 59, 58, 0}));
  Save(form, "");
  auto values = Values(Key({}));
  EXPECT_EQ(values["Probe.Picker1.Date"], "<type 3, 8 bytes>");
  EXPECT_EQ(values["Probe.Picker1.Time"], "<type 3, 8 bytes>");
  EXPECT_EQ(values["Probe.Edit1.Text"], "entworfen");  // beside the other controls' values
  TProbeForm next;
  Restore(next, "");
  EXPECT_EQ(next.Picker1->DateTime(), form.Picker1->DateTime());
  TStdRegistry store(kBase);
  EXPECT_EQ(store.ReadSectionFloat("", "Probe.Picker1.Time", 0), form.Picker1->DateTime());
  EXPECT_EQ(store.CurrentPath(), kBase);
}

TEST_F(StoreTest, StoredListsAreBoundByTheirCount) {
  TStdRegistry store(kBase);
  fw::TStringList list({"a", "b", "c"});
  store.WriteStrings(list, "Sec", "Liste");
  fw::TStringList shorter({"x"});
  store.WriteStrings(shorter, "Sec", "Liste");
  EXPECT_EQ(Values(Key({"Sec", "Liste"}))["#2"], "c");  // left over, never read back
  fw::TStringList read({"vorher"});
  store.ReadStrings(read, "Sec", "Liste");
  EXPECT_EQ(read.Texts(), (Texts{"x"}));
  store.ReadStrings(read, "Sec", "Fehlt");
  EXPECT_EQ(read.Count(), 0);
  SetText(Key({"Sec", "Lücke"}), "Anzahl", "2");
  SetText(Key({"Sec", "Lücke"}), "#1", "zwei");
  store.ReadStrings(read, "Sec", "Lücke");
  EXPECT_EQ(read.Texts(), (Texts{"", "zwei"}));
}

}  // namespace
