// Chunk files: a tree of typed, named chunks in one big-endian file ("QORC" header,
// "INDX" index of every chunk header in preorder, then the bodies in the same order).
// The builder keeps its chunk files as trees in memory and writes them here.
#pragma once

#include <string>
#include <vector>

#include "tools/builder/Bytes.h"

namespace builder {

struct ChunkNode {
  std::string type;  // four characters
  std::string name;  // at most 31 characters, unique among its siblings
  Bytes payload;     // leaves only
  std::vector<ChunkNode> children;

  static ChunkNode Container(std::string type, std::string name) { return {std::move(type), std::move(name), {}, {}}; }
  static ChunkNode Leaf(std::string type, std::string name, Bytes payload) {
    return {std::move(type), std::move(name), std::move(payload), {}};
  }
};

inline constexpr std::size_t kChunkHeaderSize = 48;

// The whole file for the given top-level chunks. Throws on a type that is not four
// characters, a name over 31 characters, a name repeated among siblings, a container
// with a payload, or more chunks or children than the 16-bit counts hold.
Bytes EncodeChunkFile(const std::vector<ChunkNode>& topLevel);

// A name made unique among `taken` the way pin names are: cut to leave room, then a
// number appended ("Paris", "Paris1", "Paris2", ...). The result is added to `taken`.
std::string UniqueChunkName(const std::string& wanted, std::vector<std::string>& taken);

}  // namespace builder
