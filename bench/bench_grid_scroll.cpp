// How smoothly the main window's grid scrolls once a large drawing is in it.
//
//   bench_grid_scroll DRAWING.dxf [STEPS]
//
// Runs the real conversion on DRAWING.dxf (which it rewrites: pass a copy), shows the window on
// the current Qt platform (offscreen in the benchmark) and times scroll steps, each up to the
// repainted view: page down with the keyboard, page down through the scroll bar, jumps between
// the first and the last row, and a drag of the scroll bar's slider over the whole range; first
// at the window's designed size, then at 1600x1000. Prints median and worst per kind against a
// 16 ms frame.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Pelko_DXF_Main.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time of one step: the action and the synchronous repaint of what it scrolled into view.
double TimeStep(QAbstractScrollArea* view, const std::function<void()>& action) {
  const auto start = Clock::now();
  action();
  QCoreApplication::processEvents();
  view->viewport()->repaint();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Report(const char* kind, std::vector<double> ms, int topRowAfter) {
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double worst = ms.back();
  const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.0; });
  std::printf("%-22s %5zu steps  median %7.3f ms  worst %7.3f ms  over 16 ms: %3ld  (top row %d)\n",
              kind, ms.size(), median, worst, static_cast<long>(over), topRowAfter);
}

void RunSteps(fw::TStringAlignGrid& grid, QAbstractScrollArea* view, QScrollBar* bar, int steps) {
  std::vector<double> ms;
  for (int i = 0; i < steps; ++i)
    ms.push_back(TimeStep(view, [&] { QTest::keyClick(view, Qt::Key_PageDown); }));
  Report("page down (key)", ms, grid.TopRow());

  ms.clear();
  for (int i = 0; i < steps; ++i)
    ms.push_back(TimeStep(view, [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }));
  Report("page down (scroll bar)", ms, grid.TopRow());

  ms.clear();
  for (int i = 0; i < std::max(2, steps / 10); ++i) {
    const Qt::Key key = i % 2 == 0 ? Qt::Key_End : Qt::Key_Home;
    ms.push_back(TimeStep(view, [&] { QTest::keyClick(view, key, Qt::ControlModifier); }));
  }
  Report("jump end/home (key)", ms, grid.TopRow());

  ms.clear();
  bar->setSliderDown(true);
  for (int i = 0; i <= steps; ++i) {
    const int pos =
        bar->minimum() +
        static_cast<int>(static_cast<long long>(bar->maximum() - bar->minimum()) * i / steps);
    ms.push_back(TimeStep(view, [&] { bar->setSliderPosition(pos); }));
  }
  bar->setSliderDown(false);
  Report("drag slider to end", ms, grid.TopRow());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DRAWING.dxf [STEPS]\n", argv[0]);
    return 2;
  }
  const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  int qtArgc = 1;
  fw::Application->Initialize(qtArgc, argv);
  fw::SetParams({argv[0], argv[1]});

  const auto loadStart = Clock::now();
  fw::Application->CreateForm(Pelko_DXF_Main);
  const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
  fw::TStringAlignGrid& grid = *Pelko_DXF_Main->StringAlignGrid1;
  std::printf(
      "conversion run with grid fill: %.0f ms, %d rows, label \"%s\", grid storage %.1f MB\n",
      loadMs, grid.RowCount(), Pelko_DXF_Main->Label1->Caption().c_str(),
      grid.StorageBytes() / 1e6);

  Pelko_DXF_Main->Show();
  QCoreApplication::processEvents();
  QAbstractScrollArea* view = fw::GridWidget(grid);
  QScrollBar* bar = view->verticalScrollBar();
  view->setFocus();

  for (const bool large : {false, true}) {
    if (large) {
      // A maximised window on a large screen repaints many more rows per step.
      Pelko_DXF_Main->Widget()->resize(1600, 1000);
      QCoreApplication::processEvents();
      QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    }
    std::printf("window %dx%d, %d rows in view\n", Pelko_DXF_Main->Widget()->width(),
                Pelko_DXF_Main->Widget()->height(), grid.VisibleRowCount());
    RunSteps(grid, view, bar, steps);
  }

  fw::Application->Terminate();
  fw::Application->Run();
  return 0;
}
