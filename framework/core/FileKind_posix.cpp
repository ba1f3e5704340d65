/*
 * Asks stat once per question and takes any failure, such as a dangling link, as "no".
 */
#include <sys/stat.h>

#include "framework/core/FileKind.h"

namespace fw {

bool IsExistingFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExistingFileOrFolder(const std::string& path) {
  struct stat st;
  // The mode is tested last: st holds nothing until stat succeeds.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
         (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

}  // namespace fw
