// The chunk file handle: naming, opening, the index walk and reads at offsets.
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/tests/ChunkFixture.h"
#include "Generic/Utils/ERROR/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace chunktest;

namespace {
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}
} // namespace

class ReaderTest : public ChunkFixture {};

TEST_F(ReaderTest, APathIsSetOnceAndAtMost260Characters) {
    ChunkFile file(nullptr);
    EXPECT_EQ(0, file.SetPath(std::string(261, 'p').c_str()));
    EXPECT_TRUE(Contains(TakeErrors(), "Chunk filename too long."));
    EXPECT_EQ(1, file.SetPath(dir.File("a.chk").c_str()));
    EXPECT_EQ(0, file.SetPath(dir.File("b.chk").c_str()));
    EXPECT_TRUE(Contains(TakeErrors(), "Attempt to re-initialize chunk file."));
}

// The folder's size is 40 for what follows type and size in its 48-byte entry, plus 8 + 50 and 8 +
// 60 for its two leaves: 166. Payloads start after 32 header bytes and three entries, at 176, and
// the file ends at 176 + 8 + 166 = 350.
TEST_F(ReaderTest, WalksTheIndexAndReadsPayloads) {
    const std::string path = Put(
        "doc.chk",
        BuildChunkFile({Folder("DOCU", "doc", {Leaf("DATA", "a", Bytes(10, 1)), Leaf("DATA", "b", Bytes(20, 2))})}));
    ChunkFile file(nullptr);
    ASSERT_EQ(1, file.SetPath(path.c_str()));
    ASSERT_EQ(1, file.Open());
    EXPECT_EQ(3, file.GetChunkCount());
    EXPECT_EQ(1, file.GetTopLevelCount());
    EXPECT_EQ(3u * 48, file.GetIndexBlockSize());
    EXPECT_EQ(176, file.GetDataOffset(0));
    // With a single top-level chunk, index 1 gives the first offset past its body, which here is
    // the file's length.
    EXPECT_EQ(176 + 166 + 8, file.GetDataOffset(1));

    ChunkHeader header{};
    ASSERT_EQ(1, file.ReadFirstHeader(&header));
    EXPECT_STREQ("doc", header.name);
    EXPECT_EQ(166u, header.size);
    ASSERT_EQ(1, file.ReadNextHeader(&header));
    EXPECT_EQ(50u, header.size);
    ASSERT_EQ(1, file.ReadNextHeader(&header));
    EXPECT_STREQ("b", header.name);
    // Running off the end gives 0 in silence once; asking again queues an error, so a caller has
    // to stop at the first 0.
    EXPECT_EQ(0, file.ReadNextHeader(&header)); // the end: the walk is over
    EXPECT_EQ(0, ErrorCount());
    EXPECT_EQ(0, file.ReadNextHeader(&header));
    EXPECT_TRUE(Contains(TakeErrors(), "Failed to load chunk data."));

    std::uint8_t bytes[20];
    // The payload of b fills the last 20 bytes, 330 to 349, so this read just fits.
    ASSERT_EQ(1, file.ReadAt(bytes, 20, 330));
    EXPECT_EQ(2, bytes[19]);
    EXPECT_EQ(0, file.ReadAt(bytes, 20, 331)); // one byte past the end
    EXPECT_TRUE(Contains(TakeErrors(), "Unexpected end-of-file"));
    EXPECT_EQ(1, file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(0, file.ReadAt(bytes, 1, 0));
}

TEST_F(ReaderTest, VersionFlagsAndIndexMagicAreNotChecked) {
    Bytes bytes = BuildChunkFile({Leaf("DATA", "a", "x")});
    // Offset 8 is the third 32-bit field of the file header, and offset 16 is where the index
    // header begins.
    PutBE32(bytes, 8, 2); // version
    bytes[16] = 'X';      // index magic
    ChunkFile file(nullptr);
    ASSERT_EQ(1, file.SetPath(Put("v2.chk", bytes).c_str()));
    EXPECT_EQ(1, file.Open());
    EXPECT_EQ(1, file.GetChunkCount());
}

TEST_F(ReaderTest, TheIndexBlockComesInHostOrder) {
    TestChunk leaf = Leaf("DATA", "a", Bytes(10, 1));
    leaf.id = 0x01020304;
    // These flags share a 32-bit field with the child count: 0xABCD lands in the upper 16 bits,
    // and the lower 16 stay 0 for a leaf.
    leaf.appFlags = 0xABCD;
    const std::string path = Put("ids.chk", BuildChunkFile({Folder("DOCU", "doc", {leaf})}));
    ChunkFile file(nullptr);
    ASSERT_EQ(1, file.SetPath(path.c_str()));
    ASSERT_EQ(1, file.Open());
    ASSERT_EQ(1, file.StartIndex());
    std::vector<std::uint8_t> block(file.GetIndexBlockSize());
    ASSERT_EQ(1, file.ReadIndexBlock(block.data(), static_cast<std::uint32_t>(block.size())));
    const ChunkHeader folder = chunkfmt::HostOrderHeaderAt(block.data());
    EXPECT_EQ(0, std::memcmp(folder.type, "DOCU", 4));
    EXPECT_EQ(40u + 8 + 50, folder.size);
    EXPECT_EQ(1u, folder.flags); // one child
    const ChunkHeader data = chunkfmt::HostOrderHeaderAt(block.data() + 48);
    EXPECT_EQ(50u, data.size);
    EXPECT_EQ(0x01020304u, data.id);
    EXPECT_EQ(0xABCD0000u, data.flags);
    EXPECT_STREQ("a", data.name);

    // The size has to match the index, here 2 x 48 = 96 bytes; 47 is refused rather than answered
    // with part of the block.
    EXPECT_EQ(0, file.ReadIndexBlock(block.data(), 47));
    EXPECT_TRUE(Contains(TakeErrors(), "Wrong size 47 passed to ChunkFile::ReadIndexBlock"));
}
