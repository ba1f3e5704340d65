#include "framework/gui/GridCells.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Errors.h"

namespace fw {

namespace {

constexpr std::uint32_t kChunkBits = 20;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
constexpr std::uint32_t kOwnChunkAbove = kChunkSize / 4;
constexpr std::uint32_t kMaxChunks = 1u << (31 - kChunkBits);
constexpr std::size_t kInlineMax = 7;

void PutU32(unsigned char* p, std::uint32_t v) noexcept {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t GetU32(const unsigned char* p) noexcept {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

}  // namespace

GridCells::GridCells(int cols, int rows) : FPalette{clNone} {
  SetCols(cols);
  SetRows(rows);
}

// Arena slot: length in bytes 0-3, position (below 2^31, so the inline flag stays clear) in 4-7.
std::uint32_t GridCells::ArenaLength(const Slot& s) noexcept { return GetU32(s.b); }
std::uint32_t GridCells::ArenaPosition(const Slot& s) noexcept { return GetU32(s.b + 4); }

GridCells::Slot GridCells::MakeArenaSlot(std::uint32_t pos, std::uint32_t len) noexcept {
  Slot s;
  PutU32(s.b, len);
  PutU32(s.b + 4, pos);
  return s;
}

// Inline slot: the text in bytes 0-6, 0x80 | length in byte 7.
GridCells::Slot GridCells::MakeInlineSlot(std::string_view text) noexcept {
  Slot s{};
  std::memcpy(s.b, text.data(), text.size());
  s.b[7] = static_cast<unsigned char>(0x80u | text.size());
  return s;
}

char* GridCells::At(std::uint32_t pos) const noexcept {
  return FChunks[pos >> kChunkBits].data.get() + (pos & (kChunkSize - 1));
}

void GridCells::SetCols(int cols) {
  cols = std::max(0, cols);
  int old = Cols();
  for (int c = cols; c < old; ++c)
    for (const Slot& s : FSlots[static_cast<std::size_t>(c)]) Release(s);
  FSlots.resize(static_cast<std::size_t>(cols));
  for (int c = old; c < cols; ++c) FSlots[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(FRows));
  if (FWide) FWideColors.resize(static_cast<std::size_t>(cols));
  else FColorIndex.resize(static_cast<std::size_t>(cols));
  CompactIfWasteful();
}

void GridCells::SetRows(int rows) {
  rows = std::max(0, rows);
  std::size_t n = static_cast<std::size_t>(rows);
  for (auto& column : FSlots) {
    for (std::size_t r = n; r < column.size(); ++r) Release(column[r]);
    column.resize(n);
    if (column.capacity() > 2 * n + 64) column.shrink_to_fit();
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

std::string_view GridCells::Text(int col, int row) const {
  const Slot& s = FSlots[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
  if (IsInline(s)) return {reinterpret_cast<const char*>(s.b), static_cast<std::size_t>(s.b[7] & 0x7Fu)};
  std::uint32_t len = ArenaLength(s);
  if (len == 0) return {};
  return {At(ArenaPosition(s)), len};
}

void GridCells::Release(const Slot& s) noexcept {
  if (!IsInline(s)) FLiveBytes -= ArenaLength(s);
}

std::uint32_t GridCells::Allocate(std::uint32_t len) {
  if (len > kOwnChunkAbove) {
    if (FChunks.size() >= kMaxChunks) throw Exception("Zu wenig Speicher für die Zelltexte");
    Chunk chunk;
    chunk.data = std::make_unique<char[]>(len);
    chunk.size = chunk.used = len;
    FChunks.push_back(std::move(chunk));
    FArenaBytes += len;
    return static_cast<std::uint32_t>(FChunks.size() - 1) << kChunkBits;
  }
  if (FChunks.empty() || FChunks.back().size != kChunkSize || kChunkSize - FChunks.back().used < len) {
    if (FChunks.size() >= kMaxChunks) throw Exception("Zu wenig Speicher für die Zelltexte");
    Chunk chunk;
    chunk.data = std::make_unique<char[]>(kChunkSize);
    chunk.size = kChunkSize;
    FChunks.push_back(std::move(chunk));
  }
  Chunk& chunk = FChunks.back();
  std::uint32_t pos = (static_cast<std::uint32_t>(FChunks.size() - 1) << kChunkBits) | chunk.used;
  chunk.used += len;
  FArenaBytes += len;
  return pos;
}

void GridCells::SetText(int col, int row, std::string_view text) {
  Slot& s = FSlots[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
  if (text.size() <= kInlineMax) {
    Release(s);
    s = MakeInlineSlot(text);
    return;
  }
  if (text.size() >= (std::size_t{1} << 31)) throw Exception("Zu wenig Speicher für die Zelltexte");
  auto len = static_cast<std::uint32_t>(text.size());
  if (!IsInline(s) && ArenaLength(s) >= len) {
    // Fits where the old text was: no new arena bytes.
    std::uint32_t pos = ArenaPosition(s);
    std::memmove(At(pos), text.data(), len);
    FLiveBytes -= ArenaLength(s) - len;
    s = MakeArenaSlot(pos, len);
    CompactIfWasteful();
    return;
  }
  std::uint32_t pos = Allocate(len);
  std::memcpy(At(pos), text.data(), len);
  Release(s);
  s = MakeArenaSlot(pos, len);
  FLiveBytes += len;
  CompactIfWasteful();
}

void GridCells::CompactIfWasteful() {
  std::size_t wasted = FArenaBytes - FLiveBytes;
  if (wasted < (std::size_t{16} << 20) || wasted < FLiveBytes) {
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
  for (auto& column : FSlots) {
    for (Slot& s : column) {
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

TColor GridCells::Color(int col, int row) const {
  auto c = static_cast<std::size_t>(col);
  auto r = static_cast<std::size_t>(row);
  if (FWide) return FWideColors[c].empty() ? clNone : FWideColors[c][r];
  return FColorIndex[c].empty() ? clNone : FPalette[FColorIndex[c][r]];
}

void GridCells::SetColor(int col, int row, TColor color) {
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
  for (const auto& column : FSlots) bytes += column.capacity() * sizeof(Slot);
  for (const auto& column : FColorIndex) bytes += column.capacity();
  for (const auto& column : FWideColors) bytes += column.capacity() * sizeof(TColor);
  for (const auto& chunk : FChunks) bytes += chunk.size;
  return bytes;
}

}  // namespace fw
