// Reads the chunk files the builder writes back for the tests, the way the program's
// reader walks them: the index by child counts, payloads found by the running offset.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/builder/Bytes.h"
#include "tools/builder/ChunkFile.h"

namespace builder {

// One chunk with its own copy of the payload and its children nested inside, so it does not depend
// on the file bytes.
struct ReadChunk {
  std::string type, name;
  std::uint32_t size = 0;
  Bytes payload;
  std::vector<ReadChunk> children;
  // Gives the first child of that name, or null; the pointer lasts only while the children vector
  // is left unchanged.
  const ReadChunk* child(const std::string& childName) const {
    for (const ReadChunk& c : children) {
      if (c.name == childName) return &c;
    }
    return nullptr;
  }
};

// Parses everything in the constructor, with two cursors moving in step: seen_ counts index
// entries and payloadAt_ runs through the bodies. Both follow preorder, so the tree needs no
// stored offsets. The file is held by reference and must outlive the parsing.
class ChunkFileReader {
 public:
  explicit ChunkFileReader(const Bytes& file) : f_(file) {
    EXPECT_GE(f_.size(), 32u);
    if (f_.size() < 32) return;
    EXPECT_EQ(std::string(f_.begin(), f_.begin() + 4), "QORC");
    EXPECT_EQ(GetU32BE(&f_[4]), 8u);
    EXPECT_EQ(GetU32BE(&f_[8]), 1u);
    EXPECT_EQ(std::string(f_.begin() + 16, f_.begin() + 20), "INDX");
    std::uint32_t top = GetU32BE(&f_[24]);
    count_ = GetU32BE(&f_[28]);
    EXPECT_EQ(GetU32BE(&f_[20]), 8 + kChunkHeaderSize * count_);
    // Bodies start right after the index; with four chunks that is 32 + 4 * 48 = 224.
    payloadAt_ = 32 + kChunkHeaderSize * count_;
    for (std::uint32_t i = 0; i < top && ok_; ++i) topLevel.push_back(next());
    // Child counts alone drive the walk, so entries that no parent claims show up here as a
    // shortfall.
    EXPECT_EQ(seen_, count_) << "index holds more chunks than the tree";
    EXPECT_EQ(payloadAt_, f_.size()) << "bytes after the last body";
  }
  std::vector<ReadChunk> topLevel;

 private:
  ReadChunk next() {
    ReadChunk c;
    std::size_t at = 32 + kChunkHeaderSize * seen_++;
    // seen_ has already been advanced, so it may equal count_ for the last chunk. Clearing ok_
    // ends the loops at every level, so a bad child count gives one failure and not a flood.
    if (seen_ > count_ || payloadAt_ + kChunkHeaderSize > f_.size()) {
      ok_ = false;
      ADD_FAILURE() << "chunk tree runs past the index or the file";
      return c;
    }
    c.type.assign(f_.begin() + static_cast<std::ptrdiff_t>(at), f_.begin() + static_cast<std::ptrdiff_t>(at + 4));
    c.size = GetU32BE(&f_[at + 4]);
    std::uint32_t flags = GetU32BE(&f_[at + 12]);
    c.name = std::string(reinterpret_cast<const char*>(&f_[at + 16]));
    // The body repeats the header.
    EXPECT_TRUE(std::equal(f_.begin() + static_cast<std::ptrdiff_t>(at),
                           f_.begin() + static_cast<std::ptrdiff_t>(at + 48),
                           f_.begin() + static_cast<std::ptrdiff_t>(payloadAt_)))
        << c.name;
    payloadAt_ += kChunkHeaderSize;
    // The low 16 bits of the field hold the child count.
    std::uint32_t children = flags & 0xFFFF;
    if (children == 0) {
      // The size leaves out the 8 bytes of type and size but counts the other 40 of the header: a
      // stored 43 means 3 payload bytes.
      std::size_t length = c.size - 40;
      if (payloadAt_ + length > f_.size()) {
        ok_ = false;
        ADD_FAILURE() << "payload of " << c.name << " past the end";
        return c;
      }
      c.payload.assign(f_.begin() + static_cast<std::ptrdiff_t>(payloadAt_),
                       f_.begin() + static_cast<std::ptrdiff_t>(payloadAt_ + length));
      payloadAt_ += length;
    }
    // Each call takes the next index entry, so a child's whole subtree is read before its sibling.
    for (std::uint32_t i = 0; i < children && ok_; ++i) c.children.push_back(next());
    return c;
  }
  const Bytes& f_;
  std::uint32_t count_ = 0, seen_ = 0;
  std::size_t payloadAt_ = 0;
  bool ok_ = true;
};

}  // namespace builder
