// The string grid's cell storage: texts and background colours of cols x rows cells, kept
// compact enough for millions of rows.
//
// A cell is an 8-byte slot: texts of up to 7 bytes sit in the slot itself, longer ones in a text
// arena of 1 MiB chunks (texts above 256 KiB get a chunk of their own), addressed by position and
// length. A text that is replaced by one no longer than itself is overwritten in place; the bytes
// given up are counted, and the arena is compacted when they outweigh the live text. Colours are
// one byte per cell into a table of up to 255 colours; a 256th colour widens every column to
// 4 bytes a cell. A column without any colour costs nothing for colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/gui/Colors.h"

namespace fw {

class GridCells {
 public:
  GridCells(int cols, int rows);

  int Cols() const noexcept { return static_cast<int>(FSlots.size()); }
  int Rows() const noexcept { return FRows; }
  void SetCols(int cols);
  void SetRows(int rows);

  // Callers check the indexes; these do not.
  std::string_view Text(int col, int row) const;
  void SetText(int col, int row, std::string_view text);
  TColor Color(int col, int row) const;
  void SetColor(int col, int row, TColor color);

  std::size_t StorageBytes() const;
  std::size_t LiveTextBytes() const noexcept { return FLiveBytes; }
  std::size_t ArenaBytes() const noexcept { return FArenaBytes; }

 private:
  struct Slot {
    unsigned char b[8];
  };
  struct Chunk {
    std::unique_ptr<char[]> data;
    std::uint32_t size = 0;
    std::uint32_t used = 0;
  };

  static bool IsInline(const Slot& s) noexcept { return (s.b[7] & 0x80u) != 0; }
  static std::uint32_t ArenaLength(const Slot& s) noexcept;
  static std::uint32_t ArenaPosition(const Slot& s) noexcept;
  static Slot MakeArenaSlot(std::uint32_t pos, std::uint32_t len) noexcept;
  static Slot MakeInlineSlot(std::string_view text) noexcept;

  char* At(std::uint32_t pos) const noexcept;
  std::uint32_t Allocate(std::uint32_t len);
  void Release(const Slot& s) noexcept;
  void CompactIfWasteful();
  void WidenColors();

  std::vector<std::vector<Slot>> FSlots;  // [col][row]
  int FRows = 0;

  std::vector<Chunk> FChunks;
  std::size_t FLiveBytes = 0;   // arena bytes that cells still use
  std::size_t FArenaBytes = 0;  // arena bytes handed out, live or given up

  std::vector<TColor> FPalette;                   // index 0 stands for clNone
  std::vector<std::vector<std::uint8_t>> FColorIndex;  // [col][row], empty: no colour yet
  std::vector<std::vector<TColor>> FWideColors;   // used instead once the palette is full
  bool FWide = false;
};

}  // namespace fw
