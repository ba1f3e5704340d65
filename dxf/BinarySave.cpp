// Writing a binary list back: the sentinel, every record as code and value bytes, and what stood
// after the EOF record, gathered in buffers for the atomic writer; by one thread, or by several
// each at the place its records take in the file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "dxf/BinaryCodes.h"
#include "dxf/DXF_Daten.h"
#include "framework/core/Parallel.h"

using namespace dxf_binary;

namespace {

constexpr std::size_t kWriteBufferSize = 4 << 20;
constexpr std::size_t kPieceBufferSize = std::size_t{64} << 10;
// Code (3 bytes at most) and a NUL or length byte.
constexpr std::size_t kRecordSlack = 4;

// Bytes a record takes in the file.
inline std::size_t RecordSize(int32_t code, std::size_t length, bool oneByteCodes) {
  return CodeBytes(code, oneByteCodes) + ValueBytes(ValueType(code), length);
}

// The code, and a chunk's length byte, at p; returns where the value goes.
inline char* PutHead(char* p, int32_t code, std::size_t length, bool oneByteCodes) {
  const auto c = static_cast<uint16_t>(code);
  if (oneByteCodes && code >= 0 && code < kWideCode) {
    *p++ = static_cast<char>(c);
  } else {
    if (oneByteCodes) *p++ = static_cast<char>(kWideCode);
    *p++ = static_cast<char>(c & 0xff);
    *p++ = static_cast<char>(c >> 8);
  }
  if (ValueType(code) == TValueType::Chunk) *p++ = static_cast<char>(length);
  return p;
}

// Gathers records into a buffer and hands it on through put(bytes, size) when full; a value
// too big for the buffer goes on directly.
template <class TPut>
class TRecordOutput {
 public:
  TRecordOutput(std::size_t size, bool oneByteCodes, TPut put)
      : FSize(size),
        FBuf(std::make_unique_for_overwrite<char[]>(size)),
        FOneByte(oneByteCodes),
        FPut(put) {}

  void Record(int32_t code, const char* value, std::size_t length) {
    if (FSize - FUsed < length + kRecordSlack) {
      Flush();
      if (length + kRecordSlack > FSize) {
        char head[kRecordSlack];
        FPut(head, static_cast<std::size_t>(PutHead(head, code, length, FOneByte) - head));
        FPut(value, length);
        if (ValueType(code) == TValueType::Text) FPut("", 1);
        return;
      }
    }
    char* p = PutHead(FBuf.get() + FUsed, code, length, FOneByte);
    std::memcpy(p, value, length);
    p += length;
    if (ValueType(code) == TValueType::Text) *p++ = '\0';
    FUsed = static_cast<std::size_t>(p - FBuf.get());
  }
  void Bytes(const char* p, std::size_t n) {
    Flush();
    if (n) FPut(p, n);
  }
  void Flush() {
    if (FUsed > 0) FPut(FBuf.get(), FUsed);
    FUsed = 0;
  }

 private:
  std::size_t FSize;
  std::unique_ptr<char[]> FBuf;
  std::size_t FUsed = 0;
  bool FOneByte;
  TPut FPut;
};

}  // namespace

void TDXFDaten::SaveBinary(fw::TAtomicFileWriter& writer, int threads) {
  const TRecords& records = Storage();
  const bool oneByte = FForm == TForm::BinaryOneByteCodes;
  if (threads <= 1) {
    auto put = [&writer](const char* p, std::size_t n) { writer.Write(p, n); };
    TRecordOutput<decltype(put)> out(kWriteBufferSize, oneByte, put);
    out.Bytes(kSentinel.data(), kSentinel.size());
    for (const TDXFDatenSatz& r : records) {
      const std::size_t n = Length(r);
      out.Record(CodeOf(r), n ? Bytes(r) : "", n);
    }
    out.Bytes(FBinaryTail.data(), FBinaryTail.size());
    return;
  }
  // As the split save of pair lines: the bytes of each range first, which gives every range its
  // place, then each range written there through a buffer of its own.
  const std::size_t count = records.size();
  const int n = threads * fw::kPartsPerThread;
  const std::size_t parts = static_cast<std::size_t>(n);
  auto first = [&](std::size_t k) { return count / parts * k + std::min(k, count % parts); };
  std::vector<unsigned long long> offsets(parts + 1, 0);
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    unsigned long long size = 0;
    for (std::size_t i = first(k), last = first(k + 1); i < last; ++i)
      size += RecordSize(CodeOf(records[i]), Length(records[i]), oneByte);
    offsets[k + 1] = size;
  });
  offsets[0] = kSentinel.size();
  for (std::size_t k = 1; k <= parts; ++k) offsets[k] += offsets[k - 1];
  writer.WriteAt(0, kSentinel.data(), kSentinel.size());
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    unsigned long long at = offsets[k];
    auto put = [&](const char* p, std::size_t size) {
      writer.WriteAt(static_cast<long long>(at), p, size);
      at += size;
    };
    TRecordOutput<decltype(put)> out(kPieceBufferSize, oneByte, put);
    for (std::size_t i = first(k), last = first(k + 1); i < last; ++i) {
      const TDXFDatenSatz& r = records[i];
      const std::size_t size = Length(r);
      out.Record(CodeOf(r), size ? Bytes(r) : "", size);
    }
    out.Flush();
    if (at != offsets[k + 1]) throw std::logic_error("pair list: save out of step");
  });
  if (!FBinaryTail.empty())
    writer.WriteAt(static_cast<long long>(offsets[parts]), FBinaryTail.data(), FBinaryTail.size());
}
