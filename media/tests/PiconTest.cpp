// Picon tables read from a fixture table, the composite fallback of a country lookup,
// the blend of a picon frame through its mask onto the panel, clicks on the panel, and
// the context list scored near the view and cycled on the virtual clock.
#include "media/pictures/Picons.h"
#include "media/tests/MediaFixture.h"

#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using media::PiconRecord;

// Builds picon records in memory, packs them into 26-byte table entries and passes them to the
// lookup, scoring, cycling and drawing code. Deg turns degrees into the records' angle unit,
// Record fills the fields a test doesn't name, and Table joins records into the bytes a loader
// would supply. The scoring tests feed their records straight to ScoreContextPicons, while the
// timer test goes the whole way from table bytes through StepContextPicons to the shown entry. The
// panel tests draw into a back bitmap and read single pixels from it.
std::int32_t Deg(double d) {
    // A full turn is 2^32 units, so 90 degrees gives 1073741824 and -90 gives -1073741824. The
    // 64-bit step lets 180 degrees, 2^31, wrap to the negative end instead of overflowing a direct
    // conversion to 32 bits.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(d * 4294967296.0 / 360.0) & 0xFFFFFFFF);
}

// The default radius 67108864 is 2^26, a 64th of a turn or 5.625 degrees; the distances in the
// scoring tests are chosen against it.
PiconRecord Record(int modeId, double lat, double lon, int frame, int weight = 1000, int radius = 67108864,
                   int globeMode = 2000, int placeId = 0) {
    PiconRecord r;
    r.latitude = Deg(lat);
    r.longitude = Deg(lon);
    r.globeMode = static_cast<std::int16_t>(globeMode);
    r.recordKind = 0;
    r.placeId = static_cast<std::int16_t>(placeId);
    r.frame = static_cast<std::int16_t>(frame);
    r.zoomLevel = -1;
    r.weight = static_cast<std::int16_t>(weight);
    r.modeId = static_cast<std::int16_t>(modeId);
    r.radius = radius;
    return r;
}

// Without the end record the table is closed only by the length of its bytes. Two records take 52
// bytes, or 78 with the end record.
std::vector<BYTE> Table(const std::vector<PiconRecord>& records, bool withEnd = true) {
    std::vector<BYTE> bytes((records.size() + (withEnd ? 1 : 0)) * 26);
    for (std::size_t i = 0; i < records.size(); ++i)
        media::WritePiconRecord(records[i], bytes.data() + 26 * i);
    if (withEnd)
        media::WritePiconRecord(media::EndPiconRecord(), bytes.data() + 26 * records.size());
    return bytes;
}

TEST(PiconRecords, FieldsAreLittleEndianAtTheirOffsets) {
    // The low byte comes first: D1 07 at offset 8 is 0x07D1, 2001, and the last four bytes are
    // 0x02000000, 33554432. The FF bytes check that longitude and zoom level are read as signed.
    const std::vector<BYTE> bytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xD1, 0x07, 0x05, 0x00, 0xD5,
                                     0x17, 0x02, 0x00, 0xFF, 0xFF, 0xE8, 0x03, 0x8E, 0x0A, 0x00, 0x00, 0x00, 0x02};
    const PiconRecord r = media::ReadPiconRecord(bytes.data());
    EXPECT_EQ(r.latitude, 0x04030201);
    EXPECT_EQ(r.longitude, -1);
    EXPECT_EQ(r.globeMode, 2001);
    EXPECT_EQ(r.recordKind, 5);
    EXPECT_EQ(r.placeId, 6101);
    EXPECT_EQ(r.frame, 2);
    EXPECT_EQ(r.zoomLevel, -1);
    EXPECT_EQ(r.weight, 1000);
    EXPECT_EQ(r.modeId, 2702);
    EXPECT_EQ(r.radius, 33554432);
    std::vector<BYTE> back(26);
    media::WritePiconRecord(r, back.data());
    // Writing the record back must give the same 26 bytes, so reader and writer can't drift apart
    // in an offset.
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(media::IsEndPiconRecord(media::EndPiconRecord()));
    EXPECT_FALSE(media::IsEndPiconRecord(r));
    PiconRecord copy;
    EXPECT_EQ(media::assignPiconStructs(&copy, &r), &copy);
    EXPECT_TRUE(media::PiconRecordEqual(copy, r));
    EXPECT_EQ(media::assignPiconStructs(nullptr, &r), nullptr);
}

