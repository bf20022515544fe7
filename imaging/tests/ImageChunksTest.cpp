// Pictures from "JPEG" and "WBMP" chunks of a chunk file: decoded, damaged ones reported
// and skipped, other chunks refused, and the file left usable.
#include "imaging/ImageChunks.h"
#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Each test gets a freshly written chunk file with one folder of six leaves: a good JPEG, two good
// bitmaps, a damaged picture of each kind and a text. Tests fetch them by name through child() and
// use them until TearDown deletes the manager.
class ImageChunksTest : public ImagingFixture {
protected:
    void SetUp() override {
        ImagingFixture::SetUp();
        BmpLayout bmp;
        bmp.width = 3;
        bmp.height = 1;
        bmp.colours = PaletteQuads();
        // One row of three pixels plus the padding byte that completes its 4-byte stride.
        bmp.pixels = {249, 47, 255, 0};
        Bytes headerless = BuildBmp(bmp);
        // Cuts off the 14-byte file header, so the "bare" chunk begins with its info header; the
        // decoder has to accept both forms.
        headerless.erase(headerless.begin(), headerless.begin() + 14);
        const Bytes jpeg = EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 200));
        const std::string path = TempPath("pictures.chk");
        chunktest::WriteBytes(
            path, chunktest::BuildChunkFile({chunktest::Folder(
                      "FOLD", "pics",
                      {chunktest::Leaf("JPEG", "photo", jpeg), chunktest::Leaf("WBMP", "face", BuildBmp(bmp)),
                       chunktest::Leaf("WBMP", "bare", headerless), chunktest::Leaf("JPEG", "broken", Bytes(40, 7)),
                       chunktest::Leaf("WBMP", "junk", Bytes(60, 7)), chunktest::Leaf("TEXT", "words", "hello")})}));
        ChunkManagerConfig config;
        manager = ChunkMgrCreate(&config);
        ASSERT_NE(manager, nullptr);
        folder = ChunkMgrLoadChunkFile(manager, path.c_str(), nullptr);
        ASSERT_NE(folder, nullptr);
        // A failed load may show as null or as the marker ChunkLoadFailed() returns, so both are
        // ruled out before a test uses the folder.
        ASSERT_NE(folder, ChunkLoadFailed());
    }
    void TearDown() override {
        // Undoes SetUp in reverse order, so the host and the message boxes are still in place
        // while the manager goes away.
        ChunkMgrDelete(manager);
        ImagingFixture::TearDown();
    }
    Chunk* child(const char* name) { return ChunkGetChildByName(folder, name); }

    ChunkManager* manager = nullptr;
    Chunk* folder = nullptr;
};

TEST_F(ImageChunksTest, DecodesJpegAndBmpChunks) {
    LockedDib photo(DibFromChunk(manager, child("photo")));
    ASSERT_NE(photo.dib, nullptr);
    EXPECT_EQ(photo.p->biBitCount, 24); // the fixture's screen depth
    EXPECT_EQ(photo.p->biWidth, 8);
    for (const char* name : {"face", "bare"}) {
        SCOPED_TRACE(name);
        LockedDib face(DibFromChunk(manager, child(name)));
        ASSERT_NE(face.dib, nullptr);
        // Byte 1 is the second pixel of the only row, which was written as index 47.
        EXPECT_EQ(DibBits(face.p)[1], 47);
    }
    EXPECT_TRUE(Reports().empty());

    // The chunk file is positioned at the picture's payload again.
    ChunkFileInfo info{};
    // The test holds the chunk across the second decode, so that its file and payload offset can
    // be queried before and the file position compared after. Decoding reads through the payload,
    // so a position equal to payloadOffset means the file was moved back.
    ASSERT_EQ(ChunkMgrHoldChunk(manager, child("photo")), 1);
    ASSERT_EQ(ChunkGetFileInfo(child("photo"), &info), 1);
    LockedDib again(DibFromChunk(manager, child("photo")));
    EXPECT_EQ(std::ftell(info.file), static_cast<long>(info.payloadOffset));
    ChunkMgrReleaseChunk(manager, child("photo"));
}

// Both damaged chunks consist of the byte 7 alone, so neither has a JPEG start marker or a usable
// bitmap header. Each failure must come back as null with its own report.
TEST_F(ImageChunksTest, DamagedPicturesAreReportedAndSkipped) {
    EXPECT_EQ(DibFromChunk(manager, child("broken")), nullptr);
    EXPECT_THAT(Reports().back(), HasSubstr("JPEG corrupt - ignoring"));
    EXPECT_EQ(DibFromChunk(manager, child("junk")), nullptr);
    EXPECT_THAT(Reports().back(), HasSubstr("BMP corrupt - ignoring"));
    // The file still serves its other chunks.
    LockedDib face(DibFromChunk(manager, child("face")));
    EXPECT_NE(face.dib, nullptr);
}

TEST_F(ImageChunksTest, OtherChunksAndNullAreRefused) {
    EXPECT_EQ(DibFromChunk(manager, nullptr), nullptr);
    // Null is turned away silently, while a chunk of the wrong type yields exactly one report.
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(DibFromChunk(manager, child("words")), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("DibFromChunk passed a non-image chunk"));
    // Released again: the chunk can be deleted.
    EXPECT_EQ(ChunkMgrDeleteChunk(manager, child("words")), 1);
}

TEST_F(ImageChunksTest, BitmapsFromChunks) {
    HBITMAP bitmap = BitmapFromChunk(manager, child("face"), nullptr, DIB_RGB_COLORS, 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 1);
    // The bitmap handle is the caller's to delete.
    DeleteObject(bitmap);
    EXPECT_EQ(BitmapFromChunk(manager, child("words"), nullptr, DIB_RGB_COLORS, 0), nullptr);
}

} // namespace
