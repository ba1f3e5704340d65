// A build without the data grid (the Windows one: no database engine there) has no grid columns
// to keep; every other component is kept as on Linux.
#include "settings/StdRegistry.h"

void TStdRegistry::ReadGridComponent(fw::TComponent& /*component*/, const std::string& /*P*/) {}
void TStdRegistry::WriteGridComponent(fw::TComponent& /*component*/, const std::string& /*P*/) {}
