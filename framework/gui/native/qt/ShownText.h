// Text as a widget shows it: laying out a line costs time in its length, so a text of a megabyte
// would keep the window busy for seconds. What is shown is cut short, with an ellipsis; the text
// itself (a cell's content, an error's message) stays as it is.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace fw {

// The UTF-8 text, or its first maxBytes bytes (ending before a partly cut character) followed by
// "…" when it is longer.
QString ShownText(std::string_view utf8, std::size_t maxBytes);

// How much of an error message the error box shows.
constexpr std::size_t kMaxShownMessageBytes = 2000;

}  // namespace fw
