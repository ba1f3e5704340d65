// The program's one window: a top bar with the quit button and the status line, and the grid of
// the drawing's group-code/value pairs.
//
// Creating the window runs the whole job (FormCreate): it takes the first file argument, converts
// that file in place (RunConversion, which needs no window) and asks the application to quit
// when that worked; the window then shows what the run found. On a failed check the
// window stays open with a German status line in Label1 and the pairs it loaded in the grid. Errors
// of the pair list (reading, saving, an index past the last record) are not caught here; they
// leave FormCreate and the framework shows them in its error box. No failure writes the file.
//
// A drawing dropped onto the open window (one started without a file, or after a failed run) is
// converted exactly as if the program had been started with its path: the pairs are loaded
// afresh into a new pair list and an emptied grid, success quits, a failure stays with its status
// and pairs. Of several dropped files the first is taken, as of several file arguments.
//
// The window program reads the file of its command line while the window is built
// (app/EarlyLoad.h); the first run takes that list as its Daten, or raises that load's error where
// its own load would have. Everything else of the run happens here, on the GUI thread.
//
// The window owns its designed components (through the framework) and the pair list Daten, which
// lives from FormCreate to FormDestroy (at the program's end a Release build leaves it to the
// system: framework/core/ProcessEnd.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "dxf/DXF_Daten.h"
#include "framework/gui/Aligrid.h"
#include "framework/gui/ButtonWithColor.h"
#include "framework/gui/Form.h"
#include "framework/gui/Label.h"
#include "framework/gui/Panel.h"

class TPelko_DXF_Main : public fw::TForm {
 public:
  // Builds the window from its design; the application scales it and raises OnCreate.
  explicit TPelko_DXF_Main(fw::TComponent* owner);
  ~TPelko_DXF_Main() override;

  fw::TPanel* Panel1;
  fw::TStringAlignGrid* StringAlignGrid1;
  fw::TLabel* Label1;
  fw::TBitBtnWithColor* BitBtnWithColor1;

  void FormCreate(fw::TObject* Sender);
  void FormDestroy(fw::TObject* Sender);
  void BitBtnWithColor1Click(fw::TObject* Sender);
  void FormDropFiles(fw::TObject* Sender, const std::vector<std::string>& Files);

  // Converts one file in place; true when it was converted and written back. False after a failed
  // check, with the reason in Label1.
  bool ConvertFile(const std::string& Path);

 private:
  // A new, empty pair list and the grid as designed (5 empty rows, no colours), for a new run.
  void StartAfresh();
  // Shows the run's status, and the pairs it loaded with their marks.
  void ShowResult(const TConversionResult& result);

  // Window state between runs: restored first thing in FormCreate, saved last thing in FormDestroy.
  void RestoreFormState();
  void SaveFormState();

  std::unique_ptr<TDXFDaten> Daten;
  // The grid reads its cells from Daten through this; it holds no copy of the pairs.
  std::unique_ptr<fw::TGridCellSource> PairCells;
};

// The application's main window, set when the application creates it.
extern TPelko_DXF_Main* Pelko_DXF_Main;
