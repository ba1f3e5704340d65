// How smoothly a data grid scrolls through a large SQLite table.
//
//   bench_db_grid DATABASE.db [ROWS] [STEPS]      (STEPS 0: the open and the reopens only)
//
// Makes DATABASE.db with a table "Teile" of ROWS rows (default 1,000,000; an existing file of
// that name is used as it is), opens it in a TDBGrid on a form shown on the system's display (on
// Linux Qt's current platform, offscreen in the benchmark; on Windows the desktop, under Wine an
// Xvfb display), and times the open with the first paint, then the open again
// with everything warm (closed and opened twenty times: "reopen with paint", their median), then
// single scroll steps through the grid, each up to the repainted view: a page down, jumps between
// the first and the last row, and a drag over the whole range in even steps; first at 500x400,
// then at 1600x1000. Prints median and worst per kind
// against a 16 ms frame, and how many rows were fetched from the database in all. Last, at
// 1600x1000 still, it goes back to the first row and pages down until the view moves no more, and prints the time of that whole scroll to the end ("to the end: ...
// ms"), every step repainted.
//
// The file is made through SQLite's own C API, and the grid is driven through its own interface
// alone, so the same source times any build of the data layer on either system
// (bench/db_grid_compare.sh runs two builds of it side by side; the system's event loop is
// bench_db_grid_qt.cpp or bench_db_grid_win.cpp).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/db/DBGrid.h"
#include "framework/db/Table.h"
#include "framework/gui/Application.h"
#include "framework/gui/Form.h"

// Handles what the system has queued, and sizes the form's window whatever the screen's size
// (bench_db_grid_qt.cpp, bench_db_grid_win.cpp).
void ProcessEvents();
void ResizeWindow(fw::TForm& form, int width, int height);

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

bool MakeDatabase(const std::string& path, int rows) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) == SQLITE_OK;
  ok = ok && sqlite3_exec(db,
                          "CREATE TABLE Teile (id INTEGER PRIMARY KEY, Name TEXT, Layer TEXT, "
                          "X REAL, Y REAL, Menge INTEGER); BEGIN",
                          nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO Teile VALUES (?, ?, ?, ?, ?, ?)", -1, &insert,
                                nullptr) == SQLITE_OK;
  for (int r = 1; ok && r <= rows; ++r) {
    const std::string name = "Teil " + std::to_string(r);
    const std::string layer = "Layer" + std::to_string(r % 17);
    sqlite3_bind_int(insert, 1, r);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, layer.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 4, r * 0.25);
    sqlite3_bind_double(insert, 5, -r * 0.5);
    sqlite3_bind_int(insert, 6, r % 1000);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_close(db);
  return ok;
}

double TimeStep(fw::TDBGrid* grid, const std::function<void()>& action) {
  const auto start = Clock::now();
  action();
  ProcessEvents();
  grid->Repaint();
  return Ms(start);
}

void Report(const char* kind, std::vector<double> ms, int topRowAfter) {
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const double worst = ms.back();
  const auto over = std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.0; });
  std::printf("%-22s %5zu steps  median %7.3f ms  worst %7.3f ms  over 16 ms: %3ld  (top row %d)\n",
              kind, ms.size(), median, worst, static_cast<long>(over), topRowAfter);
}

void RunSteps(fw::TDBGrid* grid, int rows, int steps) {
  std::vector<double> ms;
  for (int i = 0; i < steps; ++i)
    ms.push_back(TimeStep(
        grid, [&] { grid->ScrollToRow(grid->TopRow() + std::max(1, grid->VisibleRowCount())); }));
  Report("page down", ms, grid->TopRow());

  ms.clear();
  for (int i = 0; i < std::max(2, steps / 10); ++i)
    ms.push_back(TimeStep(grid, [&] { grid->ScrollToRow(i % 2 == 0 ? rows : 0); }));
  Report("jump end/home", ms, grid->TopRow());

  ms.clear();
  const int last = std::max(0, rows - grid->VisibleRowCount());
  for (int i = 0; i <= steps; ++i) {
    const int row = static_cast<int>(static_cast<long long>(last) * i / std::max(1, steps));
    ms.push_back(TimeStep(grid, [&] { grid->ScrollToRow(row); }));
  }
  Report("drag slider to end", ms, grid->TopRow());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATABASE.db [ROWS] [STEPS]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000000;
  // 0 steps: only the open and the reopens.
  const int steps = argc > 3 ? std::max(0, std::atoi(argv[3])) : 200;
  int appArgc = 1;
  fw::Application->Initialize(appArgc, argv);

  if (!std::filesystem::exists(path)) {
    const auto start = Clock::now();
    if (!MakeDatabase(path, rows)) return 1;
    std::printf("made %s with %d rows: %.0f ms\n", path.c_str(), rows, Ms(start));
  }

  auto form = std::make_unique<fw::TForm>(nullptr);
  form->SetBounds(0, 0, 500, 400);
  auto* table = new fw::TTable(form.get());
  table->SetDatabaseName(path);
  table->SetTableName("Teile");
  auto* source = new fw::TDataSource(form.get());
  source->SetDataSet(table);
  auto* grid = new fw::TDBGrid(form.get());
  grid->SetParent(form.get());
  grid->SetAlign(fw::alClient);
  grid->SetDataSource(source);
  form->Show();
  ProcessEvents();

  const auto openStart = Clock::now();
  table->Open();
  grid->Columns().RebuildColumns();
  ProcessEvents();
  grid->Repaint();
  std::printf("open with first paint: %.1f ms, %d records, %d fields\n", Ms(openStart),
              table->RecordCount(), table->FieldCount());
  // The same again with everything warm: closed and opened anew, twenty times.
  {
    std::vector<double> reopen;
    for (int i = 0; i < 20; ++i) {
      table->Close();
      ProcessEvents();
      const auto start = Clock::now();
      table->Open();
      grid->Columns().RebuildColumns();
      ProcessEvents();
      grid->Repaint();
      reopen.push_back(Ms(start));
    }
    std::sort(reopen.begin(), reopen.end());
    std::printf("reopen with paint: median %.2f ms of %zu\n", reopen[reopen.size() / 2],
                reopen.size());
  }

  for (const bool large : {false, true}) {
    if (steps == 0) break;
    if (large) {
      ResizeWindow(*form, 1600, 1000);
      ProcessEvents();
      grid->ScrollToRow(0);
    }
    std::printf("window %dx%d, %d rows in view\n", form->Width(), form->Height(),
                grid->VisibleRowCount());
    RunSteps(grid, table->RecordCount(), steps);
  }

  if (steps > 0) {
    // The whole table, page by page, from the first row to the last.
    grid->ScrollToRow(0);
    ProcessEvents();
    grid->Repaint();
    int pages = 0;
    const auto toEndStart = Clock::now();
    // Until a page down no longer moves the view: the last row is in view.
    for (int top = grid->TopRow();; ++pages) {
      grid->ScrollToRow(top + std::max(1, grid->VisibleRowCount()));
      ProcessEvents();
      grid->Repaint();
      const int now = grid->TopRow();
      if (now == top) break;
      top = now;
    }
    std::printf("to the end: %.1f ms, %d pages down to row %d\n", Ms(toEndStart), pages,
                grid->TopRow() + grid->VisibleRowCount() - 1);
  }
  std::printf("rows fetched from the database in all: %lld\n", table->RowsFetched());

  form.reset();
  fw::Application->Terminate();
  fw::Application->Run();
  return 0;
}
