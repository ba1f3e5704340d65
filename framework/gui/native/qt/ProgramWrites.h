// The program's own changes to a widget, told from the user's: a widget's signal raised while
// the program writes to it (Qt raises most of them for any change) is not the user's doing.
#pragma once

namespace fw {

class TProgramWrites {
 public:
  // Whether a change of the program's own is running.
  bool Writing() const noexcept { return FWriting; }

  // Runs a change of the program's own (a nested one too).
  template <class F>
  void Run(F&& change) {
    const Scope scope(FWriting);
    change();
  }

 private:
  class Scope {
   public:
    explicit Scope(bool& writing) : FWriting(writing), FWas(writing) { FWriting = true; }
    ~Scope() { FWriting = FWas; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool& FWriting;
    bool FWas;
  };

  bool FWriting = false;
};

}  // namespace fw
