/*
 * Encodes globe descriptions built in memory, then damages, cuts or reloads the bytes to pin down
 * what the decoder accepts. SwapGlobeDescription turns the bytes back into a description the
 * caller owns, or returns null and puts the reason in the error string when one is passed. The
 * edits go by byte offset and rest on a 128-byte header followed by 56 bytes per rectangle, so a
 * change of layout means working them out again by hand. The tile table test stands apart and
 * needs no bytes.
 */
#include "globe/geometry/GlobeDescription.h"

#include "TestDescriptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores v high byte first by shifting, so the result does not depend on the host's byte order.
// PutWord(b, 20, 6) leaves 00 00 00 06 in bytes 20 to 23. There is no bounds check: offset + 3
// must lie inside b.
void PutWord(Bytes& b, std::size_t offset, std::uint32_t v) {
    b[offset] = static_cast<std::uint8_t>(v >> 24);
    b[offset + 1] = static_cast<std::uint8_t>(v >> 16);
    b[offset + 2] = static_cast<std::uint8_t>(v >> 8);
    b[offset + 3] = static_cast<std::uint8_t>(v);
}

TEST(GlobeDescription, RoundTripsThroughTheResourceLayout) {
    GlobeDescription d = testdata::MainDescription();
    Bytes bytes = EncodeGlobeDescription(d);
    ASSERT_EQ(bytes.size(), 128u + 56u * 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VMNT");
    EXPECT_EQ(bytes[16 + 3], 5); // zoom level count, big-endian
    EXPECT_EQ(bytes[24], 0x03);  // 51022000 = 0x030A8AB0
    EXPECT_EQ(bytes[27], 0xB0);

    std::string error;
    auto copy = SwapGlobeDescription(bytes, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->zoomLevelCount, 5);
    EXPECT_EQ(copy->eyeDistance, 51022000);
    EXPECT_EQ(copy->zoomTable[0], testdata::ZoomWord(0));
    ASSERT_EQ(copy->rectCount(), 5);
    const GridRect& r = copy->rects[0];
    // As a signed angle 0x90000000 is -157.5 degrees. The extent is unsigned because 0xF0000000,
    // 337.5 degrees or 15 steps of 22.5, is more than half a turn and would read as negative.
    EXPECT_EQ(r.longOrigin, static_cast<BinaryAngle>(0x90000000u));
    EXPECT_EQ(r.longExtent, 0xF0000000u);
    EXPECT_EQ(r.east, -1);
    EXPECT_EQ(copy->rects[4].zoomOut, 3);
    // Four grids of 16 by 9 frames come before this rectangle's own: 4 * 144 = 576.
    EXPECT_EQ(copy->rects[4].frameOffset, 576);
}

TEST(GlobeDescription, MagicIsNotChecked) {
    Bytes bytes = EncodeGlobeDescription(testdata::LocatorDescription());
    bytes[0] = 'X';
    bytes[4] = 0xFF; // nor the size word
    auto copy = SwapGlobeDescription(bytes, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->rectCount(), 3); // a count of 1 level keeps all three rectangles
    EXPECT_EQ(copy->rects[2].zoomLevel, 2);
}

TEST(GlobeDescription, LoadingTwiceGivesIndependentCopies) {
    Bytes bytes = EncodeGlobeDescription(testdata::MainDescription());
    auto a = SwapGlobeDescription(bytes, nullptr);
    auto b = SwapGlobeDescription(bytes, nullptr);
    a->rects[0].cols = 3;
    EXPECT_EQ(b->rects[0].cols, 16);
}

TEST(GlobeDescription, DamagedDescriptionsAreRejected) {
    const Bytes good = EncodeGlobeDescription(testdata::MainDescription());
    const std::size_t rect0 = 128, rect4 = 128 + 4 * 56;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Six rectangles would need 128 + 6 * 56 = 464 bytes where there are 408. 3000 rows of 16
    // columns make 48000 cells, above the signed 16-bit limit of 32767. The scale words fill bytes
    // 68 to 127, which is 15 entries, so level 15 and a count of 16 both fall outside.
    const Case cases[] = {
        {"more rectangles than bytes", [](Bytes& b) { PutWord(b, 20, 6); }},
        {"huge rectangle count", [](Bytes& b) { PutWord(b, 20, 0x7FFFFFFF); }},
        {"negative rectangle count", [](Bytes& b) { PutWord(b, 20, 0xFFFFFFFF); }},
        {"no rectangles", [](Bytes& b) { PutWord(b, 20, 0); }},
        {"no zoom levels", [](Bytes& b) { PutWord(b, 16, 0); }},
        {"sixteen zoom levels", [](Bytes& b) { PutWord(b, 16, 16); }},
        {"a level without a rectangle", [](Bytes& b) { PutWord(b, 16, 6); }},
        {"zero rows", [=](Bytes& b) { PutWord(b, rect0, 0); }},
        {"negative columns", [=](Bytes& b) { PutWord(b, rect0 + 4, 0xFFFFFFF0); }},
        {"more cells than 16 bits count", [=](Bytes& b) { PutWord(b, rect0, 3000); }},
        {"level outside the zoom table", [=](Bytes& b) { PutWord(b, rect4 + 52, 15); }},
        {"level without a scale", [](Bytes& b) { PutWord(b, 68 + 4 * 4, 0); }},
        {"eye inside the Earth", [](Bytes& b) { PutWord(b, 24, 6000000); }},
        {"negative frame offset", [=](Bytes& b) { PutWord(b, rect4 + 48, 0xFFFFFFFF); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's damage from causing the next refusal.
        Bytes bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(SwapGlobeDescription(bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A zoom link that names no rectangle is read as it stands: only following it is refused.
TEST(GlobeDescription, ZoomLinksToMissingRectanglesAreKept) {
    GlobeDescription one;
    one.zoomLevelCount = 1;
    one.eyeDistance = 51022000;
    one.zoomTable[0] = testdata::ZoomWord(0);
    one.rects = {testdata::WholeWorldRect(0, 0)};
    one.rects[0].zoomIn = 1;
    std::string error;
    auto copy = SwapGlobeDescription(EncodeGlobeDescription(one), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->rects[0].zoomIn, 1);

    Bytes bytes = EncodeGlobeDescription(testdata::MainDescription());
    PutWord(bytes, 128 + 4 * 56 + 28, 0xFFFFFFFE); // zoom-out link -2
    copy = SwapGlobeDescription(bytes, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->rects[4].zoomOut, -2);
}

TEST(GlobeDescription, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    const Bytes good = EncodeGlobeDescription(testdata::MainDescription());
    // Runs from an empty buffer to 407 of the 408 bytes. Each copy holds just n bytes, so a memory
    // checker can catch a read beyond them.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(SwapGlobeDescription(cut, nullptr)) << n;
    }
}

TEST(GlobeDescription, TileIdByDisplayMode) {
    struct Case {
        int mode;
        int tile;
    };
    // The modes do not fall into plain ranges: 2612 and 2616 give 16101, while 2613 between them
    // gives 16100.
    const Case cases[] = {{1001, 16102}, {2000, 16100}, {2003, 16100}, {2101, 16103}, {2102, 16105}, {2103, 16101},
                          {2108, 16101}, {2612, 16101}, {2616, 16101}, {2618, 16101}, {2505, 16104}, {2701, 16106},
                          {2702, 16108}, {2706, 16108}, {2707, 16109}, {2613, 16100}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlobeTileIdForMode(c.mode), c.tile) << c.mode;
    }
}

} // namespace
