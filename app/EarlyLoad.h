// The window program's drawing read ahead: while the GUI starts and the window is built, a
// thread of its own loads the file the command line names into a pair list, as the conversion
// would load it. When the window's creation reaches the conversion, the run waits for that load
// and takes its list (or its error, raised where its own load would have raised it) in place of
// loading the file itself. Everything else of the run, the save included, stays on the GUI
// thread, so the file is written only when the run gets there.
//
// The load is started only for a path the run would load: the first file argument, when it
// names an existing file with the extension ".DXF". Any other argument is left to the run,
// which reports it (and puts back a save cut short) as always. A load reads and writes nothing
// but its own list; one that no run takes is waited for and freed (DiscardEarlyLoad).
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "app/ConversionRun.h"
#include "dxf/DXF_Daten.h"

struct TEarlyLoad {
  std::string Path;                  // as the command line gave it (trimmed)
  std::unique_ptr<TDXFDaten> Daten;  // what LoadFromFile(Path) gave, as far as it got
  std::exception_ptr Error;          // what it raised
};

// Starts the load of FileArgs' first entry on a thread of its own when that entry passes the
// run's path checks; otherwise, or when no thread is to be had, does nothing (the run then loads
// the file itself). One load at a time: a load not taken yet is discarded first.
void StartEarlyLoad(const TConversionOptions& options = {});

// Waits for the load started for path and hands it over; nullptr when none was started for
// path (a load of another path is discarded).
std::unique_ptr<TEarlyLoad> TakeEarlyLoad(const std::string& path);

// Waits for a load that was not taken, and frees its list.
void DiscardEarlyLoad() noexcept;
