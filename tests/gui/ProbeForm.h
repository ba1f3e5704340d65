// A form whose creation and destruction handlers run what the test puts in, for the application
// tests of both builds.
#pragma once

#include <functional>

#include "framework/gui/Form.h"
#include "tests/gui/UserInput.h"

namespace fwtest {

class TProbeForm : public fw::TForm {
 public:
  static inline std::function<void(TProbeForm*)> CreateHook;
  static inline std::function<void(TProbeForm*)> DestroyHook;
  static inline int Destroyed = 0;

  explicit TProbeForm(fw::TComponent* owner) : TForm(owner) {
    SetName("ProbeForm");
    SetCaption("Probe");
    SetBounds(10, 10, 300, 200);
    OnCreate = [this](fw::TObject*) {
      CreateRan = true;
      if (CreateHook) CreateHook(this);
      CreateFinished = true;
    };
    OnDestroy = [this](fw::TObject*) {
      VisibleAtDestroy = ui::IsShown(*this);
      if (DestroyHook) DestroyHook(this);
    };
    OnShow = [this](fw::TObject*) { ++Shown; };
  }
  ~TProbeForm() override { ++Destroyed; }

  bool CreateRan = false;
  bool CreateFinished = false;
  bool VisibleAtDestroy = true;
  int Shown = 0;
};

}  // namespace fwtest
