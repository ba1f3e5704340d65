// What a string grid asks of its system beyond a window: the view its cells are painted in, with
// its scroll bars. The grid keeps the cells, the shape, the current cell and the rules of where
// cells lie and what scrolls into view (Aligrid.cpp); the system paints, scrolls and reports the
// user's input (native/qt/Aligrid_qt.cpp, native/win32/Aligrid_win.cpp).
#pragma once

#include "framework/gui/Control.h"

namespace fw {

class TNativeGridView {
 public:
  virtual ~TNativeGridView() = default;

  // The area the cells are painted in, in its own coordinates (scroll bars left out).
  virtual TRect CellArea() const = 0;
  // How far the cells are scrolled to the left, in pixels.
  virtual int HorizontalScroll() const = 0;
  // Scrolls so that row is at the top, or x at the left edge, as far as the scroll range lets it;
  // the grid's TopRow follows.
  virtual void ScrollToRow(int row) = 0;
  virtual void ScrollToX(int x) = 0;
  // The scroll ranges and pages for the grid's size now.
  virtual void UpdateScrollBars() = 0;
  // Repaints the cells when the event loop next runs; RepaintWhenIdle ends the grid's pending
  // repaint once it is done.
  virtual void RepaintCells() = 0;
  virtual void RepaintWhenIdle() = 0;
};

}  // namespace fw