TEST(PiconRecords, TablesStopAtTheEndRecordOrTheirLastWholeRecord) {
    const std::vector<PiconRecord> records = {Record(2701, 1, 2, 0), Record(2702, 3, 4, 2)};
    std::vector<BYTE> bytes = Table(records);
    // The garbage is one whole record long, so only the end record can stop the reader here, not a
    // shortage of bytes.
    bytes.resize(bytes.size() + 26, 0x7F); // garbage after the end record is never read
    EXPECT_EQ(media::PiconTableRecords(bytes).size(), 2u);
    std::vector<BYTE> open = Table(records, false);
    // Ten bytes are less than a record, so the count must round down to the two whole ones.
    open.resize(open.size() + 10, 0); // a torn last record
    EXPECT_EQ(media::PiconTableRecords(open).size(), 2u);
}

// Table 27001 is searched by place and 27000 by mode. Place 344 and mode 2006 occur more than once
// and the first record in the table wins, even over a later one of greater weight. Place 77 has no
// record of its own and is found through 321, whose expansion starts with it; 100, second in that
// same expansion, is not found.
TEST(PiconRecords, LookupsByModeAndByPlaceWithTheCompositeFallback) {
    const std::vector<PiconRecord> records = {
        Record(2006, 10, 10, 0, 600, 1000, 2002, 124), Record(2006, 20, 20, 2, 600, 1000, 2002, 321),
        Record(2006, 30, 30, 4, 600, 1000, 2002, 344), Record(2006, 40, 40, 6, 700, 1000, 2002, 344),
        Record(2702, 50, 50, 8, 1000, 1000, 2001, 6101)};
    const std::vector<BYTE> table = Table(records);
    // Group 321 holds 77 and 100; every other id holds only itself.
    auto expand = [](int id) {
        // An expansion ends in 0, which is why key 0 is among the cases: the terminator must not
        // count as a match.
        if (id == 321)
            return std::vector<std::int16_t>{77, 100, 0};
        return std::vector<std::int16_t>{static_cast<std::int16_t>(id), 0};
    };
    struct Case {
        int table, key, wantFrame;
    } cases[] = {
        {27001, 124, 0}, {27001, 344, 4},  {27001, 77, 2},  {27001, 100, -1}, {27001, 0, -1},
        {27001, 55, -1}, {27000, 2702, 8}, {27000, 77, -1}, {27000, 2006, 0},
    };
    for (const Case& c : cases) {
        const auto found = media::FindPiconRecord(table, c.table, c.key, expand);
        // Absence is shown as -1 because frame 0 is a valid result, expected for place 124.
        EXPECT_EQ(found ? found->frame : -1, c.wantFrame) << c.table << " " << c.key;
    }
}

TEST(PiconRecords, CityPlacesAndFixedPlacesOfModes) {
    EXPECT_EQ(media::CityPiconMode(387), 2501);
    EXPECT_EQ(media::CityPiconMode(3056), 2506);
    // A place without a city picon gives 0, not a neighbouring place's mode.
    EXPECT_EQ(media::CityPiconMode(388), 0);
    const auto london = media::GetModeFeaturePlace(2502);
    ASSERT_TRUE(london);
    EXPECT_EQ(london->placeId, 1715);
    EXPECT_STREQ(london->name, "London (England)");
    EXPECT_FALSE(media::GetModeFeaturePlace(2000));
}

// The context list: weights scaled by nearness, frames never repeated, at most eight.
TEST(ContextPicons, ScoresNearTheViewAndSkipsRepeatedFrames) {
    const std::vector<PiconRecord> records = {
        Record(1, 0, 0, 2, 1000, 67108864, 2001),     // at the view: 1000
        Record(2, 0, 11.25, 4, 1000, 67108864, 2001), // two radii away: 500
        Record(3, 0, 0, 2, 900, 67108864, 2001),      // the first's frame: goes in below it
        Record(4, 0, 0, 6, 200, 67108864, 2000),      // five times its weight in mode 2000
        Record(5, 0, 0, 0, 100, 67108864, 2001),      // frame 0 never takes an empty slot
    };
    // In mode 2002 the weights come out as 1000, 900, 500 and 200. Record 2 lies 11.25 degrees
    // away, twice its radius of 5.625, and so keeps half its weight.
    const auto list = media::ScoreContextPicons(records, 2002, 0, 0);
    std::vector<int> modes;
    for (const PiconRecord& r : list)
        modes.push_back(r.modeId);
    EXPECT_EQ(modes, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(list[2].weight, 500);
    // With the view in mode 2000, record 4's 200 becomes 1000, which lifts it from last place to
    // second.
    const auto own = media::ScoreContextPicons(records, 2000, 0, 0);
    ASSERT_GE(own.size(), 2u);
    EXPECT_EQ(own[1].modeId, 4);
    EXPECT_EQ(own[1].weight, 1000);
}

TEST(ContextPicons, LongitudeDifferenceTakesTheShortWayAcrossTheDateLine) {
    // Plain subtraction of the longitudes gives 358 degrees, far outside the 5.625 degree radius;
    // the difference wrapped to 32 bits is 2 degrees.
    const std::vector<PiconRecord> records = {Record(1, 0, 179, 2, 1000, 67108864)};
    const auto list = media::ScoreContextPicons(records, 2001, 0, Deg(-179));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].weight, 1000); // two degrees away, within its radius
}

