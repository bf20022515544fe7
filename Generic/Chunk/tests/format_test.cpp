// The byte layout of chunk files: headers, the type table and the extension table.
#include "Generic/Chunk/ChunkFormat.h"
#include "Generic/Chunk/ChunkTypes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace chunktest;

// Checks the byte layout of chunk files against bytes and numbers written out by hand, so an
// encoder and a decoder that share a mistake still fail. A header takes 48 bytes: type, size, id
// and flags of four bytes each, the numbers big-endian, then a 32-byte name field. The type table
// is searched by four-byte type, and the extension lookups translate between file extensions and
// those types. The last test pins down the layout made by the builder that the other tests load
// from.
TEST(ChunkFormat, HeaderRoundTripIsBigEndianWithZeroPaddedName) {
    ChunkHeader header{};
    std::memcpy(header.type, "JPEG", 4);
    header.size = 0x01020304;
    header.id = 7;
    header.flags = 0x00050002;
    chunkfmt::SetHeaderName(header.name, "pic");
    std::uint8_t bytes[48];
    // The filler makes a byte the encoder skips show up as 0xAA instead of passing as zero
    // padding.
    std::memset(bytes, 0xAA, sizeof bytes);
    chunkfmt::EncodeChunkHeader(header, bytes);
    const std::uint8_t expect[16] = {'J', 'P', 'E', 'G', 1, 2, 3, 4, 0, 0, 0, 7, 0, 5, 0, 2};
    EXPECT_EQ(0, std::memcmp(bytes, expect, 16));
    EXPECT_EQ(0, std::memcmp(bytes + 16, "pic\0\0\0", 6));
    for (int i = 19; i < 48; ++i)
        EXPECT_EQ(0, bytes[i]) << i;

    ChunkHeader back{};
    ASSERT_TRUE(chunkfmt::DecodeChunkHeader(bytes, back));
    EXPECT_EQ(0x01020304u, back.size);
    // The low 16 bits of the flags are the child count: 0x00050002 gives 2, and the 5 above them
    // does not disturb it.
    EXPECT_EQ(2, chunkfmt::ChildCountOf(back.flags));
    EXPECT_STREQ("pic", back.name);
}

TEST(ChunkFormat, NameWithoutTerminatorIsRefused) {
    std::uint8_t bytes[48] = {'T', 'E', 'X', 'T'};
    // All 32 bytes of the name field are filled, so no zero ends the name inside it.
    std::memset(bytes + 16, 'x', 32);
    ChunkHeader header{};
    EXPECT_FALSE(chunkfmt::DecodeChunkHeader(bytes, header));
}

TEST(ChunkFormat, LongNamesAreCutToThirtyOneCharacters) {
    char field[32];
    chunkfmt::SetHeaderName(field, std::string(40, 'n'));
    EXPECT_EQ(31u, std::strlen(field));
}

TEST(ChunkTypeTable, HasTheTwentyEightRowsInOrder) {
    const ChunkTypeInfo* table = nullptr;
    int count = 0;
    GetChunkTypeTable(&table, &count);
    ASSERT_EQ(28, count);
    EXPECT_EQ(0, std::memcmp(table[0].type, "QORC", 4));
    EXPECT_EQ(0, std::memcmp(table[8].type, "PHOT", 4));
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(0, table[i].fieldCount) << i;
    const ChunkTypeInfo* pins = LookupChunkType(table, count, "PDAT");
    ASSERT_NE(nullptr, pins);
    EXPECT_EQ(1, pins->countPrefix);
    EXPECT_EQ(44u, ChunkRecordSize(*pins));
    EXPECT_FALSE(ChunkRowIsByteBlock(*pins));
    EXPECT_EQ(34u, ChunkRecordSize(*LookupChunkType(table, count, "KEYW")));
    EXPECT_TRUE(ChunkRowIsByteBlock(*LookupChunkType(table, count, "JPEG")));
    EXPECT_TRUE(ChunkRowIsByteBlock(*LookupChunkType(table, count, "HREF")));
    EXPECT_EQ(nullptr, LookupChunkType(table, count, "ROOT"));
}

TEST(ChunkTypeTable, ExtensionsMapBothWays) {
    struct Case {
        const char* extension;
        const char* type;
    };
    for (const Case& c :
         {Case{"jpg", "JPEG"}, Case{"JPG", "JPEG"}, Case{"bmp", "WBMP"}, Case{"txt", "SGML"}, Case{"wav", "AUDI"},
          Case{"pdr", "POFL"}, Case{"gif", nullptr}, Case{"jpgjpgjpgjpg", nullptr}}) {
        const char* type = ExtensionToChunkType(c.extension);
        if (!c.type)
            EXPECT_EQ(nullptr, type) << c.extension;
        else
            EXPECT_TRUE(type && std::memcmp(type, c.type, 4) == 0) << c.extension;
    }
    // The two directions are not inverses: txt is read as SGML above, while TEXT is written as
    // txt.
    EXPECT_STREQ("txt", ChunkTypeToExtension("TEXT"));
    EXPECT_STREQ("jpg", ChunkTypeToExtension("JPEG"));
    EXPECT_EQ(nullptr, ChunkTypeToExtension("MPIN"));
}

TEST(ChunkTestFiles, ContainerWithTwoLeavesHasTheDocumentedLayout) {
    // One container with leaves of 10 and 20 bytes: sizes 166, 50, 60; bodies at 176;
    // payloads at 272 and 330; 350 bytes in all.
    const Bytes file =
        BuildChunkFile({Folder("DOCU", "doc", {Leaf("DATA", "a", Bytes(10, 1)), Leaf("DATA", "b", Bytes(20, 2))})});
    ASSERT_EQ(350u, file.size());
    EXPECT_EQ(8u + 3 * 48, GetBE32(file, 20));
    // A size leaves out the type and size fields themselves: the leaves give 48 + 10 - 8 = 50 and
    // 48 + 20 - 8 = 60, and the container, which spans its children's bodies, 48 + 58 + 68 - 8 =
    // 166.
    EXPECT_EQ(166u, GetBE32(file, 32 + 4));
    EXPECT_EQ(50u, GetBE32(file, 80 + 4));
    EXPECT_EQ(60u, GetBE32(file, 128 + 4));
    EXPECT_EQ(1, file[272]);
    EXPECT_EQ(2, file[330]);
}
