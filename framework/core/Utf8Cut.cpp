#include "framework/core/Utf8Cut.h"

namespace fw {

std::size_t Utf8CutAt(std::string_view text, std::size_t most) noexcept {
  if (text.size() <= most) return text.size();
  // A character has at most three continuation bytes after its lead; more in a row are no
  // UTF-8, and the cut then stays where it was asked for.
  std::size_t cut = most;
  while (cut > 0 && most - cut < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 ? most : cut;
}

std::string Utf8Shortened(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  std::string shown(text.substr(0, Utf8CutAt(text, most)));
  shown += "\xE2\x80\xA6";  // …
  return shown;
}

}  // namespace fw
