// bench_db_grid's system part on Qt: the event loop, and a window size past the screen's.
#include <QCoreApplication>

#include "framework/gui/Form.h"
#include "framework/gui/native/qt/QtAccess.h"

void ProcessEvents() { QCoreApplication::processEvents(); }

void ResizeWindow(fw::TForm& form, int width, int height) { form.Widget()->resize(width, height); }
