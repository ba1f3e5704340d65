/*
 * Checks who frees whom among components and how controls sit inside one another. An owner lists
 * its components in creation order and frees them from the last to the first, while a control's
 * parent only decides where it is shown. Two small helper classes make this visible: one logs its
 * name when destroyed, the other throws while being built. The remaining tests cover names and
 * tags, telling classes apart at run time, hints and the rounding of MulDiv.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "framework/gui/Component.h"
#include "framework/gui/Control.h"
#include "framework/gui/Panel.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

// Writes its name into a shared log when destroyed.
class TLogged : public fw::TComponent {
 public:
  // The base constructor puts the component on the owner's list before it has a name; the name
  // follows in the body.
  TLogged(fw::TComponent* owner, std::string name, std::vector<std::string>* log)
      : TComponent(owner), FLog(log) {
    SetName(std::move(name));
  }
  ~TLogged() override { FLog->push_back(Name()); }

 private:
  // Not owned. The log must outlive every component that writes to it, which is why the tests
  // declare it before the owner.
  std::vector<std::string>* FLog;
};

// The throw comes once the base part is complete, so C++ runs the destructor of TComponent but not
// that of TFailing.
class TFailing : public fw::TComponent {
 public:
  explicit TFailing(fw::TComponent* owner) : TComponent(owner) { throw std::runtime_error("boom"); }
};

TEST(Component, OwnerListsInCreationOrderAndFreesLastFirst) {
  std::vector<std::string> log;
  {
    auto owner = std::make_unique<TLogged>(nullptr, "owner", &log);
    auto* a = new TLogged(owner.get(), "a", &log);
    // Create passes the owner itself as the first constructor argument, so only the name and the
    // log are given here.
    auto* b = owner->Create<TLogged>("b", &log);
    auto* c = new TLogged(owner.get(), "c", &log);
    auto* grandchild = new TLogged(b, "b1", &log);

    // Only direct components count: b1 belongs to b and is missing from this list.
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(owner->Components(2), c);
    EXPECT_EQ(b->Owner(), owner.get());
    EXPECT_EQ(grandchild->Owner(), b);
    EXPECT_EQ(owner->FindComponent("c"), c);
    // Names are compared with regard to case.
    EXPECT_EQ(owner->FindComponent("C"), nullptr);
    EXPECT_THROW(owner->Components(3), fw::EListError);
    EXPECT_THROW(owner->Components(-1), fw::EListError);
  }
  // The owner's own destructor runs first, then its components from the last created on, each
  // with what it owns in turn.
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
}

TEST(Component, DestroyedEarlyLeavesItsOwnersList) {
  std::vector<std::string> log;
  auto owner = std::make_unique<fw::TComponent>(nullptr);
  new TLogged(owner.get(), "keep", &log);
  EXPECT_THROW(new TFailing(owner.get()), std::runtime_error);
  // The failed constructor took its half-built component off the list again.
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0)->Name(), "keep");
  // Only "keep" is logged. Had the failed component stayed on the list, the owner would now free
  // memory that is already gone.
  owner.reset();
  EXPECT_EQ(log, std::vector<std::string>{"keep"});
}

TEST(Component, NameAndTag) {
  fw::TComponent c(nullptr);
  EXPECT_EQ(c.Tag(), 0);
  EXPECT_EQ(c.Name(), "");
  c.SetTag(256);
  c.SetName("Panel1");
  EXPECT_EQ(c.Tag(), 256);
  EXPECT_EQ(c.Name(), "Panel1");
  c.SetTag(-1);
  EXPECT_EQ(c.Tag(), -1);
}

// Components returns the base type, so a dynamic_cast is what tells a control from a plain
// component; a panel passes as both TControl and TPanel.
TEST(Component, KindsToldApartByClass) {
  fw::TComponent owner(nullptr);
  new fw::TComponent(&owner);
  new fw::TPanel(&owner);
  EXPECT_EQ(dynamic_cast<fw::TControl*>(owner.Components(0)), nullptr);
  EXPECT_NE(dynamic_cast<fw::TControl*>(owner.Components(1)), nullptr);
  EXPECT_NE(dynamic_cast<fw::TPanel*>(owner.Components(1)), nullptr);
}

TEST(Control, ParentIsNotOwner) {
  // A child parented to a control owned elsewhere survives its parent, outside it.
  fw::TComponent owner(nullptr);
  auto* panel = new fw::TPanel(&owner);
  auto* child = new fw::TControl(&owner);
  child->SetParent(panel);
  EXPECT_EQ(child->Widget()->parentWidget(), panel->Widget());
  ASSERT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(panel->Controls(0), child);
  // Deleting the panel directly also takes it off its owner's list, which leaves the child as the
  // only component.
  delete panel;  // as its owner would: through its destructor
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(child->Parent(), nullptr);
  // Qt deletes child widgets together with their parent, so the child's widget must be detached
  // before the panel's is destroyed.
  EXPECT_EQ(child->Widget()->parentWidget(), nullptr);
}

TEST(Control, CannotBeItsOwnAncestor) {
  fw::TComponent owner(nullptr);
  auto* outer = new fw::TPanel(&owner);
  auto* inner = new fw::TPanel(&owner);
  inner->SetParent(outer);
  EXPECT_THROW(outer->SetParent(inner), fw::Exception);
  // The refused call leaves the outer panel as it was, without a parent.
  EXPECT_EQ(outer->Parent(), nullptr);
}

TEST(Control, HintShownOnlyWithShowHint) {
  fw::TComponent owner(nullptr);
  auto* panel = new fw::TPanel(&owner);
  auto* child = new fw::TControl(&owner);
  child->SetParent(panel);
  child->SetHint("Beenden");
  EXPECT_TRUE(child->Widget()->toolTip().isEmpty());
  panel->SetShowHint(true);  // the child follows its parent
  EXPECT_TRUE(child->ShowHint());
  EXPECT_EQ(child->Widget()->toolTip(), QString::fromUtf8("Beenden"));
  // The child's own setting now wins, although its parent still shows hints.
  child->SetShowHint(false);
  EXPECT_TRUE(child->Widget()->toolTip().isEmpty());
}

// 102*96/120 is 81.6 and gives 82, while 49*96/120 is 39.2 and gives 39. Exact halves move away
// from zero on both sides: 2.5 gives 3 and -2.5 gives -3. A divisor of 0 does not fail: 7, 2, 0
// gives 7.
TEST(Control, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int n, m, d, expected;
  };
  const Case cases[] = {
      {415, 96, 120, 332}, {49, 96, 120, 39}, {102, 96, 120, 82}, {297, 96, 120, 238},
      {5, 1, 2, 3},        {-5, 1, 2, -3},    {7, 2, 0, 7},       {3, -1, 2, -2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fw::MulDiv(c.n, c.m, c.d), c.expected) << c.n << "*" << c.m << "/" << c.d;
}

}  // namespace
