// The system's part of dbgrid_probe (DBGridProbe_qt.cpp, DBGridProbe_win.cpp).
#pragma once

#include <functional>
#include <string>

#include "framework/db/DBGrid.h"

namespace probe {

// Calls tick from the event loop every 100 ms.
void EveryTenthSecond(std::function<void()> tick);
// The grid's header on the screen: its top left corner and its height, "" before it is shown.
std::string HeaderOnScreen(fw::TDBGrid& grid);

}  // namespace probe