TEST(ContextPicons, HugeWeightsAndRadiiDoNotOverflow) {
    // The 90 degrees are 1073741824 units, inside the radius of 2000000000. Weight times radius
    // needs more than 32 bits, and five times 32000, the gain in mode 2000, no longer fits the
    // record's 16-bit weight. The result must still be positive.
    const std::vector<PiconRecord> records = {Record(1, 0, 90, 2, 32000, 2000000000)};
    const auto list = media::ScoreContextPicons(records, 2000, 0, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_GT(list[0].weight, 0);
}

TEST(ContextPicons, ListsCycleOneEntryThenFromTheSecond) {
    media::PiconList list;
    // An empty list gives null, so callers have to check before they use the entry.
    EXPECT_EQ(list.next(), nullptr);
    list.rebuild({Record(7, 0, 0, 2)}, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.next()->modeId, 7);
    // The list steps before it returns, so a fresh list of three starts with its second entry and
    // reaches the first on the third call. Rebuilding also drops the old entry 7.
    list.rebuild({Record(1, 0, 0, 2), Record(2, 0, 0, 4), Record(3, 0, 0, 6)}, nullptr);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i)
        seen.push_back(list.next()->modeId);
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2, 3, 1}));
}

// Holds the palette that a test makes through moviePalette and deletes it before the base fixture
// is taken down. There is room for one handle, so a test calls moviePalette once.
class PiconPanelTest : public MediaFixture {
protected:
    void TearDown() override {
        if (palette)
            DeleteObject(palette);
        MediaFixture::TearDown();
    }
    // A palette of the test movies' colours, index i being RGB(0, i, i).
    HPALETTE moviePalette() {
        // LOGPALETTE already contains one entry, so this block has one to spare. It can go away on
        // return because CreatePalette copies the entries.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        for (int i = 0; i < 256; ++i)
            log->palPalEntry[i] = {0, static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        palette = CreatePalette(log);
        return palette;
    }
    HPALETTE palette = nullptr;
};

// The picon timer: each tick steps the list; a moved view rebuilds it from the table.
TEST_F(PiconPanelTest, TimerStepsCycleAndAMovedViewRebuilds) {
    // Two records lie near (0, 0) and two near (60, 100), all with frames other than 0, which
    // would not take an empty slot. The vector must outlive the list's steps, since the callback
    // hands out a span over it.
    const std::vector<BYTE> modeTable =
        Table({Record(10, 0, 0, 2), Record(11, 0, 1, 4), Record(12, 60, 100, 6), Record(13, 61, 100, 8)});
    // Two loads are expected over eight ticks: one for the empty list on the first tick and one
    // when the view moves on the fifth. The ticks between step the list already built.
    int loads = 0;
    auto table = [&](int id) -> std::span<const BYTE> {
        ++loads;
        EXPECT_EQ(id, media::kModePiconTable);
        return modeTable;
    };
    media::PiconList list;
    std::vector<int> shown;
    const UINT_PTR timer = SetTimer(main, 1, 4000, nullptr);
    for (int tick = 0; tick < 8; ++tick) {
        advance(4000);
        MSG msg;
        // The filter takes only timer messages of the main window. Each advance of 4000 equals the
        // timer's period and yields one message, which the size check of 8 confirms.
        while (PeekMessage(&msg, main, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            const bool moved = tick >= 4;
            const PiconRecord* r = media::StepContextPicons(list, 2000, media::kModePiconTable, nullptr,
                                                            moved ? Deg(60) : 0, moved ? Deg(100) : 0, table);
            // A null entry is recorded as 0, which no record uses as its mode, so the last loop
            // can detect it.
            shown.push_back(r ? r->modeId : 0);
        }
    }
    KillTimer(main, timer);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ((std::vector<int>(shown.begin(), shown.begin() + 4)), (std::vector<int>{11, 12, 13, 10}));
    EXPECT_EQ(shown[4], 13); // the second entry of the list near (60, 100)
    for (int m : shown)
        EXPECT_NE(m, 0);
}

// Picture frames of palette index 16 (frame 0) and 32 (frame 1), masks opaque and half.
TEST_F(PiconPanelTest, FramesBlendThroughTheirMasksAndClicksShowTheSecond) {
    const std::string pictures = writeMovie("exhib.avi", 4, 160, 84, 15);
    // Even frames get an opaque mask and odd ones a half mask, so the first picture of a pair
    // replaces the panel and the second mixes with it.
    const std::string masks =
        writeMovie("exhbmask.avi", 4, 160, 84, 15, [](int f) { return static_cast<BYTE>(f % 2 ? 128 : 255); });
    media::PiconFrames frames(pictures, masks);
    ASSERT_EQ(frames.pictureCount(), 4);
    HBITMAP back = imgtest::FilledBitmap(640, 480, RGB(0, 0, 0));
    HBITMAP under = imgtest::FilledBitmap(160, 84, RGB(100, 100, 100));
    media::PiconSurface surface{main, back, under, moviePalette()};
    // The record's frame 2 is the first of its pair and frame 3 the second. The picon covers x 450
    // to 609 and y 260 to 343, so the pixel checks below take both corners and one point just
    // outside.
    media::Picon picon(Record(2502, 0, 0, 2), &frames, surface, 450, 260, 160, 84);
    EXPECT_EQ(picon.id(), 2502);
    ASSERT_EQ(picon.Build(0, 0), 1);
    // Frame 2 holds index 48: opaque, it shows as RGB(0, 48, 48).
    EXPECT_EQ(imgtest::BitmapPixel(back, 450, 260), RGB(0, 48, 48));
    EXPECT_EQ(imgtest::BitmapPixel(back, 609, 343), RGB(0, 48, 48));
    EXPECT_EQ(imgtest::BitmapPixel(back, 449, 260), RGB(0, 0, 0));
    EXPECT_EQ(picon.handleClick({10, 10}), 0);
    EXPECT_EQ(picon.handleClick({455, 265}), 1);
    EXPECT_EQ(picon.shownFrame(), 1);
    // Frame 3 (index 64) through mask 128 over grey 100.
    const int mixed = (64 * 128 + 100 * 127) >> 8;
    const COLORREF got = imgtest::BitmapPixel(back, 500, 300);
    EXPECT_NEAR(GetGValue(got), mixed, 1);
    EXPECT_NEAR(GetRValue(got), (100 * 127) >> 8, 1);
    EXPECT_EQ(picon.handleClick({455, 265}), 0); // already on its second frame
    // Erasing copies the under bitmap back, hence the grey 100 instead of the black the back began
    // with. An erased picon no longer answers clicks, and a null picon is accepted.
    media::Picon::Erase(&picon);
    EXPECT_EQ(picon.shown(), 0);
    EXPECT_EQ(imgtest::BitmapPixel(back, 500, 300), RGB(100, 100, 100));
    EXPECT_EQ(picon.handleClick({455, 265}), 0);
    media::Picon::Erase(nullptr);
    DeleteObject(back);
    DeleteObject(under);
}

TEST_F(PiconPanelTest, MissingMoviesLeaveAFamilyWithoutFramesAndAPiconThatReports) {
    media::PiconFrames frames(path("nothing.avi"), path("nomask.avi"));
    EXPECT_EQ(frames.pictureCount(), 0);
    EXPECT_EQ(frames.getPicture(0), nullptr);
    HBITMAP back = imgtest::FilledBitmap(640, 480, RGB(0, 0, 0));
    // One bitmap can serve as both back and under here, because the blend fails without frames.
    media::Picon picon(Record(2502, 0, 0, 2), &frames, {main, back, back, moviePalette()}, 450, 260, 160, 84);
    EXPECT_EQ(picon.Build(1, 0), 0);
    bool reported = false;
    // Looks through all the boxes, so the check doesn't depend on how many other reports came or
    // in which order.
    for (const std::string& t : BoxTexts())
        reported |= t.find("Picon::Build failed. Blend() failed.") != std::string::npos;
    EXPECT_TRUE(reported);
    DeleteObject(back);
}

} // namespace
