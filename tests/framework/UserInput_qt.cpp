#include "tests/framework/UserInput.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "framework/gui/QtAccess.h"
#include "tests/controls/CheckBoxTestSupport.h"

namespace ui {

void CreateWindowNow(fw::TForm& form) { (void)form.Widget()->winId(); }

void Show(fw::TForm& form) {
  form.Show();
  (void)QTest::qWaitForWindowExposed(form.Widget());
}

void ProcessEvents() { QApplication::processEvents(); }

void Later(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }
bool IsShown(const fw::TForm& form) { return form.Widget()->isVisible(); }
bool IsMaximizedOnScreen(const fw::TForm& form) { return form.Widget()->isMaximized(); }

void ClickCheck(fw::TCheckListBox& box, int row) { ClickCheckIndicator(box, row); }
void ClickItemText(fw::TCheckListBox& box, int row) { ::ClickItemText(box, row); }
void PressSpace(fw::TCheckListBox& box, int row) { PressSpaceOn(box, row); }

void Click(fw::TCheckBox& box) {
  QCheckBox* b = fw::CheckBoxWidget(box);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void ClickButton(fw::TRadioGroup& group, int index) {
  QRadioButton* b = fw::RadioButton(group, index);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void ClickTab(fw::TPageControl& pages, int index) {
  QTabBar* bar = fw::TabWidget(pages)->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

}  // namespace ui
