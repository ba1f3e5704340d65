// Page controls and their sheets, as the program and the form-state store rely on it, run on both builds (Qt's offscreen
// platform in the Linux suite, Windows' own controls under Wine in the Windows one). Nothing here
// looks at a toolkit; the user's input comes through UserInput.h.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/Errors.h"
#include "framework/gui/PageControl.h"
#include "tests/gui/ControlsFixture.h"
#include "tests/gui/UserInput.h"
#include "tests/support/ErrorText.h"

namespace {

using fwtest::BothSystems;
using fwtest::Texts;

TEST_F(BothSystems, PageControlChoosesPagesByIndex) {
  auto* pages = Put<fw::TPageControl>(300, 200);
  EXPECT_EQ(pages->PageCount(), 0);
  EXPECT_EQ(pages->ActivePageIndex(), -1);
  std::vector<fw::TTabSheet*> sheets;
  for (const char* caption : {"Allgemein", "Farben", "Pfade"}) {
    auto* sheet = new fw::TTabSheet(form.get());
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), sheets[0]) << "the first page that joined";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pages->Pages(i), sheets[static_cast<std::size_t>(i)]);
    EXPECT_EQ(sheets[static_cast<std::size_t>(i)]->PageIndex(), i);
  }
  pages->SetActivePageIndex(2);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  for (int index : {3, -1, 100}) {
    pages->SetActivePageIndex(index);
    EXPECT_EQ(pages->ActivePageIndex(), 2) << index;
  }
  EXPECT_EQ(ErrorText<fw::EListError>([&] { pages->Pages(3); }),
            "Listenindex überschreitet das Maximum (3)");
  Show();
  ui::ClickTab(*pages, 1);
  EXPECT_EQ(pages->ActivePage(), sheets[1]) << "the user's click on a tab";
  sheets[0]->SetPageControl(nullptr);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Pages(0), sheets[1]);
  EXPECT_EQ(sheets[0]->PageIndex(), -1);
  pages->SetActivePage(sheets[2]);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  delete sheets[2];  // a sheet that goes takes its page along
  EXPECT_EQ(pages->PageCount(), 1);
  delete pages;  // a sheet that outlives its page control is left without one
  EXPECT_EQ(sheets[1]->PageControl(), nullptr);
}

}  // namespace
