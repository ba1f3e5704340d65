// The string grid's cell storage: texts and background colours of cols x rows cells, kept
// compact enough for millions of rows.
//
// A cell is a 4-byte slot while its column holds only texts of up to four bytes, and an 8-byte
// slot otherwise: texts of up to 7 bytes sit in the slot itself, longer ones in a text arena of 1 MiB chunks (texts above 256 KiB get a chunk of their own), addressed by position and
// length. A text that is replaced by one no longer than itself is overwritten in place; the bytes
// given up are counted, and the arena is compacted when they outweigh the live text. Colours are
// one byte per cell into a table of up to 255 colours; a 256th colour widens every column to
// 4 bytes a cell. A column without any colour costs nothing for colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/gui/Colors.h"

namespace fw {

class GridCells {
 public:
  GridCells(int cols, int rows);

  int Cols() const noexcept { return static_cast<int>(FColumns.size()); }
  int Rows() const noexcept { return FRows; }
  void SetCols(int cols);
  void SetRows(int rows);

  // Callers check the indexes; these do not. The setters sit here so that filling a grid row by
  // row costs a few stores a cell.
  std::string_view Text(int col, int row) const noexcept {
    const Column& column = FColumns[static_cast<std::size_t>(col)];
    if (!column.isWide) {
      if (column.narrow.empty()) return {};  // nothing set in this column yet
      const Narrow& n = column.narrow[static_cast<std::size_t>(row)];
      return {reinterpret_cast<const char*>(n.b),
              (n.b[3] & 0x80u) ? std::size_t(n.b[3] & 0x7Fu) : 4};
    }
    const Slot& s = column.wide[static_cast<std::size_t>(row)];
    if (IsInline(s))
      return {reinterpret_cast<const char*>(s.b), static_cast<std::size_t>(s.b[7] & 0x7Fu)};
    std::uint32_t len = ArenaLength(s);
    if (len == 0) return {};
    return {At(ArenaPosition(s)), len};
  }

  // Whether any text was set in the column since it was created.
  bool HasOwnTexts(int col) const noexcept {
    const Column& column = FColumns[static_cast<std::size_t>(col)];
    return column.isWide || !column.narrow.empty();
  }

  void SetText(int col, int row, std::string_view text) {
    Column& column = FColumns[static_cast<std::size_t>(col)];
    if (!column.isWide) {
      std::size_t n = text.size();
      if (n < 4 || (n == 4 && static_cast<unsigned char>(text[3]) < 0x80u)) {
        Narrow fresh{};
        for (std::size_t i = 0; i < n; ++i) fresh.b[i] = static_cast<unsigned char>(text[i]);
        if (n < 4) fresh.b[3] = static_cast<unsigned char>(0x80u | n);
        if (column.narrow.empty()) [[unlikely]]
          StartNarrow(column);
        column.narrow[static_cast<std::size_t>(row)] = fresh;
        if (row >= column.narrowTop) column.narrowTop = row + 1;
        return;
      }
      Widen(column);
    }
    Slot& s = column.wide[static_cast<std::size_t>(row)];
    if (text.size() > kInlineMax) {
      // A cell set for the first time appends to the current chunk when there is room.
      if (!IsInline(s) && ArenaLength(s) == 0 && !FChunks.empty()) {
        Chunk& chunk = FChunks.back();
        if (chunk.size == kChunkSize && kChunkSize - chunk.used >= text.size()) {
          auto len = static_cast<std::uint32_t>(text.size());
          std::uint32_t pos =
              (static_cast<std::uint32_t>(FChunks.size() - 1) << kChunkBits) | chunk.used;
          std::memcpy(chunk.data.get() + chunk.used, text.data(), len);
          chunk.used += len;
          FArenaBytes += len;
          FLiveBytes += len;
          s = MakeArenaSlot(pos, len);
          return;
        }
      }
      SetLongText(s, text);
      return;
    }
    Release(s);
    Slot fresh{};
    for (std::size_t i = 0; i < text.size(); ++i) fresh.b[i] = static_cast<unsigned char>(text[i]);
    fresh.b[7] = static_cast<unsigned char>(0x80u | text.size());
    s = fresh;
  }

