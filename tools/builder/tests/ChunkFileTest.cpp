/*
 * Checks the chunk file encoder and the helper that makes chunk names unique. The layout test
 * compares raw big-endian fields at computed offsets, then reads the same bytes back through the
 * test reader, so an error shared by writer and reader would still show in the offsets. The other
 * tests cover input that must be refused and names that repeat or run too long.
 */
#include <gtest/gtest.h>

#include "tools/builder/ChunkFile.h"
#include "tools/builder/tests/ChunkReader.h"

namespace builder {
namespace {

TEST(EncodeChunkFile, WritesIndexAndBodiesInPreorder) {
  ChunkTree folder = ChunkTree::Container("FOLD", "zoomin");
  folder.children.push_back(ChunkTree::Leaf("WBMP", "zoominup8", Bytes{1, 2, 3}));
  folder.children.push_back(ChunkTree::Leaf("JPEG", "zoominup24", Bytes{4, 5}));
  Bytes file = EncodeChunkFile({folder, ChunkTree::Leaf("TEXT", "note", Bytes{'h', 'i', 0})});
  // A 32-byte start, four 48-byte index entries, the same four headers again before the bodies,
  // and 8 payload bytes: 424 in all.
  ASSERT_EQ(file.size(), 32 + 4 * 48 + 4 * 48 + 3 + 2 + 3);
  EXPECT_EQ(GetU32BE(&file[24]), 2u);  // top level
  EXPECT_EQ(GetU32BE(&file[28]), 4u);  // all chunks
  // Sizes: a leaf 40 + payload, a container 40 + its children's 8 + size.
  EXPECT_EQ(GetU32BE(&file[32 + 4]), 40u + (8 + 43) + (8 + 42));
  EXPECT_EQ(GetU32BE(&file[32 + 12]), 2u);  // child count
  // Offset 80 is the second index entry (32 + 48), the folder's first child, with 40 + 3 bytes.
  EXPECT_EQ(GetU32BE(&file[80 + 4]), 43u);
  ChunkFileReader reader(file);
  ASSERT_EQ(reader.topLevel.size(), 2u);
  const ReadChunk& z = reader.topLevel[0];
  EXPECT_EQ(z.type, "FOLD");
  ASSERT_EQ(z.children.size(), 2u);
  EXPECT_EQ(z.children[0].payload, (Bytes{1, 2, 3}));
  EXPECT_EQ(z.children[1].name, "zoominup24");
  EXPECT_EQ(reader.topLevel[1].payload, (Bytes{'h', 'i', 0}));
}

// In turn: a type of three letters, a name of 32 characters, two siblings with the same type and
// name, and a chunk with both a payload and children.
TEST(EncodeChunkFile, RefusesWhatTheFormatCannotHold) {
  EXPECT_THROW(EncodeChunkFile({ChunkTree::Leaf("TXT", "a", {})}), std::invalid_argument);
  EXPECT_THROW(EncodeChunkFile({ChunkTree::Leaf("TEXT", std::string(32, 'n'), {})}), std::invalid_argument);
  EXPECT_THROW(EncodeChunkFile({ChunkTree::Leaf("TEXT", "a", {}), ChunkTree::Leaf("TEXT", "a", {})}),
               std::invalid_argument);
  ChunkTree bad = ChunkTree::Container("MPIN", "x");
  bad.payload = {1};
  bad.children.push_back(ChunkTree::Leaf("TEXT", "t", {}));
  EXPECT_THROW(EncodeChunkFile({bad}), std::invalid_argument);
}

// The list of taken names carries over between calls. A number replaces the tail of a full-length
// name, so the second long name keeps 30 letters and gains "1".
TEST(UniqueChunkName, NumbersRepeatsWithinThirtyOneCharacters) {
  std::vector<std::string> taken;
  EXPECT_EQ(UniqueChunkName("Paris", taken), "Paris");
  EXPECT_EQ(UniqueChunkName("Paris", taken), "Paris1");
  EXPECT_EQ(UniqueChunkName("Paris", taken), "Paris2");
  std::string longName(40, 'x');
  EXPECT_EQ(UniqueChunkName(longName, taken), std::string(31, 'x'));
  EXPECT_EQ(UniqueChunkName(longName, taken), std::string(30, 'x') + "1");
}

}  // namespace
}  // namespace builder
