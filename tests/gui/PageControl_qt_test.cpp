// Page controls on Qt's offscreen platform: every accessor is checked against what the Qt widget really
// shows, and the user's own input is read back.
#include <gtest/gtest.h>

#include <vector>

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "framework/core/Errors.h"
#include "framework/gui/PageControl.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "tests/gui/ControlsFixture_qt.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::ControlsTest;
using fwtest::Q;
using fwtest::Texts;

TEST_F(ControlsTest, PageControlChoosesPagesByIndex) {
  auto* pages = Put<fw::TPageControl>();
  EXPECT_EQ(pages->PageCount(), 0);
  EXPECT_EQ(pages->ActivePageIndex(), -1);
  EXPECT_EQ(pages->ActivePage(), nullptr);
  std::vector<fw::TTabSheet*> sheets;
  for (const char* caption : {"Allgemein", "Farben", "Pfade"}) {
    auto* sheet = new fw::TTabSheet(form.get());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  QTabWidget* tabs = fw::TabWidget(*pages);
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(Q(tabs->tabText(1)), "Farben");
  EXPECT_EQ(pages->ActivePage(), sheets[0]);  // the first page that joined
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->Pages(i), sheets[static_cast<std::size_t>(i)]);
    EXPECT_EQ(sheets[static_cast<std::size_t>(i)]->PageIndex(), i);
  }
  pages->SetActivePageIndex(2);
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(tabs->currentWidget(), sheets[2]->Widget());
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  // An index without a page leaves the active page as it was.
  for (int index : {3, -1, 100}) {
    pages->SetActivePageIndex(index);
    EXPECT_EQ(pages->ActivePageIndex(), 2) << index;
  }
  EXPECT_EQ(ErrorText<fw::EListError>([&] { pages->Pages(3); }),
            "Listenindex überschreitet das Maximum (3)");
  // The user's click on a tab.
  Show();
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  // A sheet that goes takes its tab along.
  sheets[0]->SetPageControl(nullptr);
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(pages->Pages(0), sheets[1]);
  EXPECT_EQ(sheets[0]->PageIndex(), -1);
  pages->SetActivePage(sheets[2]);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
}

TEST_F(ControlsTest, PageControlSheetsGoInEitherOrder) {
  auto* pages = Put<fw::TPageControl>();
  auto* first = new fw::TTabSheet(form.get());
  first->SetParent(pages);  // the same as SetPageControl
  auto* second = new fw::TTabSheet(form.get());
  second->SetPageControl(pages);
  EXPECT_EQ(first->PageControl(), pages);
  EXPECT_EQ(pages->PageCount(), 2);
  delete second;  // the owner lets go of it
  EXPECT_EQ(pages->PageCount(), 1);
  delete pages;  // a sheet that outlives its page control is left without one
  EXPECT_EQ(first->PageControl(), nullptr);
  EXPECT_EQ(first->PageIndex(), -1);
}

}  // namespace
