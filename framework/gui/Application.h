// The application object: command line, forms, event loop, quit request and error box.
//
// Start-up: Initialize, CreateForm for each form (the first becomes the main form), Run. Run
// shows the main form in its window state (centred when its Position says so), runs the event
// loop until a quit request is taken up, then shuts down: hides every form, raises each one's
// OnDestroy (errors go to the error box, shutdown goes on) and frees it. Without a main form Run
// only shuts down. After Run the object is ready for another round (tests rely on that).
//
// Terminate queues the quit request: it takes effect when the event loop next looks for events,
// never at the call, so a Terminate inside OnCreate still lets the form be created and shown.
//
// Errors that escape an event handler are shown in the error box: the message with a full stop
// appended when its last byte (unsigned) is greater than '.', the application's Title as the
// box's title, an error icon and an OK button. Tests replace the modal box with a handler.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/gui/Component.h"
#include "framework/gui/Form.h"

namespace fw {

// The system's application object (QApplication on Linux).
class TNativeApplication;

using TErrorBoxHandler = std::function<void(const std::string& title, const std::string& text)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Keeps the command line exactly as given (ParamStr), then starts the system's side: on Linux
  // the QApplication, unless one exists already. Qt sees none of the arguments: its settings come
  // from the environment only (QT_QPA_PLATFORM and the like).
  void Initialize(int& argc, char** argv);

  // Constructs the form (owned by the application), sets ref, scales the design to the screen
  // and raises OnCreate. An error escaping OnCreate is shown in the error box and dropped: the
  // form is still created. An error in the form's constructor propagates, and ref stays nullptr.
  template <class T>
  void CreateForm(T*& ref) {
    static_assert(std::is_base_of_v<TForm, T>, "CreateForm creates forms");
    ref = nullptr;
    T* form = new T(this);  // owned by the application from its TComponent constructor on
    ref = form;
    FormCreated(form);
  }

  void Run();
  void Terminate();
  bool Terminated() const noexcept { return FTerminated; }

  TForm* MainForm() const noexcept { return FMainForm; }

  // The program file's name up to its first dot, every character after the first in lower
  // case; SetTitle overrides it.
  std::string Title() const;
  void SetTitle(std::string title);

  // The error box for e (or the handler, when one is set).
  void ShowException(const std::exception& e);
  // Raises an event: calls it with sender when it is set. An error escaping the handler is
  // shown in the error box and dropped, as every event of the framework does it.
  void RaiseEvent(const TNotifyEvent& event, TObject* sender);
  // Replaces the modal error box (an empty handler brings the box back); returns the old one.
  TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler handler);

  // Hides and frees every form now, raising OnDestroy as at shutdown.
  void DestroyForms();

  // The text the error box shows for a message (full-stop rule; control characters but tab and
  // line end written as \xNN).
  static std::string ErrorBoxText(std::string_view message);
  // The title rule applied to a program path.
  static std::string TitleFromPath(std::string_view programPath);

 private:
  void FormCreated(TForm* form);

  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FInLoop = false;
  bool FHasTitle = false;
  std::string FTitle;
  TErrorBoxHandler FErrorBoxHandler;
  std::unique_ptr<TNativeApplication> FNative;
};

// The one application object of the program.
extern TApplication* const Application;

// The arguments after the program path, exactly as the system gave them; ParamStr(0) is the
// program path. ParamStr gives "" for an index beyond ParamCount().
int ParamCount();
std::string ParamStr(int index);
// Sets the command line without starting Qt (argv[0] is the program path).
void SetParams(std::vector<std::string> argv);

}  // namespace fw
