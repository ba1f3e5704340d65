// The framework's byte streams: TStream and two streams on it, one in memory and one on a file.
//
// Read(buffer, count) delivers up to count bytes from the current position and returns how many
// it delivered: fewer than asked (0 at the end) means the data ends there, not an error. Write
// stores up to count bytes and returns how many it stored; fewer means the medium took no more.
// ReadBuffer and WriteBuffer are the all-or-error forms: fewer bytes than asked raise EReadError
// ("Stream-Lesefehler") or EWriteError ("Stream-Schreibfehler"); the bytes that did move stay
// moved and the position is behind them. A negative count moves nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/Object.h"

namespace fw {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
 public:
  virtual int Read(void* buffer, int count) = 0;
  virtual int Write(const void* buffer, int count) = 0;
  // Moves the position and returns the new one, counted from the beginning.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
  // The whole length; the position stays where it is.
  std::int64_t Size();

  void ReadBuffer(void* buffer, int count);
  void WriteBuffer(const void* buffer, int count);
};

// Bytes in memory. Writing past the end extends the stream (a gap before the position reads as
// zero bytes); reading past the end delivers nothing. Seeking to a position before the beginning
// raises EStreamError.
class TMemoryStream : public TStream {
 public:
  int Read(void* buffer, int count) override;
  int Write(const void* buffer, int count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  const unsigned char* Memory() const noexcept { return FData.data(); }
  // Cuts or extends (with zero bytes) to size; the position stays unless it was beyond size.
  void SetSize(std::int64_t size);
  // Empty, position 0.
  void Clear() noexcept;

 private:
  std::vector<unsigned char> FData;
  std::int64_t FPosition = 0;
};

enum TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

// A file, opened for the stream's whole life. fmCreate makes a new empty file (an existing one is
// emptied) open for reading and writing; the other modes open an existing file.
//
// Errors: a file that cannot be created raises EFCreateError ("Datei "%s" kann nicht erstellt
// werden. %s"), one that cannot be opened EFOpenError ("Datei %s kann nicht geöffnet werden. %s"),
// with the path as given and the system's text. A read that the system fails raises EReadError,
// a seek it fails EStreamError; a failed write returns the bytes stored before it.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;

  int Read(void* buffer, int count) override;
  int Write(const void* buffer, int count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

  const std::string& FileName() const noexcept { return FFileName; }

 private:
  // The open flags of mode (O_RDWR | O_CREAT | O_TRUNC for fmCreate, ...), the same on both systems.
  static int AccessFlags(TFileMode mode) noexcept;

  std::string FFileName;
  int FHandle = -1;  // the C runtime's descriptor
};

}  // namespace fw
