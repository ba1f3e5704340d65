#include "app/Pelko_DXF_Main.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/CommandLine.h"
#include "app/EarlyLoad.h"
#include "framework/core/ProcessEnd.h"
#include "framework/gui/Application.h"
#include "settings/RegKeyPath.h"
#include "settings/StdRegistry.h"

TPelko_DXF_Main* Pelko_DXF_Main = nullptr;

namespace {

// Column 0 shows a record's code in decimal, column 1 its value as text (a binary drawing's
// numbers in decimal), read from the pair list when the grid paints them.
class TPairCells : public fw::TGridCellSource {
 public:
  explicit TPairCells(const TDXFDaten& daten) : FDaten(daten) {}
  std::string_view CellText(int col, int row, std::string& scratch) const override {
    if (row >= FDaten.Count()) return {};
    if (col == 1) return FDaten.DisplayText(row, scratch);
    if (col != 0) return {};
    char buf[16];
    auto end = std::to_chars(buf, buf + sizeof buf, FDaten.GetCode(row)).ptr;
    scratch.assign(buf, end);
    return scratch;
  }

 private:
  const TDXFDaten& FDaten;
};

}  // namespace

TPelko_DXF_Main::TPelko_DXF_Main(fw::TComponent* owner) : fw::TForm(owner) {
  SetName("Pelko_DXF_Main");
  SetCaption("DXF-Konvertierung");
  SetBounds(0, 0, 415, 415);
  SetPosition(fw::poScreenCenter);
  SetColor(fw::RGB(240, 202, 166));
  fw::TFont font;
  font.Name = "Arial";
  font.Height = 17;
  font.Charset = fw::ANSI_CHARSET;
  font.Color = fw::clWindowText;
  SetFont(font);
  SetShowHint(true);
  SetBorderStyle(fw::bsSizeable);

  Panel1 = Create<fw::TPanel>();
  Panel1->SetName("Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(fw::alTop);
  Panel1->SetBounds(0, 0, 415, 49);
  Panel1->SetColor(fw::RGB(208, 255, 208));

  StringAlignGrid1 = Create<fw::TStringAlignGrid>();
  StringAlignGrid1->SetName("StringAlignGrid1");
  StringAlignGrid1->SetParent(this);
  StringAlignGrid1->SetAlign(fw::alClient);
  StringAlignGrid1->SetColCount(2);
  StringAlignGrid1->SetFixedCols(0);
  StringAlignGrid1->SetFixedRows(0);
  StringAlignGrid1->SetRowCount(5);
  StringAlignGrid1->SetColWidths(0, 102);
  StringAlignGrid1->SetColWidths(1, 297);

  Label1 = Create<fw::TLabel>();
  Label1->SetName("Label1");
  Label1->SetParent(Panel1);
  Label1->SetBounds(72, 16, 17, 17);
  Label1->SetAutoSize(true);
  Label1->SetCaption("OK");

  BitBtnWithColor1 = Create<fw::TBitBtnWithColor>();
  BitBtnWithColor1->SetName("BitBtnWithColor1");
  BitBtnWithColor1->SetParent(Panel1);
  BitBtnWithColor1->SetBounds(8, 8, 40, 33);
  BitBtnWithColor1->SetColor(fw::RGB(144, 200, 255));
  BitBtnWithColor1->SetHint("Beenden");
  BitBtnWithColor1->LoadGlyph(fw::kDoorGlyphResource);
  BitBtnWithColor1->SetNumGlyphs(2);
  BitBtnWithColor1->OnClick = [this](fw::TObject* s) { BitBtnWithColor1Click(s); };

  SetAcceptFiles(true);
  OnDropFiles = [this](fw::TObject* s, const std::vector<std::string>& files) {
    FormDropFiles(s, files);
  };
  OnCreate = [this](fw::TObject* s) { FormCreate(s); };
  OnDestroy = [this](fw::TObject* s) { FormDestroy(s); };
}

TPelko_DXF_Main::~TPelko_DXF_Main() = default;

// The window's placement, state and colour live in the section Pelko_DXF_Main below the
// program's own key. An error of the restore (a value of the wrong type) leaves FormCreate, so
// nothing is converted; the save at shutdown writes every value anew. The benchmark switches the
// store off with PELKO_BENCH_OHNE_FENSTERZUSTAND to measure what it costs a run.
namespace {
bool FormStateSwitchedOff() { return std::getenv("PELKO_BENCH_OHNE_FENSTERZUSTAND") != nullptr; }
}  // namespace

void TPelko_DXF_Main::RestoreFormState() {
  RegKeyPath = "Nimo-Programme\\Pelko_DXF";
  if (FormStateSwitchedOff()) return;
  TStdRegistry store(RegKeyPath);
  store.ReadForm(*this, "Pelko_DXF_Main");
}

void TPelko_DXF_Main::SaveFormState() {
  if (FormStateSwitchedOff()) return;
  TStdRegistry store(RegKeyPath);
  store.WriteForm(*this, "Pelko_DXF_Main");
}

void TPelko_DXF_Main::FormCreate(fw::TObject* /*Sender*/) {
  // A load of the command line's file started ahead (app/EarlyLoad.h) that the run below does not
  // take, after an error of the restore, is waited for and freed before the window goes on.
  struct TDiscardUntaken {
    ~TDiscardUntaken() { DiscardEarlyLoad(); }
  } discardUntaken;
  RestoreFormState();
  Daten = std::make_unique<TDXFDaten>();
  bool success = false;
  const TArgList args = FileArgs();
  if (args.empty())
    Label1->SetCaption("Fehlerhafter Dateiname");
  else
    success = ConvertFile(args.front());
  if (success) fw::Application->Terminate();
}

void TPelko_DXF_Main::FormDestroy(fw::TObject* /*Sender*/) {
  StringAlignGrid1->SetCellSource(nullptr);  // its cells were Daten's
  // At the program's end a Release build leaves the pairs to the system, which takes the
  // process's memory back anyway (framework/core/ProcessEnd.h); the list's claim on the file
  // ends with the process.
  if (fw::MemoryLeftToSystem())
    static_cast<void>(Daten.release());
  else
    Daten.reset();
  SaveFormState();
}

void TPelko_DXF_Main::BitBtnWithColor1Click(fw::TObject* /*Sender*/) {
  fw::Application->Terminate();
}

// The framework takes only local paths and no drop while an earlier one is still being handled
// or once the program is quitting, so a run never starts inside another.
void TPelko_DXF_Main::FormDropFiles(fw::TObject* /*Sender*/,
                                    const std::vector<std::string>& Files) {
  if (Files.empty()) return;
  StartAfresh();
  if (ConvertFile(Files.front())) fw::Application->Terminate();
}

void TPelko_DXF_Main::StartAfresh() {
  fw::TStringAlignGrid& grid = *StringAlignGrid1;
  grid.SetCellSource(nullptr);  // its cells were the old Daten's
  PairCells.reset();
  Daten = std::make_unique<TDXFDaten>();
  // The rows that go keep nothing; those that are added come without text or colour.
  grid.SetRowCount(1);
  for (int col = 0; col < grid.ColCount(); ++col) grid.SetColorCell(col, 0, fw::clNone);
  grid.SetRowCount(5);
  grid.SetTopRow(0);
}

bool TPelko_DXF_Main::ConvertFile(const std::string& Path) {
  TConversionResult result;
  TConversionOptions options;
  // The file read ahead while the window was built, when it was this one: its list becomes
  // Daten (the grid shows nothing of the old one yet), its error is raised by the run.
  if (std::unique_ptr<TEarlyLoad> ahead = TakeEarlyLoad(Path)) {
    Daten = std::move(ahead->Daten);
    options.LoadedAhead = true;
    options.LoadError = ahead->Error;
  }
  bool converted = false;
  try {
    converted = RunConversion(Path, *Daten, result, options);
  } catch (...) {
    // The error goes on to the error box; the window still shows what the run had loaded and
    // changed until then.
    ShowResult(result);
    throw;
  }
  ShowResult(result);
  return converted;
}

void TPelko_DXF_Main::ShowResult(const TConversionResult& result) {
  // A binary drawing says so in the status line; its path and checks read as for a text file.
  Label1->SetCaption(Daten->IsBinary() ? result.Status + " (binäre DXF-Datei)" : result.Status);
  if (!result.Loaded) return;
  fw::TStringAlignGrid& grid = *StringAlignGrid1;
  const TDXFDaten& data = *Daten;
  const int count = data.Count();
  grid.SetRowCount(count);
  PairCells = std::make_unique<TPairCells>(data);
  grid.SetCellSource(PairCells.get());
  for (int row : result.NameRows) grid.SetColorCell(0, row, fw::clOlive);
  for (int row : result.SpanRows) grid.SetColorCell(1, row, fw::clLime);
  for (int row : result.PointRows) grid.SetColorCell(1, row, fw::clRed);
  for (int row : result.ChangedRows) grid.SetColorCell(1, row, fw::clYellow);
}
