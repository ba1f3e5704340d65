#include "framework/gui/Component.h"

#include <algorithm>

#include "framework/core/Errors.h"

namespace fw {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) throw EListError::IndexOutOfBounds(index);
  return FComponents[static_cast<std::size_t>(index)].get();
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (const auto& c : FComponents)
    if (c->Name() == name) return c.get();
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    std::unique_ptr<TComponent> last = std::move(FComponents.back());
    FComponents.pop_back();
    last->FOwner = nullptr;  // already off the list: it must not look for itself there
  }
}

void TComponent::FreeComponent(TComponent* component) {
  auto it = std::find_if(FComponents.begin(), FComponents.end(),
                         [component](const auto& p) { return p.get() == component; });
  if (it == FComponents.end()) return;
  std::unique_ptr<TComponent> owned = std::move(*it);
  FComponents.erase(it);
  owned->FOwner = nullptr;
}

void TComponent::AbandonComponents() noexcept {
  for (auto& c : FComponents) {
    c->FOwner = nullptr;
    (void)c.release();
  }
  FComponents.clear();
}

void TComponent::InsertComponent(TComponent* component) {
  FComponents.emplace_back(component);
  component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* component) noexcept {
  auto it = std::find_if(FComponents.begin(), FComponents.end(),
                         [component](const auto& p) { return p.get() == component; });
  if (it == FComponents.end()) return;
  it->release();  // the component is being destroyed by someone else right now
  FComponents.erase(it);
}

}  // namespace fw
