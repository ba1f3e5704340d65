// bench_db_grid's event loop on Qt.
#include <QCoreApplication>

void ProcessEvents() { QCoreApplication::processEvents(); }
