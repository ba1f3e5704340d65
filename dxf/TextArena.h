// The layout of the pair list's text space: positions below the file size lie in the loaded
// file, the ones from the arena's base on in chunks of kChunkSize bytes, one slot per chunk.
#pragma once

#include <cstddef>

namespace dxf_pairs {

constexpr std::size_t kChunkShift = 20;
constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
// What a writer thread's cursor takes of a shared chunk at a time (a whole number of them fills
// a chunk).
constexpr std::size_t kSliceSize = std::size_t{64} << 10;

}  // namespace dxf_pairs
