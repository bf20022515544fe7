// The builder's chunk files (the button pictures, the pin lists) as trees in memory,
// written through the program's own chunk writer.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/Bytes.h"

namespace builder {

struct ChunkTree {
  std::string type;  // four characters
  std::string name;  // at most 31 characters, unique among its siblings
  // Leaves: the payload as it lies in memory. A type the chunk type table lays out as
  // records (the pin records of "PDAT") is given in host order, `recordSize` bytes a
  // record, and the writer swaps each field and adds the count; other types are bytes.
  Bytes payload;
  std::uint32_t recordSize = 1;
  std::vector<ChunkTree> children;

  static ChunkTree Container(std::string type, std::string name) {
    return {std::move(type), std::move(name), {}, 1, {}};
  }
  static ChunkTree Leaf(std::string type, std::string name, Bytes payload, std::uint32_t recordSize = 1) {
    return {std::move(type), std::move(name), std::move(payload), recordSize, {}};
  }
};

inline constexpr std::size_t kChunkHeaderSize = 48;

// The whole file for the given top-level chunks. Throws on a type that is not four
// characters, a name over 31 characters, a name repeated among siblings, a container
// with a payload, a payload that is not whole records, more chunks or children than the
// 16-bit counts hold, or a failure of the writer.
Bytes EncodeChunkFile(const std::vector<ChunkTree>& topLevel);

// A name made unique among `taken` the way pin names are: cut to leave room, then a
// number appended ("Paris", "Paris1", "Paris2", ...). The result is added to `taken`.
std::string UniqueChunkName(const std::string& wanted, std::vector<std::string>& taken);

}  // namespace builder
