// The base of everything a form owns.
//
// A component created with an owner belongs to that owner from its constructor on: the owner
// holds it in a std::unique_ptr, lists it in creation order (ComponentCount, Components) and frees
// it when the owner itself is destroyed (the last created first). Create owned components with
// `new T(owner)` or `owner->Create<T>(...)` and keep only the returned borrowed pointer; never put
// an owned component on the stack or in a smart pointer of your own. A component without an owner
// belongs to whoever created it. Destroying an owned component early (e.g. a constructor that
// throws) takes it off its owner's list first, so nothing is freed twice.
//
// Kinds are told apart with dynamic_cast, so later control classes derive from TControl without
// any change here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Object.h"

namespace fw {

// An event handler; Sender is the object that raises the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const noexcept { return FOwner; }

  const std::string& Name() const noexcept { return FName; }
  void SetName(std::string name) { FName = std::move(name); }

  int Tag() const noexcept { return FTag; }
  void SetTag(int tag) noexcept { FTag = tag; }

  // The components this one owns, in creation order. Components(i) raises EListError for an index
  // outside 0..ComponentCount()-1.
  int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;

  // The owned component of that name (exact comparison), or nullptr.
  TComponent* FindComponent(std::string_view name) const;

  // Creates a component owned by this one and hands back a borrowed pointer.
  template <class T, class... A>
  T* Create(A&&... args) {
    return new T(this, std::forward<A>(args)...);
  }

 protected:
  // Frees every owned component, the last created first. Derived classes whose owned components
  // need the derived part alive (a control's widget) call it from their own destructor.
  void DestroyComponents();
  // Frees one owned component now (nothing happens for a component owned elsewhere).
  void FreeComponent(TComponent* component);
  // Lets go of every owned component without freeing it: only for the very end of the process,
  // when what they hold can no longer be torn down safely.
  void AbandonComponents() noexcept;

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component) noexcept;

  TComponent* FOwner = nullptr;
  std::string FName;
  int FTag = 0;
  std::vector<std::unique_ptr<TComponent>> FComponents;
};

}  // namespace fw
