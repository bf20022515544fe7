// Frame cursors over a small movie: the same-frame shortcut, a clean decode after
// drawing, clamping, empty streams, the requested depth and the composed tile view.
#include "imaging/AviFrames.h"
#include "imaging/DibRows.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/media/avi_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

constexpr int kSide = 8;
constexpr int kFrames = 10;

// Frame f is filled with the value 10 * f + 1, except its top-left pixel, which is f
// (so that the top and bottom rows can be told apart).
std::string WriteMovie(const std::string& name) {
    const std::string path = TempPath(name);
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = v.height = kSide;
    v.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i)
        v.palette[static_cast<std::size_t>(i)] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    EXPECT_TRUE(writer.open(path, v)) << writer.error();
    for (int f = 0; f < kFrames; ++f) {
        Bytes px(kSide * kSide, static_cast<BYTE>(10 * f + 1));
        px[(kSide - 1) * kSide] = static_cast<BYTE>(f); // bottom-up rows: the last row is the top
        writer.addFrame(px.data());
    }
    EXPECT_TRUE(writer.close()) << writer.error();
    return path;
}

class AviFramesTest : public ImagingFixture {
protected:
    void SetUp() override {
        ImagingFixture::SetUp();
        AVIFileInit();
        const std::string path = WriteMovie("frames.avi");
        ASSERT_EQ(AVIFileOpen(&file, path.c_str(), OF_READ, nullptr), AVIERR_OK);
        ASSERT_EQ(AVIFileGetStream(file, &stream, streamtypeVIDEO, 0), AVIERR_OK);
        decoder = QOR_AVIStreamOpenFrame(stream, 8);
        ASSERT_NE(decoder, nullptr);
        initAVIFrameCursor(&cursor, decoder, stream);
    }
    void TearDown() override {
        releaseAVIFrameCursorRows(&cursor);
        if (decoder)
            AVIStreamGetFrameClose(decoder);
        if (stream)
            AVIStreamRelease(stream);
        if (file)
            AVIFileRelease(file);
        AVIFileExit();
        ImagingFixture::TearDown();
    }
    int frameValue() { return GetFramePixel(&cursor, 3, 3); }

    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PGETFRAME decoder = nullptr;
    AviFrameCursor cursor{};
};

TEST_F(AviFramesTest, ACleanFrameIsKeptAndADrawnOneDecodedAgain) {
    EXPECT_EQ(cursor.frameCount, kFrames);
    EXPECT_EQ(cursor.currentFrame, -1);
    EXPECT_EQ(cursor.stale, 1);
    getAVIFrame(&cursor, 7);
    EXPECT_EQ(frameValue(), 71);
    EXPECT_EQ(GetFramePixel(&cursor, 0, 0), 7); // y counts from the top
    EXPECT_EQ(cursor.stale, 0);

    // Drawn into without marking: the shortcut hands back the frame as it stands.
    PutFramePixel(&cursor, 3, 3, 200);
    getAVIFrame(&cursor, 7);
    EXPECT_EQ(frameValue(), 200);

    // Marked stale: the same frame is decoded clean again.
    invalidateAVIFrame(&cursor);
    getAVIFrame(&cursor, 7);
    EXPECT_EQ(frameValue(), 71);
    EXPECT_EQ(cursor.currentFrame, 7);
    getAVIFrame(&cursor, 2);
    EXPECT_EQ(frameValue(), 21);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AviFramesTest, RequestsOutsideTheStreamAreReportedAndClamped) {
    getAVIFrame(&cursor, kFrames - 1);
    EXPECT_TRUE(Reports().empty());
    for (int n : {kFrames, kFrames + 50}) {
        platform::ClearMessageBoxLog();
        getAVIFrame(&cursor, n);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_THAT(Reports()[0], HasSubstr("(Request " + std::to_string(n) + ", Max 9)"));
        EXPECT_EQ(cursor.currentFrame, kFrames - 1);
        EXPECT_EQ(frameValue(), 91);
    }
    platform::ClearMessageBoxLog();
    getAVIFrame(&cursor, -1);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(cursor.currentFrame, 0);
    EXPECT_EQ(frameValue(), 1);
}

