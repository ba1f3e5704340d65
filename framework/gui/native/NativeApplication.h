// What the application object asks of its system: the event loop. TApplication keeps the rules
// (when the loop runs, when a quit request is taken up, the shutdown after it) in Application.cpp;
// each system runs its own queue (native/qt/Application_qt.cpp, native/win32/Application_win.cpp).
#pragma once

#include <functional>
#include <string>

namespace fw {

class TForm;

// Handles the system's events until terminated() holds after one of them (WakeEventLoop makes
// sure one comes).
void RunEventLoop(const std::function<bool()>& terminated);
// Handles the events waiting now, without waiting for more.
void ProcessWaitingEvents();
// Lets a running event loop look at its end condition again soon.
void WakeEventLoop();

// The modal error box: an error icon, the title, the text (cut short where it is very long) and
// an OK button, in front of the main form while that is shown.
void ShowErrorBox(const std::string& title, const std::string& text, const TForm* mainForm);

}  // namespace fw
