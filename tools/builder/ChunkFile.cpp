#include "tools/builder/ChunkFile.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace builder {
namespace {

constexpr std::size_t kNameField = 32;

void Check(const ChunkNode& node) {
  if (node.type.size() != 4) throw std::invalid_argument("chunk type must be four characters: " + node.type);
  if (node.name.size() >= kNameField) throw std::invalid_argument("chunk name too long: " + node.name);
  if (!node.children.empty() && !node.payload.empty()) throw std::invalid_argument("container with a payload: " + node.name);
  if (node.children.size() > 0xFFFF) throw std::invalid_argument("too many children in " + node.name);
  std::set<std::string> names;
  for (const ChunkNode& c : node.children) {
    if (!names.insert(c.name).second) throw std::invalid_argument("two chunks named " + c.name + " in " + node.name);
    Check(c);
  }
}

// Leaf: 40 + payload. Container: 40 + the sum over its children of 8 + their size.
std::uint32_t SizeField(const ChunkNode& node) {
  std::uint64_t size = 40;
  if (node.children.empty()) {
    size += node.payload.size();
  } else {
    for (const ChunkNode& c : node.children) size += 8 + SizeField(c);
  }
  if (size > 0xFFFFFFFFu) throw std::invalid_argument("chunk too large: " + node.name);
  return static_cast<std::uint32_t>(size);
}

void PutHeader(Bytes& out, const ChunkNode& node) {
  out.insert(out.end(), node.type.begin(), node.type.end());
  PutU32BE(out, SizeField(node));
  PutU32BE(out, 0);  // header id
  PutU32BE(out, static_cast<std::uint32_t>(node.children.size()));
  PutFixedString(out, node.name, kNameField);
}

void Index(Bytes& out, const ChunkNode& node, std::size_t& count) {
  PutHeader(out, node);
  ++count;
  for (const ChunkNode& c : node.children) Index(out, c, count);
}

void Bodies(Bytes& out, const ChunkNode& node) {
  PutHeader(out, node);
  PutBytes(out, node.payload);
  for (const ChunkNode& c : node.children) Bodies(out, c);
}

}  // namespace

Bytes EncodeChunkFile(const std::vector<ChunkNode>& topLevel) {
  ChunkNode root = ChunkNode::Container("QORC", "");
  root.children = topLevel;
  Check(root);
  Bytes index;
  std::size_t count = 0;
  for (const ChunkNode& c : topLevel) Index(index, c, count);
  if (count > 0xFFFF) throw std::invalid_argument("too many chunks for one file");

  Bytes out;
  out.insert(out.end(), {'Q', 'O', 'R', 'C'});
  PutU32BE(out, 8);
  PutU32BE(out, 1);
  PutU32BE(out, 0);
  out.insert(out.end(), {'I', 'N', 'D', 'X'});
  PutU32BE(out, static_cast<std::uint32_t>(8 + kChunkHeaderSize * count));
  PutU32BE(out, static_cast<std::uint32_t>(topLevel.size()));
  PutU32BE(out, static_cast<std::uint32_t>(count));
  PutBytes(out, index);
  for (const ChunkNode& c : topLevel) Bodies(out, c);
  return out;
}

std::string UniqueChunkName(const std::string& wanted, std::vector<std::string>& taken) {
  auto isTaken = [&](const std::string& n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
  std::string name = wanted.substr(0, kNameField - 1);
  for (int n = 1; isTaken(name); ++n) {
    std::string suffix = std::to_string(n);
    name = wanted.substr(0, kNameField - 1 - suffix.size()) + suffix;
  }
  taken.push_back(name);
  return name;
}

}  // namespace builder
