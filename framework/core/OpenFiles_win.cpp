#include "framework/core/OpenFiles.h"

namespace fw {

// Windows' handles have no per-process limit a program could ask for.
TOpenFiles OwnOpenFiles() { return TOpenFiles(); }

}  // namespace fw
