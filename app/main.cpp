// Program entry: one conversion per start, done while the main window is created; the event loop
// then either quits at once (success) or waits for the user. The exit code is always 0.
//
// The drawing of the command line is read on a thread of its own while the GUI starts and the
// window is built (app/EarlyLoad.h); the run inside the window's creation takes what it read.
// Once the window of a converted drawing is destroyed (its state saved, the drawing long written),
// a Release build ends at once and leaves the memory to the system (framework/core/ProcessEnd.h).
#include <exception>

#include "app/EarlyLoad.h"
#include "app/Pelko_DXF_Main.h"
#include "framework/core/Console.h"
#include "framework/core/ProcessEnd.h"
#include "framework/core/ProgramArgs.h"
#include "framework/gui/Application.h"
#include "settings/RegKeyPath.h"

int main(int argc, char** argv) {
  fw::UseSystemMessageLanguage();
  InitRegKeyPath();
  // The command line as the application keeps it, so that the load ahead takes the same file the
  // run will; Initialize sets the same list again.
  fw::SetParams(fw::ProgramArguments(argc, argv));
  StartEarlyLoad();
  fw::Application->Initialize(argc, argv);
  bool converted = false;
  try {
    fw::Application->CreateForm(Pelko_DXF_Main);
    // A converted drawing closes the window by itself: what the shutdown frees from here on (the
    // pair list) may stay for the system to take back. After a failed run the user may have
    // copied an error box's text, which the GUI hands on to the system's clipboard only when it
    // shuts down in full.
    converted = fw::Application->Terminated();
    if (converted) fw::LeaveMemoryToSystem();
    fw::Application->Run();
  } catch (const std::exception& e) {
    // Only a window that cannot be built from its design gets here (its errors while running
    // go to the error box inside the framework); report it the same way and still end with 0.
    fw::Application->ShowException(e);
  }
  DiscardEarlyLoad();  // when the window was never created
  if (converted) fw::EndProcess(0);
  return 0;
}
