#include "framework/core/Errors.h"

#include <cstring>
#include <new>

namespace fw {

EListError EListError::IndexOutOfBounds(long long index) {
  return EListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

EConvertError EConvertError::InvalidInteger(std::string_view text) {
  std::string msg = "'";
  msg.append(text);
  msg += "' ist kein gültiger Integerwert";
  return EConvertError(std::move(msg));
}

EFOpenError EFOpenError::CannotOpen(std::string_view path, std::string_view systemText) {
  std::string msg = "Datei ";
  msg.append(path);
  msg += " kann nicht geöffnet werden. ";
  msg.append(systemText);
  return EFOpenError(std::move(msg));
}

EFCreateError EFCreateError::CannotCreate(std::string_view path, std::string_view systemText) {
  std::string msg = "Datei \"";
  msg.append(path);
  msg += "\" kann nicht erstellt werden. ";
  msg.append(systemText);
  return EFCreateError(std::move(msg));
}

EFCreateError EFCreateError::ReadOnlyFile(std::string_view path) {
  return CannotCreate(path, "Die Datei ist schreibgeschützt");
}

EFileInUseError EFileInUseError::BeingWritten(std::string_view path) {
  std::string msg = "Die Datei ";
  msg.append(path);
  msg += " wird gerade von einem anderen Programm geschrieben";
  return EFileInUseError(std::move(msg));
}

EFileInUseError EFileInUseError::ChangedMeanwhile(std::string_view path) {
  std::string msg = "Die Datei ";
  msg.append(path);
  msg += " wurde während der Umwandlung geändert";
  return EFileInUseError(std::move(msg));
}

EWriteError::EWriteError() : EStreamError("Stream-Schreibfehler") {}

EWriteError EWriteError::WithReason(std::string_view systemText) {
  std::string msg = "Stream-Schreibfehler. ";
  msg.append(systemText);
  return EWriteError(std::move(msg));
}

EReadError::EReadError() : EStreamError("Stream-Lesefehler") {}

EOverflow::EOverflow() : EMathError("Gleitkommaüberlauf") {}

EOutOfMemory::EOutOfMemory() : Exception("Zu wenig Arbeitsspeicher") {}

std::string ErrorMessage(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return EOutOfMemory().Message();
  // Ours whole: what() is a C string, which a NUL quoted from a file would cut short.
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return e.what();
}

std::string SystemErrorText(int errnum) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  return strerror_r(errnum, buf, sizeof buf);
#elif defined(_WIN32)
  if (strerror_s(buf, sizeof buf, errnum) != 0)
    return "Unbekannter Fehler " + std::to_string(errnum);
  return buf;
#else
  if (strerror_r(errnum, buf, sizeof buf) != 0)
    return "Unbekannter Fehler " + std::to_string(errnum);
  return buf;
#endif
}

}  // namespace fw
