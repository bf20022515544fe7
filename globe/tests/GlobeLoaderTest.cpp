#include "globe/GlobeLoader.h"

#include "globe/ModuleResources.h"
#include "globe/geometry/GlobeMovement.h"

#include "TestDescriptions.h"
#include "platform/user.h"

#include <gtest/gtest.h>

namespace {

class GlobeLoader : public ::testing::Test {
protected:
    void SetUp() override {
        globe::ClearResources();
        globe::RegisterResource("TILE", 16100, EncodeGlobeDescription(testdata::MainDescription()));
        globe::RegisterResource("TILE", 16102, EncodeGlobeDescription(testdata::LocatorDescription()));
        platform::ClearMessageBoxLog();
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
    FreeGlobeRecord(&g);
    EXPECT_EQ(g, nullptr);
}

TEST_F(GlobeLoader, GridReportsReachTheUser) {
    GlobeRecord* g = nullptr;
    CreateGlobeRecord(nullptr, &g, testdata::kMainGlobeRect, 2000, 0, 0, 0);
    SetGlobeRect(g, 9);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text, "Tried to access a non-existent rectangle");
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, "SetGlobeRect");
    FreeGlobeRecord(&g);
}

TEST_F(GlobeLoader, RawTileBytes) {
    EXPECT_EQ(getTileResourceData(nullptr, 16102).size(), 128u + 3 * 56u);
}

using GlobeLoaderDeathTest = GlobeLoader;

TEST_F(GlobeLoaderDeathTest, AMissingOrDamagedDescriptionIsFatal) {
    EXPECT_EXIT(ReadGlobeDescription(nullptr, 16109), ::testing::ExitedWithCode(255), "");
    std::vector<std::uint8_t> damaged = EncodeGlobeDescription(testdata::MainDescription());
    damaged[23] = 99; // more rectangles than the bytes hold
    globe::RegisterResource("TILE", 16105, damaged);
    EXPECT_EXIT(ReadGlobeDescription(nullptr, 16105), ::testing::ExitedWithCode(255), "");
}

} // namespace
