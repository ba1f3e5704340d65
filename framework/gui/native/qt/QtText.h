// The framework keeps texts as UTF-8 bytes; Qt widgets take QString. Used inside framework/gui only.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace fw {

inline QString ToQString(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string FromQString(const QString& s) { return s.toStdString(); }

}  // namespace fw
