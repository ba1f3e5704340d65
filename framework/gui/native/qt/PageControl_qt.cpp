// The Qt side of a page control: a QTabWidget with a tab for each sheet's widget. Its own changes
// of the current tab while the program writes (the first tab that comes in, a neighbour of a
// removed current one) are set right by the page control and not reported; any other change is
// the user's.
#include "framework/gui/PageControl.h"

#include <QTabWidget>

#include "framework/gui/native/NativePageControl.h"
#include "framework/gui/native/qt/ProgramWrites.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/gui/native/qt/QtText.h"

namespace fw {
namespace {

class QtTabs : public TNativeTabs {
 public:
  explicit QtTabs(TPageControl& pages) : FTabs(*TabWidget(pages)) {
    FChosen = QObject::connect(&FTabs, &QTabWidget::currentChanged, &FTabs, [this, &pages](int i) {
      if (!FWrites.Writing()) PageControlEvents::TabChosen(pages, i);
    });
  }
  ~QtTabs() override { QObject::disconnect(FChosen); }

  void InsertTab(int index, TTabSheet& sheet, const std::string& caption) override {
    FWrites.Run([&] { FTabs.insertTab(index, sheet.Widget(), ToQString(caption)); });
  }
  void RemoveTab(int index) override {
    FWrites.Run([&] { FTabs.removeTab(index); });
  }
  void SetTabText(int index, const std::string& caption) override {
    FTabs.setTabText(index, ToQString(caption));
  }
  void ShowPage(int index) override {
    FWrites.Run([&] {
      if (FTabs.currentIndex() != index) FTabs.setCurrentIndex(index);
    });
  }

 private:
  QTabWidget& FTabs;
  QMetaObject::Connection FChosen;
  TProgramWrites FWrites;
};

}  // namespace

std::unique_ptr<TNativeTabs> CreateTabs(TPageControl& pages) {
  return std::make_unique<QtTabs>(pages);
}

TPageControl::TPageControl(TComponent* owner)
    : TControl(owner, QtNative(std::make_unique<QTabWidget>())), FTabs(CreateTabs(*this)) {}

}  // namespace fw
