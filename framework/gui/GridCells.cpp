#include "framework/gui/GridCells.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Errors.h"

namespace fw {

GridCells::GridCells(int cols, int rows) : FPalette{clNone} {
  SetCols(cols);
  SetRows(rows);
}

void GridCells::SetCols(int cols) {
  cols = std::max(0, cols);
  int old = Cols();
  for (int c = cols; c < old; ++c)
    for (const Slot& s : FColumns[static_cast<std::size_t>(c)].wide) Release(s);
  FColumns.resize(static_cast<std::size_t>(cols));
  if (FWide)
    FWideColors.resize(static_cast<std::size_t>(cols));
  else
    FColorIndex.resize(static_cast<std::size_t>(cols));
  CompactIfWasteful();
}

void GridCells::SetRows(int rows) {
  rows = std::max(0, rows);
  std::size_t n = static_cast<std::size_t>(rows);
  auto trim = [n](auto& cells) {
    if (cells.capacity() > 2 * n + 64) cells.shrink_to_fit();
  };
  for (Column& column : FColumns) {
    if (column.isWide) {
      for (std::size_t r = n; r < column.wide.size(); ++r) Release(column.wide[r]);
      column.wide.resize(n);
      trim(column.wide);
    } else if (!column.narrow.empty()) {
      column.narrow.resize(n, kEmptyNarrow);
      trim(column.narrow);
      column.narrowTop = std::min(column.narrowTop, rows);
    }
  }
  auto fit = [n](auto& colour) {
    if (colour.empty()) return;
    colour.resize(n);  // rows added have no colour (0 / clNone below)
    if (colour.capacity() > 2 * n + 64) colour.shrink_to_fit();
  };
  if (FWide) {
    for (auto& c : FWideColors) {
      std::size_t old = c.size();
      fit(c);
      if (c.size() > old) std::fill(c.begin() + static_cast<std::ptrdiff_t>(old), c.end(), clNone);
    }
  } else {
    for (auto& c : FColorIndex) fit(c);
  }
  FRows = rows;
  CompactIfWasteful();
}

std::uint32_t GridCells::Allocate(std::uint32_t len) {
  if (len > kOwnChunkAbove) {
    if (FChunks.size() >= kMaxChunks) throw Exception("Zu wenig Speicher für die Zelltexte");
    Chunk chunk;
    chunk.data = std::make_unique_for_overwrite<char[]>(len);
    chunk.size = chunk.used = len;
    FChunks.push_back(std::move(chunk));
    FArenaBytes += len;
    return static_cast<std::uint32_t>(FChunks.size() - 1) << kChunkBits;
  }
  if (FChunks.empty() || FChunks.back().size != kChunkSize ||
      kChunkSize - FChunks.back().used < len) {
    if (FChunks.size() >= kMaxChunks) throw Exception("Zu wenig Speicher für die Zelltexte");
    Chunk chunk;
    chunk.data = std::make_unique_for_overwrite<char[]>(kChunkSize);
    chunk.size = kChunkSize;
    FChunks.push_back(std::move(chunk));
  }
  Chunk& chunk = FChunks.back();
  std::uint32_t pos = (static_cast<std::uint32_t>(FChunks.size() - 1) << kChunkBits) | chunk.used;
  chunk.used += len;
  FArenaBytes += len;
  return pos;
}

void GridCells::SetLongText(Slot& s, std::string_view text) {
  if (text.size() >= (std::size_t{1} << 31)) throw Exception("Zu wenig Speicher für die Zelltexte");
  auto len = static_cast<std::uint32_t>(text.size());
  if (!IsInline(s) && ArenaLength(s) >= len) {
    // Fits where the old text was: no new arena bytes.
    std::uint32_t pos = ArenaPosition(s);
    std::memmove(At(pos), text.data(), len);
    FLiveBytes -= ArenaLength(s) - len;
    s = MakeArenaSlot(pos, len);
  } else {
    std::uint32_t pos = Allocate(len);
    std::memcpy(At(pos), text.data(), len);
    Release(s);
    s = MakeArenaSlot(pos, len);
    FLiveBytes += len;
  }
  if (FArenaBytes - FLiveBytes >= kCompactAbove) CompactIfWasteful();
}

void GridCells::StartNarrow(Column& column) {
  column.narrow.assign(static_cast<std::size_t>(FRows), kEmptyNarrow);
}

void GridCells::Widen(Column& column) {
  column.isWide = true;
  column.wide.assign(static_cast<std::size_t>(FRows), Slot{});
  // Rows are usually filled in order, so only the few set so far carry anything over.
  for (std::size_t r = 0;
       r < static_cast<std::size_t>(column.narrowTop) && r < column.narrow.size(); ++r) {
    const Narrow& n = column.narrow[r];
    unsigned len = (n.b[3] & 0x80u) ? (n.b[3] & 0x7Fu) : 4u;
    Slot s{};
    std::memcpy(s.b, n.b, sizeof n.b);  // bytes past the length are never read
    s.b[7] = static_cast<unsigned char>(0x80u | len);
    column.wide[r] = s;
  }
  column.narrow.clear();
  column.narrow.shrink_to_fit();
  column.narrowTop = 0;
}

void GridCells::CompactIfWasteful() {
  std::size_t wasted = FArenaBytes - FLiveBytes;
  if (wasted < kCompactAbove || wasted < FLiveBytes) {
    if (FLiveBytes == 0 && !FChunks.empty() && FArenaBytes > 0 && wasted == FArenaBytes) {
      // Nothing lives in the arena any more: give it back.
      FChunks.clear();
      FArenaBytes = 0;
    }
    return;
  }
  std::vector<Chunk> old = std::move(FChunks);
  FChunks.clear();
  FArenaBytes = 0;
  for (Column& column : FColumns) {
    for (Slot& s : column.wide) {
      if (IsInline(s) || ArenaLength(s) == 0) continue;
      std::uint32_t len = ArenaLength(s);
      std::uint32_t from = ArenaPosition(s);
      const char* src = old[from >> kChunkBits].data.get() + (from & (kChunkSize - 1));
      std::uint32_t pos = Allocate(len);
      std::memcpy(At(pos), src, len);
      s = MakeArenaSlot(pos, len);
    }
  }
}

void GridCells::SetColorSlow(int col, int row, TColor color) {
  auto c = static_cast<std::size_t>(col);
  auto r = static_cast<std::size_t>(row);
  if (!FWide) {
    auto it = std::find(FPalette.begin(), FPalette.end(), color);
    if (it == FPalette.end() && FPalette.size() < 256) {
      FPalette.push_back(color);
      it = FPalette.end() - 1;
    }
    if (it != FPalette.end()) {
      auto& column = FColorIndex[c];
      if (column.empty()) {
        if (color == clNone) return;
        column.assign(static_cast<std::size_t>(FRows), 0);
      }
      column[r] = static_cast<std::uint8_t>(it - FPalette.begin());
      FLastColor = color;
      FLastIndex = column[r];
      return;
    }
    WidenColors();
  }
  auto& column = FWideColors[c];
  if (column.empty()) {
    if (color == clNone) return;
    column.assign(static_cast<std::size_t>(FRows), clNone);
  }
  column[r] = color;
}

void GridCells::WidenColors() {
  FWideColors.assign(FColorIndex.size(), {});
  for (std::size_t c = 0; c < FColorIndex.size(); ++c) {
    const auto& index = FColorIndex[c];
    if (index.empty()) continue;
    auto& wide = FWideColors[c];
    wide.resize(index.size());
    for (std::size_t r = 0; r < index.size(); ++r) wide[r] = FPalette[index[r]];
  }
  FColorIndex.clear();
  FColorIndex.shrink_to_fit();
  FWide = true;
}

std::size_t GridCells::StorageBytes() const {
  std::size_t bytes = 0;
  for (const Column& column : FColumns)
    bytes += column.narrow.capacity() * sizeof(Narrow) + column.wide.capacity() * sizeof(Slot);
  for (const auto& column : FColorIndex) bytes += column.capacity();
  for (const auto& column : FWideColors) bytes += column.capacity() * sizeof(TColor);
  for (const auto& chunk : FChunks) bytes += chunk.size;
  return bytes;
}

}  // namespace fw