  TColor Color(int col, int row) const noexcept {
    auto c = static_cast<std::size_t>(col);
    auto r = static_cast<std::size_t>(row);
    if (FWide) return FWideColors[c].empty() ? clNone : FWideColors[c][r];
    return FColorIndex[c].empty() ? clNone : FPalette[FColorIndex[c][r]];
  }

  void SetColor(int col, int row, TColor color) {
    auto c = static_cast<std::size_t>(col);
    if (!FWide && color == FLastColor && !FColorIndex[c].empty()) {
      FColorIndex[c][static_cast<std::size_t>(row)] = FLastIndex;
      return;
    }
    SetColorSlow(col, row, color);
  }

  std::size_t StorageBytes() const;
  std::size_t LiveTextBytes() const noexcept { return FLiveBytes; }
  std::size_t ArenaBytes() const noexcept { return FArenaBytes; }

 private:
  struct Slot {
    unsigned char b[8];
  };
  // A column holds no cells until its first text is set. It then starts with 4-byte cells: up
  // to three bytes with 0x80 | length in byte 3, or four bytes whose last is below 0x80 (group
  // codes, short names). The first text that does not fit turns the column into 8-byte slots;
  // when that text is the column's first, the column is made wide at once.
  struct Narrow {
    unsigned char b[4];
  };
  static constexpr Narrow kEmptyNarrow{{0, 0, 0, 0x80}};
  struct Column {
    std::vector<Narrow> narrow;
    int narrowTop = 0;  // rows from here on hold no narrow text: widening skips them
    std::vector<Slot> wide;
    bool isWide = false;
  };
  struct Chunk {
    std::unique_ptr<char[]> data;
    std::uint32_t size = 0;
    std::uint32_t used = 0;
  };

  static constexpr std::uint32_t kChunkBits = 20;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::uint32_t kOwnChunkAbove = kChunkSize / 4;
  static constexpr std::uint32_t kMaxChunks = 1u << (31 - kChunkBits);
  static constexpr std::size_t kInlineMax = 7;
  static constexpr std::size_t kCompactAbove = std::size_t{16} << 20;

  // Inline slot: the text in bytes 0-6, 0x80 | length in byte 7. Arena slot: length in bytes
  // 0-3, position (below 2^31, so the inline flag stays clear) in bytes 4-7, little-endian.
  static bool IsInline(const Slot& s) noexcept { return (s.b[7] & 0x80u) != 0; }
  static std::uint32_t GetU32(const unsigned char* p) noexcept {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
  }
  static void PutU32(unsigned char* p, std::uint32_t v) noexcept {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
  }
  static std::uint32_t ArenaLength(const Slot& s) noexcept { return GetU32(s.b); }
  static std::uint32_t ArenaPosition(const Slot& s) noexcept { return GetU32(s.b + 4); }
  static Slot MakeArenaSlot(std::uint32_t pos, std::uint32_t len) noexcept {
    Slot s;
    PutU32(s.b, len);
    PutU32(s.b + 4, pos);
    return s;
  }

  char* At(std::uint32_t pos) const noexcept {
    return FChunks[pos >> kChunkBits].data.get() + (pos & (kChunkSize - 1));
  }
  void Release(const Slot& s) noexcept {
    if (!IsInline(s)) FLiveBytes -= ArenaLength(s);
  }

  void SetLongText(Slot& s, std::string_view text);
  void StartNarrow(Column& column);
  void Widen(Column& column);
  std::uint32_t Allocate(std::uint32_t len);
  void CompactIfWasteful();
  void SetColorSlow(int col, int row, TColor color);
  void WidenColors();

  std::vector<Column> FColumns;
  int FRows = 0;

  std::vector<Chunk> FChunks;
  std::size_t FLiveBytes = 0;   // arena bytes that cells still use
  std::size_t FArenaBytes = 0;  // arena bytes handed out, live or given up

  std::vector<TColor> FPalette;                        // index 0 stands for clNone
  std::vector<std::vector<std::uint8_t>> FColorIndex;  // [col][row], empty: no colour yet
  std::vector<std::vector<TColor>> FWideColors;        // used instead once the palette is full
  bool FWide = false;
  TColor FLastColor = clNone;  // the colour set last and its palette index
  std::uint8_t FLastIndex = 0;
};

}  // namespace fw
