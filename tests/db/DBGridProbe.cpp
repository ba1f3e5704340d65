// dbgrid_probe: a form with a data grid on a real SQLite table whose column layout the form-state
// store keeps, for tests/db/dbgrid_layout.py, which drags the grid's header with the mouse.
//
//   dbgrid_probe DATABASE.db STOPFILE
//
// Opens table "Teile" (fields Name, Farbe, Menge) in the grid, designed as three columns of 100
// pixels, restores the form from the store (key "Nimo-Programme\Pelko_DXF_Test", section
// "DBGridForm"), shows it and prints, on stdout, "header X Y HEIGHT" (the header's place on the
// screen) and "layout FIELD:WIDTH,..." whenever either changes. When STOPFILE exists the form closes, and the
// store keeps the form as it is then.
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/db/DBGrid.h"
#include "framework/db/Table.h"
#include "framework/gui/Application.h"
#include "framework/gui/Form.h"
#include "settings/StdRegistry.h"
#include "tests/db/DBGridProbe.h"

namespace {

const char* const kBase = "Nimo-Programme\\Pelko_DXF_Test";
std::string gDatabase;  // the table's file, from the command line

std::string Layout(const fw::TDBGrid& grid) {
  std::string out;
  for (int i = 0; i < grid.Columns().Count(); ++i) {
    const fw::TColumn& c = *grid.Columns().Items(i);
    if (i) out += ",";
    out += c.FieldName() + ":" + std::to_string(c.Width());
  }
  return out;
}

class TProbeForm : public fw::TForm {
 public:
  explicit TProbeForm(fw::TComponent* owner) : fw::TForm(owner) {
    SetName("DBGridForm");
    SetCaption("Datengitter");
    SetScaled(false);
    SetBounds(40, 40, 520, 300);
    Table = new fw::TTable(this);
    Table->SetName("Table1");
    Table->SetDatabaseName(gDatabase);
    Table->SetTableName("Teile");
    auto* source = new fw::TDataSource(this);
    source->SetName("DataSource1");
    source->SetDataSet(Table);
    Grid = new fw::TDBGrid(this);
    Grid->SetName("DBGrid1");
    Grid->SetParent(this);
    Grid->SetAlign(fw::alClient);
    Grid->SetDataSource(source);
    for (const char* field : {"Name", "Farbe", "Menge"}) {
      fw::TColumn* c = Grid->Columns().Add();
      c->SetFieldName(field);
      c->SetWidth(100);
    }
    OnCreate = [this](fw::TObject*) {
      Table->Open();
      TStdRegistry reg(kBase);
      reg.ReadForm(*this, Name());
    };
    OnDestroy = [this](fw::TObject*) {
      TStdRegistry reg(kBase);
      reg.WriteForm(*this, Name());
    };
  }

  fw::TTable* Table;
  fw::TDBGrid* Grid;
};

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DATABASE.db STOPFILE\n", argv[0]);
    return 2;
  }
  gDatabase = argv[1];
  const std::filesystem::path stop = argv[2];
  int appArgc = 1;
  fw::Application->Initialize(appArgc, argv);
  TProbeForm* form = nullptr;
  fw::Application->CreateForm(form);
  std::string header, layout;
  probe::EveryTenthSecond([&] {
    TProbeForm* f = form;
    if (!f || !fw::Application->MainForm()) return;
    if (const std::string h = probe::HeaderOnScreen(*f->Grid); !h.empty() && h != header)
      Say("header " + (header = h));
    if (const std::string l = Layout(*f->Grid); l != layout) Say("layout " + (layout = l));
    std::error_code ec;
    if (std::filesystem::exists(stop, ec)) f->Close();
  });
  fw::Application->Run();
  Say("closed");
  return 0;
}
