// Program entry: one conversion per start, done while the main window is created; the event loop
// then either quits at once (success) or waits for the user. The exit code is always 0.
#include <exception>

#include "app/Pelko_DXF_Main.h"
#include "framework/core/Console.h"
#include "framework/gui/Application.h"
#include "settings/RegKeyPath.h"

int main(int argc, char** argv) {
  fw::UseSystemMessageLanguage();
  InitRegKeyPath();
  fw::Application->Initialize(argc, argv);
  try {
    fw::Application->CreateForm(Pelko_DXF_Main);
    fw::Application->Run();
  } catch (const std::exception& e) {
    // Only a window that cannot be built from its design gets here (its errors while running
    // go to the error box inside the framework); report it the same way and still end with 0.
    fw::Application->ShowException(e);
  }
  return 0;
}
