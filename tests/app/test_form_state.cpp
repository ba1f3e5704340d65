// The main window's state between runs, in-process on Qt's offscreen platform: what the restore at
// its creation and the save at its destruction leave in the hive file of the test's own
// XDG_CONFIG_HOME (main.cpp gives every test a fresh one), and how their failures end.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Pelko_DXF_Main.h"
#include "framework/gui/Application.h"
#include "framework/registry/FileHive.h"
#include "settings/RegKeyPath.h"

namespace fs = std::filesystem;

namespace {

const fw::TKeyPath kMainKey = {"Nimo-Programme", "Pelko_DXF", "Pelko_DXF_Main"};

const char* const kGood =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOINT\r\n10\r\n5.0\r\n20\r\n7.0\r\n30\r\n0.0\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

int Scaled(int v) {
  double dpi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  return static_cast<int>(std::lround(v * dpi / 120.0));
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FormState : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(std::getenv("XDG_CONFIG_HOME")) / "work";
    fs::create_directories(dir);
    drawing = (dir / "teil.dxf").string();
    std::ofstream(drawing, std::ios::binary) << kGood;
    fw::Application->SetErrorBoxHandler(
        [this](const std::string&, const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    if (Pelko_DXF_Main) Shutdown();
    fw::Application->SetErrorBoxHandler({});
  }

  void Start(std::vector<std::string> args) {
    args.insert(args.begin(), "/opt/pelko/Pelko_DXF_Umwandlung");
    fw::SetParams(args);
    fw::Application->CreateForm(Pelko_DXF_Main);
  }
  // As the program ends: after a quit request through the event loop, otherwise directly.
  void Shutdown() {
    if (fw::Application->Terminated())
      fw::Application->Run();
    else
      fw::Application->DestroyForms();
    Pelko_DXF_Main = nullptr;
  }

  fw::TFileHive Hive() { return fw::TFileHive(fw::TFileHive::DefaultPath()); }
  std::map<std::string, fw::TRegValue> Values() {
    std::map<std::string, fw::TRegValue> out;
    fw::TFileHive hive = Hive();
    for (const std::string& name : hive.ValueNames(kMainKey))
      out[name] = *hive.QueryValue(kMainKey, name);
    return out;
  }
  void Store(const std::string& name, fw::TRegType type, std::string data) {
    fw::TFileHive hive = Hive();
    ASSERT_TRUE(hive.CreateKey(kMainKey));
    ASSERT_TRUE(hive.SetValue(kMainKey, name, {type, std::move(data)}));
  }
  static fw::TRegValue Text(const std::string& s) { return {fw::TRegType::Sz, s + '\0'}; }

  fs::path dir;
  std::string drawing;
  std::vector<std::string> boxes;
};

TEST_F(FormState, FirstRunKeepsTheDesignAndStoresSevenTexts) {
  Start({});
  EXPECT_EQ(RegKeyPath, "Nimo-Programme\\Pelko_DXF");
  EXPECT_EQ(Pelko_DXF_Main->Width(), Scaled(415));
  EXPECT_EQ(Pelko_DXF_Main->Height(), Scaled(415));
  EXPECT_EQ(Pelko_DXF_Main->Color(), fw::RGB(240, 202, 166));
  EXPECT_EQ(Pelko_DXF_Main->WindowState(), fw::wsNormal);
  int left = Pelko_DXF_Main->Left(), top = Pelko_DXF_Main->Top();
  Shutdown();
  EXPECT_TRUE(boxes.empty());
  const std::map<std::string, fw::TRegValue> want = {{"S", Text("0")},
                                                     {"X", Text(std::to_string(left))},
                                                     {"Y", Text(std::to_string(top))},
                                                     {"H", Text(std::to_string(Scaled(415)))},
                                                     {"B", Text(std::to_string(Scaled(415)))},
                                                     {"BKColor", Text("10930928")},
                                                     {"Visible", Text("0")}};
  EXPECT_EQ(Values(), want);
}

TEST_F(FormState, SuccessfulRunStoresTheStateItWasGiven) {
  Store("S", fw::TRegType::Sz, "2");
  Store("H", fw::TRegType::Sz, "300");
  Store("B", fw::TRegType::Sz, "280");
  Store("BKColor", fw::TRegType::Sz, "255");
  Start({drawing});
  ASSERT_TRUE(fw::Application->Terminated()) << "the drawing was converted";
  EXPECT_EQ(Pelko_DXF_Main->WindowState(), fw::wsMaximized);
  EXPECT_EQ(Pelko_DXF_Main->Color(), fw::clRed);
  Shutdown();
  auto values = Values();
  EXPECT_EQ(values["S"], Text("2"));
  EXPECT_EQ(values["H"], Text("300"));
  EXPECT_EQ(values["B"], Text("280"));
  EXPECT_EQ(values["BKColor"], Text("255"));
  EXPECT_EQ(values["Visible"], Text("0"));
}

TEST_F(FormState, RestoreErrorShowsTheBoxConvertsNothingAndTheSaveMendsIt) {
  uint32_t five = 5;
  Store("X", fw::TRegType::Dword, std::string(reinterpret_cast<const char*>(&five), 4));
  Start({drawing});
  EXPECT_EQ(boxes, (std::vector<std::string>{"Ungültiger Datentyp für 'X'"}));
  EXPECT_FALSE(fw::Application->Terminated());
  EXPECT_EQ(Pelko_DXF_Main->Label1->Caption(), "OK");
  EXPECT_EQ(Pelko_DXF_Main->StringAlignGrid1->RowCount(), 5);
  EXPECT_EQ(ReadAll(drawing), kGood);
  Shutdown();  // without the pair list, which was never created
  EXPECT_EQ(boxes.size(), 1u);
  auto values = Values();
  EXPECT_EQ(values.size(), 7u);
  for (const auto& [name, value] : values) EXPECT_EQ(value.Type, fw::TRegType::Sz) << name;
  boxes.clear();
  Start({drawing});
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fw::Application->Terminated());
  EXPECT_NE(ReadAll(drawing), kGood);
}

TEST_F(FormState, SaveErrorIsShownAndTheProgramStillEnds) {
  fs::create_directories(fw::TFileHive::DefaultPath());  // a folder where the hive file belongs
  Start({drawing});
  EXPECT_TRUE(boxes.empty()) << "a hive that cannot be read restores nothing and fails nothing";
  EXPECT_TRUE(fw::Application->Terminated());
  Shutdown();
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"Erzeugung von Schlüssel Pelko_DXF_Main misslungen."}));
  EXPECT_EQ(fw::Application->MainForm(), nullptr);
}

}  // namespace