TEST_F(AviFramesTest, AStreamWithoutFramesGivesNoFrame) {
    AviFrameCursor empty;
    initAVIFrameCursor(&empty, decoder, stream);
    empty.frameCount = 0;
    getAVIFrame(&empty, 0);
    EXPECT_EQ(empty.frame, nullptr);
    EXPECT_EQ(Reports().size(), 1u);
    releaseAVIFrameCursorRows(&empty);
}

TEST_F(AviFramesTest, DepthMinusOneFollowsTheDisplay) {
    // The fixture's display has 24 bits per pixel.
    PGETFRAME deep = QOR_AVIStreamOpenFrame(stream, -1);
    ASSERT_NE(deep, nullptr);
    AviFrameCursor* c = newAVIFrameCursor(deep, stream);
    getAVIFrame(c, 3);
    ASSERT_NE(c->frame, nullptr);
    EXPECT_EQ(c->frame->biBitCount, 24);
    EXPECT_EQ(GetFramePixel(c, 3, 3), 0x1F1F1F); // grey 31
    freeAVIFrameCursor(c);
    AVIStreamGetFrameClose(deep);
}

TEST_F(AviFramesTest, TileViewComposesTheFourNeighbours) {
    getAVIFrame(&cursor, 0);
    composeAVITileView(&cursor, 1, 2, 3, kSide, kSide, 0, 0);
    EXPECT_EQ(cursor.stale, 0);
    EXPECT_EQ(cursor.currentFrame, 0);

    // Only the right-hand tile is needed when the view is as high as a tile.
    composeAVITileView(&cursor, 1, 2, 3, 5, kSide, 0, 0);
    EXPECT_EQ(cursor.currentFrame, 1);
    EXPECT_EQ(cursor.stale, 1);
    EXPECT_EQ(GetFramePixel(&cursor, 4, 4), 1);  // from tile 0
    EXPECT_EQ(GetFramePixel(&cursor, 5, 4), 11); // from tile 1

    getAVIFrame(&cursor, 0);
    composeAVITileView(&cursor, 1, 2, 3, 5, 6, 0, 0);
    EXPECT_EQ(cursor.currentFrame, 3);
    EXPECT_EQ(GetFramePixel(&cursor, 0, 0), 1);  // top left: the current tile
    EXPECT_EQ(GetFramePixel(&cursor, 7, 0), 11); // top right: the right tile
    EXPECT_EQ(GetFramePixel(&cursor, 0, 7), 21); // bottom left: the tile below
    EXPECT_EQ(GetFramePixel(&cursor, 7, 7), 31); // bottom right: the diagonal tile
    EXPECT_EQ(GetFramePixel(&cursor, 5, 6), 3);  // tile 3's top-left pixel, at (w, h)
    // The next fetch decodes a clean tile.
    getAVIFrame(&cursor, 3);
    EXPECT_EQ(GetFramePixel(&cursor, 7, 7), 31);
    EXPECT_EQ(GetFramePixel(&cursor, 0, 0), 3);
}

TEST_F(AviFramesTest, TileBlocksBeyondTheLimitAreLeftOut) {
    BYTE src[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}}, dst[2][4] = {};
    BYTE* s[2] = {src[0], src[1]};
    BYTE* d[2] = {dst[0], dst[1]};
    CopyTileBlock(d, s, 482, 0, 4, 1, 0, 0, 0, 0);
    EXPECT_EQ(dst[0][0], 0);
    CopyTileBlock(d, s, 1, 0, 3, 2, 0, 0, 0, 0);
    EXPECT_EQ(dst[1][2], 8);
    BYTE* far[320];
    BYTE big[320][4] = {};
    for (int i = 0; i < 320; ++i)
        far[i] = big[i];
    CopyTileBlock(far, s, 0, 0, 4, 2, 0, 311, 0, 1); // clipped to row 312
    EXPECT_EQ(big[311][0], 1);
}

} // namespace
