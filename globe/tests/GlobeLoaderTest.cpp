/*
 * Registers encoded descriptions as TILE resources, then loads globe records from them and reads
 * back the message boxes that failures raise. Creating a main record in mode 2000 takes two tiles,
 * 16100 for itself and 16102 for the locator it owns as its slave, so the fixture supplies both
 * before each test.
 */
#include "globe/GlobeLoader.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "globe/geometry/GlobeMovement.h"
#include "platform/kernel.h"

#include "TestDescriptions.h"
#include "TestReports.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

void PutTile(int id, std::vector<std::uint8_t> bytes) {
    platform::RegisterResource("TILE", MAKEINTRESOURCE(static_cast<std::uintptr_t>(id)), std::move(bytes));
}

class GlobeLoader : public ErrorFixture {
protected:
    void SetUp() override {
        // This override hides the base version, so the error fixture's own setup has to be called
        // by hand.
        ErrorFixture::SetUp();
        PutTile(16100, EncodeGlobeDescription(testdata::MainDescription()));
        PutTile(16102, EncodeGlobeDescription(testdata::LocatorDescription()));
    }
};

TEST_F(GlobeLoader, CreatesTheMainRecordAndItsLocator) {
    GlobeRecord* g = nullptr;
    EXPECT_EQ(CreateGlobeRecord(nullptr, &g, testdata::kMainGlobeRect, 2000, 0, 0, 0), 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->tileId, 16100);
    EXPECT_EQ(g->description->rectCount(), 5);
    ASSERT_TRUE(g->slave);
    EXPECT_EQ(g->slave->tileId, 16102);
    EXPECT_EQ(g->slave->mode, kLocatorGlobeMode);
    EXPECT_EQ(g->slave->zoomLevel, 0);
    // Takes the address of the pointer so that it can null the caller's copy as well.
    FreeGlobeRecord(&g);
    EXPECT_EQ(g, nullptr);
}

TEST_F(GlobeLoader, GridReportsReachTheUser) {
    GlobeRecord* g = nullptr;
    CreateGlobeRecord(nullptr, &g, testdata::kMainGlobeRect, 2000, 0, 0, 0);
    // The main description has rectangles 0 to 4, so 9 brings one report, with the function's name
    // as the box caption.
    SetGlobeRect(g, 9);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text, "Tried to access a non-existent rectangle");
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, "SetGlobeRect");
    FreeGlobeRecord(&g);
}

TEST_F(GlobeLoader, RawTileBytes) { EXPECT_EQ(getTileResourceData(nullptr, 16102).size(), 128u + 3 * 56u); }

TEST_F(GlobeLoader, AMissingOrDamagedDescriptionIsAFatalReport) {
    // No tile is registered under 16109, so this covers the missing resource; 16105 below covers
    // the damaged one.
    EXPECT_EQ(ReadGlobeDescription(nullptr, 16109), nullptr);
    std::vector<std::uint8_t> damaged = EncodeGlobeDescription(testdata::MainDescription());
    // Byte 23 is the low byte of the big-endian rectangle count at offset 20. 99 rectangles would
    // need 128 + 99 * 56 = 5672 bytes.
    damaged[23] = 99; // more rectangles than the bytes hold
    PutTile(16105, damaged);
    EXPECT_EQ(ReadGlobeDescription(nullptr, 16105), nullptr);
    EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), "FindResource TILE failed"));
    EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), "TILE 16105 is damaged: rectangle count 99"));
    EXPECT_EQ(Boxes()[0].caption, "Fatal Error");
}

} // namespace
