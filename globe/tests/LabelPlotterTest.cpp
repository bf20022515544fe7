/*
 * Runs the whole labelling pass over test place tables and checks which places reach the queue, in
 * what order and where. plotPlaceLabels takes a mask of feature bits and a context pointing to the
 * globe, puts a selected place first, then shares the budget among the requested kinds. Tables,
 * map pins, home location and budget are shared state, so the fixture sets them up before each
 * test and clears what could leak afterwards. Fixed-width text makes the layout repeatable.
 */
#include "globe/labels/LabelPlotter.h"

#include "globe/places/PlaceDatabase.h"

#include "FixedWidthText.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "TestDescriptions.h"
#include "TestPlaces.h"
#include "TestReports.h"
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testdata::Deg;

// Mountains on a 10-degree grid around (0, 0) with short names, so that many fit.
std::vector<testdata::City> MountainGrid() {
    std::vector<testdata::City> m;
    for (int lat = -50; lat <= 50; lat += 10) {
        for (int lon = -50; lon <= 50; lon += 10) {
            // The grid has 11 by 11 = 121 places. As 7 and 121 share no factor, every mountain
            // gets a different quantity, from 1000 to 2560, scattered over the grid: index 1 gets
            // 1091 and index 18 gets 1065. The order by size is therefore unambiguous and
            // unrelated to position.
            m.push_back({"M" + std::to_string(m.size()), static_cast<double>(lat), static_cast<double>(lon),
                         static_cast<std::uint32_t>(1000 + 13 * ((m.size() * 7) % 121))});
        }
    }
    return m;
}

class LabelPlotter : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        platform::UseVirtualClock(true);
        testdata::PutPlaceTables();
        testdata::PutKind(kPlaceMountains, MountainGrid(), 33);
        // Freed after the test tables are in place, so that names are loaded from the new data.
        FreePlaceNameTables();
        SetMaxQueuedLabels(kDefaultLabelBudget);
        SetPlaceHomeLocation({});
        queue = CreatePlaceLabelQueue();
        globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
        // The context borrows the globe, which the fixture keeps alive for the test.
        context.globe = globe.get();
    }
    void TearDown() override {
        FreePlaceLabelQueue(queue);
        RemoveAllMapPins();
        SetPlaceHomeLocation({});
        SetMaxQueuedLabels(kDefaultLabelBudget);
        ErrorFixture::TearDown();
    }

    // A kind without labels reads as 0 through the map's index operator, so tests can ask for it
    // directly.
    std::map<PlaceType, int> LabelsByKind() {
        std::map<PlaceType, int> n;
        for (int i = 0; i < queue->count; ++i) {
            ++n[queue->labels[i].kind];
        }
        return n;
    }

    testdata::FixedWidthText fixedWidth;
    PlaceLabelQueue* queue = nullptr;
    std::unique_ptr<GlobeRecord> globe;
    LabelPlotContext context;
};

TEST_F(LabelPlotter, QuotasShareTheBudgetAndCitiesTakeTheRest) {
    // Mountains, cities and the grid bit: three bits, so a quota of 80 / 3 + 1 = 27.
    const int counted =
        plotPlaceLabels(queue, nullptr, (1u << kPlaceMountains) | kFeatureCities | kFeatureGrid, context);
    auto byKind = LabelsByKind();
    EXPECT_EQ(byKind[kPlaceMountains], 27);
    EXPECT_GT(byKind[kPlaceCities], 0);
    // After 27 mountains, at most 53 of the 80 places in the budget remain for cities.
    EXPECT_LE(queue->count, kDefaultLabelBudget);
    EXPECT_EQ(counted, queue->count);
    // Largest first: the first mountain label is the largest of those in view.
    const PlaceRecord* first = getPlaceRecordFromPlaceID(nullptr, queue->labels[0].id, kPlaceMountains);
    // This relies on the mountains filling the front of the queue, ahead of the cities.
    for (int i = 1; i < byKind[kPlaceMountains]; ++i) {
        EXPECT_GE(first->quantity, getPlaceRecordFromPlaceID(nullptr, queue->labels[i].id, kPlaceMountains)->quantity);
    }
}

