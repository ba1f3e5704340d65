// TApplication: what the application object does alike on every system: the command line,
// creating and destroying forms, when the event loop runs and a quit request is taken up, the
// title and the error box's text, raising events. The loop itself and the error box are the
// system's (native/NativeApplication.h).
#include <string>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/NativeApplication.h"

namespace fw {

namespace {

std::vector<std::string>& Params() {
  static std::vector<std::string> params;
  return params;
}

}  // namespace

int ParamCount() { return Params().empty() ? 0 : static_cast<int>(Params().size()) - 1; }

std::string ParamStr(int index) {
  if (index < 0 || index >= static_cast<int>(Params().size())) return {};
  return Params()[static_cast<std::size_t>(index)];
}

void SetParams(std::vector<std::string> argv) { Params() = std::move(argv); }

void TApplication::FormCreated(TForm* form) {
  form->ScaleToScreen();
  form->DoCreate();
  if (!FMainForm) FMainForm = form;
}

void TApplication::DestroyForms() {
  std::vector<TForm*> forms;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Components(i))) forms.push_back(form);
  for (TForm* form : forms) form->Hide();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    (*it)->DoDestroy();
    if (*it == FMainForm) FMainForm = nullptr;
    FreeComponent(*it);
  }
  FMainForm = nullptr;
}

std::string TApplication::Title() const { return FHasTitle ? FTitle : TitleFromPath(ParamStr(0)); }

void TApplication::SetTitle(std::string title) {
  FTitle = std::move(title);
  FHasTitle = true;
}

std::string TApplication::ErrorBoxText(std::string_view message) {
  // A message may quote bytes of a file: control characters other than tab and line end, which
  // a box shows as nothing (or, NUL, ends its text at), are written as \xNN, as the batch
  // command's report writes them.
  static const char* hex = "0123456789abcdef";
  std::string text;
  text.reserve(message.size() + 1);
  for (const char c : message) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7f) {
      text += "\\x";
      text += hex[u >> 4];
      text += hex[u & 15];
    } else {
      text += c;
    }
  }
  if (!message.empty() &&
      static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

TErrorBoxHandler TApplication::SetErrorBoxHandler(TErrorBoxHandler handler) {
  TErrorBoxHandler old = std::move(FErrorBoxHandler);
  FErrorBoxHandler = std::move(handler);
  return old;
}

void TApplication::RaiseEvent(const TNotifyEvent& event, TObject* sender) {
  if (!event) return;
  try {
    event(sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& e) {
  std::string text = ErrorBoxText(ErrorMessage(e));
  std::string title = Title();
  if (FErrorBoxHandler) {
    FErrorBoxHandler(title, text);
    return;
  }
  ShowErrorBox(title, text, FMainForm);
}

void TApplication::Run() {
  if (!FMainForm) {  // nothing to show and nothing that could ask to quit
    DestroyForms();
    FTerminated = false;
    return;
  }
  FMainForm->Show();
  if (!FTerminated) {
    FInLoop = true;
    RunEventLoop([this] { return FTerminated; });
    FInLoop = false;
  } else {
    // The request is taken up as soon as the loop looks for events: the window only flashes up.
    ProcessWaitingEvents();
  }
  DestroyForms();
  FTerminated = false;
}

void TApplication::Terminate() {
  FTerminated = true;
  if (FInLoop) WakeEventLoop();
}

}  // namespace fw
