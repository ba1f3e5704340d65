// Times one case of the form-state store where its cost grows with what the hive holds, once,
// and prints the milliseconds. bench_settings.py runs it for two builds side by side.
//
//   bench_settings radio <items>   restore of a radio group (Tag 1) whose stored list holds items
//   bench_settings grid <count>    restore of a grid by position whose stored "Anzahl" is count,
//                                  three columns stored (0, 1, 2)
//   bench_settings save <MB> new   the main window's save into a hive of about MB megabytes that
//                                  does not hold the window's key yet (every value is new)
//   bench_settings save <MB> moved the same with the window's key stored and the window moved
//                                  (one value changes)
//
// The hive file is written to a temporary XDG_CONFIG_HOME before the clock starts; the time is
// that of the store alone (its creation, ReadForm or WriteForm, its destruction), on Qt's
// offscreen platform.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "framework/db/DBGrid.h"
#include "framework/db/Table.h"
#include "framework/gui/Application.h"
#include "framework/gui/Form.h"
#include "framework/gui/RadioGroup.h"
#include "framework/registry/FileHive.h"
#include "settings/StdRegistry.h"

namespace {

const char* const kHead = "Windows Registry Editor Version 5.00\r\n\r\n";
const char* const kBase = "Nimo-Programme\\Pelko_DXF";
const char* const kKey = "[HKEY_CURRENT_USER\\Nimo-Programme\\Pelko_DXF\\Pelko_DXF_Main";

double Ms(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string Text(const std::string& name, const std::string& value) {
  return "\"" + name + "\"=\"" + value + "\"\r\n";
}

// Other programs' keys, about bytes of them.
std::string Padding(size_t bytes) {
  std::string t;
  for (size_t k = 0; t.size() < bytes; ++k) {
    t += "[HKEY_CURRENT_USER\\Software\\Andere\\Key" + std::to_string(k) + "]\r\n";
    for (int v = 0; v < 200; ++v)
      t += Text("Spalte" + std::to_string(v) + ".Breite", std::to_string(k * 1000 + v));
    t += "\r\n";
  }
  return t;
}

std::string SevenValues(int x) {
  return Text("S", "0") + Text("X", std::to_string(x)) + Text("Y", "50") + Text("H", "332") +
         Text("B", "332") + Text("BKColor", "10930928") + Text("Visible", "0");
}

double Radio(int items) {
  std::string hive = kHead;
  hive += std::string(kKey) + "\\Pelko_DXF_Main.Gruppe]\r\n" +
          Text("Anzahl", std::to_string(items)) + Text("Index", "1");
  for (int i = 0; i < items; ++i) {
    std::string name = "#";
    name += std::to_string(i);
    hive += Text(name, "Eintrag " + std::to_string(i));
  }
  std::ofstream(fw::TFileHive::DefaultPath(), std::ios::binary) << hive;
  fw::TForm form(nullptr);
  form.SetName("Pelko_DXF_Main");
  auto* group = new fw::TRadioGroup(&form);
  group->SetName("Gruppe");
  group->SetParent(&form);
  group->SetTag(1);
  const double ms = Ms([&] { TStdRegistry(kBase).ReadForm(form, "Pelko_DXF_Main"); });
  if (group->Items().Count() != items || group->ItemIndex() != 1) std::exit(2);
  return ms;
}

double Grid(int count, const std::string& folder) {
  const std::string db = folder + "/teile.db";
  {
    sqlite3* d = nullptr;
    sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(d,
                 "CREATE TABLE Teile (id INTEGER PRIMARY KEY, Name TEXT, Farbe TEXT, Menge TEXT);"
                 "INSERT INTO Teile VALUES (1, 'a', 'b', 'c')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(d);
  }
  std::string hive = kHead;
  hive +=
      std::string(kKey) + "\\Grid1]\r\n" + Text("Anzahl", std::to_string(count)) + Text("Tag", "1");
  const char* fields[] = {"Menge", "Name", "Farbe"};
  for (int i = 0; i < 3; ++i)
    hive += std::string(kKey) + "\\Grid1\\" + std::to_string(i) + "]\r\n" + Text("Width", "70") +
            Text("Header", fields[i]) + Text("Fieldname", fields[i]) +
            Text("No", std::to_string(i));
  std::ofstream(fw::TFileHive::DefaultPath(), std::ios::binary) << hive;
  fw::TForm form(nullptr);
  form.SetName("Pelko_DXF_Main");
  auto* table = new fw::TTable(&form);
  table->SetDatabaseName(db);
  table->SetTableName("Teile");
  table->Open();
  auto* source = new fw::TDataSource(&form);
  source->SetDataSet(table);
  auto* grid = new fw::TDBGrid(&form);
  grid->SetName("Grid1");
  grid->SetParent(&form);
  grid->SetDataSource(source);
  grid->SetTag(1);
  const double ms = Ms([&] { TStdRegistry(kBase).ReadForm(form, "Pelko_DXF_Main"); });
  if (grid->Columns().Count() != 3 || grid->Columns().Items(0)->FieldName() != "Menge")
    std::exit(2);
  return ms;
}

double Save(int megabytes, bool moved) {
  std::string hive = kHead + Padding(static_cast<size_t>(megabytes) << 20);
  if (moved) hive += std::string(kKey) + "]\r\n" + SevenValues(100);
  std::ofstream(fw::TFileHive::DefaultPath(), std::ios::binary) << hive;
  fw::TForm form(nullptr);
  form.SetName("Pelko_DXF_Main");
  form.SetScaled(false);
  form.SetBounds(moved ? 120 : 100, 50, 332, 332);
  form.SetColor(10930928);
  return Ms([&] { TStdRegistry(kBase).WriteForm(form, "Pelko_DXF_Main"); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: bench_settings radio <items> | grid <count> | save <MB> new|moved\n");
    return 1;
  }
  char tmpl[] = "/tmp/bench-settings-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const std::string folder = tmpl;
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::filesystem::create_directories(folder + "/registry");
  int qargc = 1;
  fw::Application->Initialize(qargc, argv);
  const std::string what = argv[1];
  const int n = std::atoi(argv[2]);
  double ms = -1;
  if (what == "radio") ms = Radio(n);
  if (what == "grid") ms = Grid(n, folder);
  if (what == "save") ms = Save(n, argc > 3 && std::string(argv[3]) == "moved");
  std::filesystem::remove_all(folder);
  if (ms < 0) return 1;
  std::printf("%.3f\n", ms);
  return 0;
}