TEST_F(LabelPlotter, EveryLabelStaysInsideTheGlobeAndOverlapsNoOther) {
    plotPlaceLabels(queue, nullptr, (1u << kPlaceMountains) | kFeatureCities, context);
    // Without a fair number of labels the pairwise check below would prove little.
    ASSERT_GT(queue->count, 10);
    const RECT& r = globe->globeRect;
    for (int i = 0; i < queue->count; ++i) {
        const PlaceLabel& l = queue->labels[i];
        SIZE s = MeasureLabelText(nullptr, l.name);
        EXPECT_GE(l.symbolPos.x, r.left);
        EXPECT_LE(l.symbolPos.y + kSymbolSize, r.bottom);
        EXPECT_GE(l.textPos.x, r.left);
        EXPECT_LE(l.textPos.x + s.cx, r.right);
        for (int j = 0; j < i; ++j) {
            const PlaceLabel& o = queue->labels[j];
            SIZE t = MeasureLabelText(nullptr, o.name);
            // The comparisons are strict, so labels whose edges merely touch count as overlapping,
            // as they do in placement.
            const bool apart = l.textPos.x > o.textPos.x + t.cx || o.textPos.x > l.textPos.x + s.cx ||
                               l.textPos.y > o.textPos.y + t.cy || o.textPos.y > l.textPos.y + s.cy;
            EXPECT_TRUE(apart) << l.name << " and " << o.name;
        }
    }
}

TEST_F(LabelPlotter, TheSelectedPlaceComesFirstAndHighlighted) {
    // The smallest mountain in view is not among the largest, but is labelled first.
    const placeID smallest = getQuantList(nullptr, kPlaceMountains)[0];
    queue->selectedID = smallest;
    queue->selectedType = kPlaceMountains;
    plotPlaceLabels(queue, nullptr, 1u << kPlaceMountains, context);
    // The second label is read below, so it has to exist.
    ASSERT_GT(queue->count, 1);
    EXPECT_EQ(queue->labels[0].id, smallest);
    EXPECT_EQ(queue->labels[0].highlighted, 1);
    EXPECT_EQ(queue->labels[1].highlighted, 0);
    for (int i = 1; i < queue->count; ++i) {
        EXPECT_NE(queue->labels[i].id, smallest); // not labelled twice
    }
}

TEST_F(LabelPlotter, TheBudgetStopsLabelling) {
    // There are far more candidates than five, so the budget is what ends the pass.
    SetMaxQueuedLabels(5);
    plotPlaceLabels(queue, nullptr, (1u << kPlaceMountains) | kFeatureCities, context);
    EXPECT_EQ(queue->count, 5);
}

TEST_F(LabelPlotter, ACityLabelIsTrimmedAndCarriesItsSymbol) {
    // Zoomed in on the first city ("Longview, TX" at 60 S, 170 W), with a partial
    // description level that reaches it.
    GlobeDescription d = testdata::MainDescription();
    auto g = testdata::MakeGlobe(d, 2000, Deg(-60), Deg(-170), 2);
    // The context now borrows this local globe, which must live through the plotting call.
    context.globe = g.get();
    queue->selectedID = 1;
    queue->selectedType = kPlaceCities;
    // No feature bit is set, so the one label comes from the selection alone.
    plotPlaceLabels(queue, nullptr, 0, context);
    ASSERT_EQ(queue->count, 1);
    EXPECT_STREQ(queue->labels[0].name, "Longview");
    EXPECT_EQ(queue->labels[0].iconID, 300); // symbol class 0
    EXPECT_EQ(queue->labels[0].kind, kPlaceCities);
}

TEST_F(LabelPlotter, AHomeThatIsNoPlaceIsShownByOneMapPin) {
    HomeLocation home;
    home.latitude = Deg(10);
    home.longitude = Deg(10);
    std::snprintf(home.name, sizeof home.name, "%s", "Home");
    home.iconId = 310;
    home.kind = kPlaceHomeLocation;
    SetPlaceHomeLocation(home);
    plotPlaceLabels(queue, nullptr, kFeatureHome, context);
    ASSERT_EQ(GetMapPinCount(), 1);
    ASSERT_EQ(queue->count, 1);
    // The home has no place record of its own, so its label carries the kind of the pin that
    // stands for it.
    EXPECT_EQ(queue->labels[0].kind, kPlaceMapPins);
    EXPECT_STREQ(queue->labels[0].name, "Home");
    EXPECT_EQ(queue->labels[0].iconID, 310);
    // Clearing the queue removes labels but not pins, so the second pass meets the pin made by the
    // first.
    ClearPlaceLabelQueue(queue);
    plotPlaceLabels(queue, nullptr, kFeatureHome | kFeatureMapPins, context);
    EXPECT_EQ(GetMapPinCount(), 1); // the pin is found again, not added twice
}

TEST_F(LabelPlotter, AKindWithoutPlacesIsReported) {
    testdata::PutRcData(16048, {});
    // Dropping the loaded tables makes the emptied resource take effect; otherwise earlier data
    // could still be in use.
    FreePlaceNameTables();
    // The call adds nothing and returns 0, and the report names the kind by its number.
    EXPECT_EQ(PlotMultiplePlaces(queue, nullptr, 0, kPlaceOceanDepths, 5, context), 0);
    EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), "Illegal type (7) passed to PlotMultiplePlaces()."));
}

} // namespace
