// Cutting UTF-8 text short without splitting a character: a name that must fit a length, a
// message shown or printed at a readable length. The text itself stays whole wherever it is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// Where a cut of text to at most most bytes ends: text.size() when it fits, otherwise most or
// less, backed off to the start of the character the cut would split. Where the bytes there are
// no UTF-8 (more than three continuation bytes in a row), the cut stays at most.
std::size_t Utf8CutAt(std::string_view text, std::size_t most) noexcept;

// The text, or its first bytes up to Utf8CutAt(text, most) followed by "…" when it is longer.
std::string Utf8Shortened(std::string_view text, std::size_t most);

}  // namespace fw
