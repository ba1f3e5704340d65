// Program entry: one conversion per start, done while the main window is created; the event loop
// then either quits at once (success) or waits for the user. The exit code is always 0.
#include "app/Pelko_DXF_Main.h"
#include "framework/gui/Application.h"
#include "settings/RegKeyPath.h"

int main(int argc, char** argv) {
  InitRegKeyPath();
  fw::Application->Initialize(argc, argv);
  fw::Application->CreateForm(Pelko_DXF_Main);
  fw::Application->Run();
  return 0;
}
