#include "framework/core/Console.h"

#include <clocale>
#include <cstring>

namespace fw {

namespace {

// How many bytes at the end of data begin a UTF-8 character that is not complete yet.
std::size_t OpenCharacterTail(const char* data, std::size_t size) {
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const unsigned char c = static_cast<unsigned char>(data[size - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

bool TStdOutputBuffer::Drain(bool all) {
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  // A character cut by a full buffer is kept for the next write: the console's UTF-16 text is
  // made of whole characters only.
  const std::size_t keep = all ? 0 : OpenCharacterTail(pbase(), size);
  const std::size_t now = size - keep;
  if (now > 0 && !FFailure.Failed) WriteStd(FChannel, pbase(), now, FFailure);
  std::memmove(FBuf, pbase() + now, keep);
  setp(FBuf, FBuf + sizeof FBuf);
  pbump(static_cast<int>(keep));
  return !FFailure.Failed;
}

TStdOutputBuffer::int_type TStdOutputBuffer::overflow(int_type c) {
  if (!Drain(false)) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int TStdOutputBuffer::sync() { return Drain(true) ? 0 : -1; }

void UseSystemMessageLanguage() {
#ifdef LC_MESSAGES
  std::setlocale(LC_MESSAGES, "");
#endif
  std::setlocale(LC_CTYPE, "");
}

}  // namespace fw
