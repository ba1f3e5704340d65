// dbgrid_probe's system part on Qt: a timer, and the header's place on the screen.
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include "framework/gui/native/qt/QtAccess.h"
#include "tests/db/DBGridProbe.h"

namespace probe {

void EveryTenthSecond(std::function<void()> tick) {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, std::move(tick));
  timer->start(100);
}

std::string HeaderOnScreen(fw::TDBGrid& grid) {
  QHeaderView* header = fw::WidgetAs<QTableView>(grid)->horizontalHeader();
  if (!header->isVisible()) return {};
  const QPoint at = header->mapToGlobal(QPoint(0, 0));
  return std::to_string(at.x()) + " " + std::to_string(at.y()) + " " +
         std::to_string(header->height());
}

}  // namespace probe
