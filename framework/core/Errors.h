// The framework's error classes. Every error the program raises is one of these and carries its
// message text in German, exactly as it is shown to the user in the error box.
//
// Texts are UTF-8 byte strings. Where a message takes an argument, the class has a named
// constructor that builds the text, so that the wording lives in one place.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace fw {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// Index outside 0..Count-1 of a list.
class EListError : public Exception {
 public:
  using Exception::Exception;
  // "Listenindex überschreitet das Maximum (%d)" with the index that was asked for.
  static EListError IndexOutOfBounds(long long index);
};

// A text that is not a valid number of the kind asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  // "'%s' ist kein gültiger Integerwert" with the text exactly as given.
  static EConvertError InvalidInteger(std::string_view text);
};

// Base of the file and stream errors.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// A file cannot be opened for reading.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  // "Datei %s kann nicht geöffnet werden. %s" with the full path and the system's text.
  static EFOpenError CannotOpen(std::string_view path, std::string_view systemText);
};

// A file cannot be created (or replaced).
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  // "Datei "%s" kann nicht erstellt werden. %s" with the full path and the system's text.
  static EFCreateError CannotCreate(std::string_view path, std::string_view systemText);
  // The same for an existing file that may not be written (a replacement would go round its
  // write protection), with the reason in German: "... Die Datei ist schreibgeschützt".
  static EFCreateError ReadOnlyFile(std::string_view path);
};

// A file another program is using in a way that makes a conversion unsafe. The file is left as
// it is.
class EFileInUseError : public EStreamError {
 public:
  using EStreamError::EStreamError;
  // "Die Datei %s wird gerade von einem anderen Programm geschrieben" (it is open for writing)
  static EFileInUseError BeingWritten(std::string_view path);
  // "Die Datei %s wurde während der Umwandlung geändert" (changed between reading and replacing)
  static EFileInUseError ChangedMeanwhile(std::string_view path);
};

// Writing to a stream failed part-way: "Stream-Schreibfehler".
class EWriteError : public EStreamError {
 public:
  EWriteError();
  // "Stream-Schreibfehler. %s" with the system's text, where the system gives a reason (a full
  // disk, the file size limit).
  static EWriteError WithReason(std::string_view systemText);

 private:
  explicit EWriteError(std::string message) : EStreamError(std::move(message)) {}
};

// A stream ended before the bytes asked for were read: "Stream-Lesefehler".
class EReadError : public EStreamError {
 public:
  EReadError();
};

// Base of the floating-point errors.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

// A number beyond the range of a double: "Gleitkommaüberlauf".
class EOverflow : public EMathError {
 public:
  EOverflow();
};

// The registry wrapper's errors; the texts are built by the wrapper.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// Memory ran out: "Zu wenig Arbeitsspeicher".
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
};

// The text to show for any error: ours carry their German text; the C++ library's out-of-memory
// error (std::bad_alloc, whose own text is English) gets EOutOfMemory's.
std::string ErrorMessage(const std::exception& e);

// The system's text for an errno value, as the error messages quote it.
std::string SystemErrorText(int errnum);

}  // namespace fw
