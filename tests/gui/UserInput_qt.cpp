/*
 * Plays the user's part on Qt: each input function gets the Qt widget behind a framework control
 * and hands it mouse, key or drop events directly, so the control has reacted by the time the call
 * returns. Later is the exception, as its function waits for the event loop. The button helpers
 * look a button up anew on each call and keep no list of their own.
 */
#include "tests/gui/UserInput.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "framework/gui/native/qt/QtAccess.h"
#include "tests/controls/CheckBoxTestSupport.h"

namespace ui {

bool OnWindows() { return false; }

// Asking for the window id makes Qt create the native window; the id itself is not needed.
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
// The leading :: picks the global helper; without it the function would call itself without end.
void ClickItemText(fw::TCheckListBox& box, int row) { ::ClickItemText(box, row); }
void PressSpace(fw::TCheckListBox& box, int row) { PressSpaceOn(box, row); }

void Click(fw::TCheckBox& box) {
  QCheckBox* b = fw::CheckBoxWidget(box);
  // A check box reacts only over its indicator and text, so the click goes near the left edge: at
  // height 20 to (6, 10). The middle of a wide box could miss.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void PressDown(fw::TCustomComboBox& box) {
  fw::ComboWidget(box)->setFocus();
  QTest::keyClick(fw::ComboWidget(box), Qt::Key_Down);
}

void PressUp(fw::TDateTimePicker& picker) {
  fw::DateTimeEdit(picker)->setFocus();
  QTest::keyClick(fw::DateTimeEdit(picker), Qt::Key_Up);
}

void ClickButton(fw::TRadioGroup& group, int index) {
  QRadioButton* b = fw::RadioButton(group, index);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

int ButtonCount(fw::TRadioGroup& group) {
  return static_cast<int>(fw::GroupBox(group)->findChildren<QRadioButton*>().size());
}
std::string ButtonText(fw::TRadioGroup& group, int index) {
  return fw::RadioButton(group, index)->text().toStdString();
}
void MarkButton(fw::TRadioGroup& group, int index) {
  // The mark sits on the widget itself and goes with it, so a button made anew reads as unmarked.
  fw::RadioButton(group, index)->setProperty("ui-mark", true);
}
bool IsMarked(fw::TRadioGroup& group, int index) {
  return fw::RadioButton(group, index)->property("ui-mark").toBool();
}

void ClickTab(fw::TPageControl& pages, int index) {
  QTabBar* bar = fw::TabWidget(pages)->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

bool DropFiles(fw::TForm& form, const std::vector<std::string>& paths) {
  QList<QUrl> urls;
  for (const std::string& p : paths)
    urls.push_back(QUrl::fromLocalFile(
        QFile::decodeName(QByteArray(p.data(), static_cast<qsizetype>(p.size())))));
  // The events only point to this data, so it has to outlive both of them.
  QMimeData data;
  data.setUrls(urls);
  QWidget* window = form.Widget().get();
  const QPoint at(window->width() / 2, window->height() / 2);
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
  // A window that refuses the enter event gets no drop.
  if (enter.isAccepted()) QApplication::sendEvent(window, &drop);
  ProcessEvents();
  return enter.isAccepted() && drop.isAccepted();
}

}  // namespace ui
