// The parts of the atomic writer that are the same on every system; each system's order of steps
// is in AtomicWriter_posix.cpp and AtomicWriter_win.cpp.
#include "framework/core/FileIO.h"

namespace fw {

void WriteFileAtomically(const std::string& path, std::string_view data) {
  TAtomicFileWriter writer(path);
  writer.Write(data.data(), data.size());
  writer.Commit();
}

}  // namespace fw
