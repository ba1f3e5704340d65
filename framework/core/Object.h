// The root of the framework's object classes: not copyable, destroyed through a virtual
// destructor, so an owner that holds objects by their root class frees each as what it is.
#pragma once

namespace fw {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

}  // namespace fw
