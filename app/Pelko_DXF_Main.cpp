#include "app/Pelko_DXF_Main.h"

#include <cstdlib>
#include <string_view>

#include "app/CommandLine.h"
#include "app/DxfPath.h"
#include "framework/gui/Application.h"
#include "settings/RegKeyPath.h"
#include "settings/StdRegistry.h"

TPelko_DXF_Main* Pelko_DXF_Main = nullptr;

namespace {

constexpr std::string_view kEntities = "ENTITIES";
constexpr std::string_view kEndSec = "ENDSEC";
constexpr std::string_view kPoint = "POINT";
constexpr std::string_view kLine = "LINE";

bool IsCoordCode(int code) {
  return code == 10 || code == 11 || code == 20 || code == 21 || code == 30 || code == 31;
}

// Entities whose shift ends at their Z (code 30); LINE ends at its second Z (31) instead.
bool IsShiftedAtZ(std::string_view text) {
  return text == "POINT" || text == "VERTEX" || text == "ARC" || text == "CIRCLE" ||
         text == "INSERT";
}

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
  Daten.reset();
  SaveFormState();
}

void TPelko_DXF_Main::BitBtnWithColor1Click(fw::TObject* /*Sender*/) {
  fw::Application->Terminate();
}

bool TPelko_DXF_Main::ConvertFile(const std::string& Path) {
  if (!IsExistingFile(Path) || !HasDxfExtension(Path)) {
    Label1->SetCaption("Datei nicht gefunden");
    return false;
  }
  Label1->SetCaption(Path);
  Daten->LoadFromFile(Path);
  if (Daten->Count() == 0) {
    Label1->SetCaption("Fehlerhafte Datei");
    return false;
  }
  StringAlignGrid1->SetRowCount(Daten->Count());
  FillGrid();

  if (RefRow <= 0) {
    Label1->SetCaption("Justierpunkt nicht gefunden");
    return false;
  }
  ReadReferencePoint();
  if (EntitiesRow <= 0 || EndSecRow <= EntitiesRow) {
    Label1->SetCaption("ENTITIES nicht gefunden");
    return false;
  }
  ShiftEntities();
  // Last step: every failure above leaves the file as it was.
  Daten->SaveToFile("");
  return true;
}

void TPelko_DXF_Main::FillGrid() {
  InEntities = false;
  EntitiesRow = EndSecRow = RefRow = -1;
  RefX = RefY = RefZ = 0;
  fw::TStringAlignGrid& grid = *StringAlignGrid1;
  const TDXFDaten& data = *Daten;
  const int count = data.Count();
  for (int i = 0; i < count; ++i) {
    const int code = data.GetCode(i);
    const std::string_view text = data.TextView(i);
    grid.SetCellInt(0, i, code);
    grid.SetCells(1, i, text);
    if (code == 2) grid.SetColorCell(0, i, fw::clOlive);

    if (!InEntities && text == kEntities) {
      InEntities = true;
      EntitiesRow = i;
      grid.SetColorCell(1, i, fw::clLime);
    } else if (InEntities && text == kEndSec) {
      InEntities = false;
      EndSecRow = i;
      grid.SetColorCell(1, i, fw::clLime);
    } else if (InEntities && text == kPoint) {
      grid.SetColorCell(1, i, fw::clRed);
      RefRow = i;
    }
  }
}

void TPelko_DXF_Main::ReadReferencePoint() {
  RecIndex = RefRow;
  for (;;) {
    ++RecIndex;
    const int code = Daten->GetCode(RecIndex);
    if (code == 10) RefX = Daten->GetCoord(RecIndex);
    else if (code == 20) RefY = Daten->GetCoord(RecIndex);
    else if (code == 30) {
      RefZ = Daten->GetCoord(RecIndex);
      break;
    }
  }
}

void TPelko_DXF_Main::ShiftEntities() {
  RecIndex = EntitiesRow;
  do {
    ++RecIndex;
    std::string_view text = Daten->TextView(RecIndex);
    if (IsShiftedAtZ(text)) {
      ShiftCoords(30);
      text = Daten->TextView(RecIndex);  // the shift moved on and rewrote texts
    }
    if (text == kLine) ShiftCoords(31);
  } while (RecIndex < EndSecRow);
}

void TPelko_DXF_Main::ShiftCoords(int StopCode) {
  int code;
  do {
    ++RecIndex;
    code = Daten->GetCode(RecIndex);
    if (!IsCoordCode(code)) continue;
    const double ref = code == 10 || code == 11 ? RefX : code == 20 || code == 21 ? RefY : RefZ;
    Daten->SetCoord(RecIndex, Daten->GetCoord(RecIndex) - ref);
    StringAlignGrid1->SetCells(1, RecIndex, Daten->TextView(RecIndex));
    StringAlignGrid1->SetColorCell(1, RecIndex, fw::clYellow);
  } while (code != StopCode);
}
