// Mini icons cut from a strip by the icon-id table, the place kinds' icons, and the
// map-pin icon numbers.
#include "globe/minicons/minicons.h"
#include "globe/geometry/MainWindowServices.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "mappins/table/MapPinTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Writes the byte order the id tables are read in: 300 = 0x012C becomes 2C 01.
Bytes Int16s(const std::vector<int>& ids) {
    Bytes b;
    for (int id : ids) {
        b.push_back(static_cast<BYTE>(id));
        b.push_back(static_cast<BYTE>(id >> 8));
    }
    return b;
}

// Both ends are included, so 128 to 130 adds three ids.
void Run(std::vector<int>& ids, int first, int last) {
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
}

// The program's table: cell i holds icon id ids[i].
std::vector<int> IconIds() {
    // The order of the runs fixes the cells. The first five hold 3 + 1 + 4 + 26 + 25 = 59 ids, so
    // 1001 falls in cell 59; the last run starts at cell 429 and ends with 345 in cell 449.
    std::vector<int> ids;
    Run(ids, 128, 130);
    Run(ids, 132, 132);
    Run(ids, 150, 153);
    Run(ids, 196, 221);
    Run(ids, 300, 324);
    Run(ids, 1001, 1099);
    Run(ids, 1101, 1124);
    Run(ids, 1126, 1243);
    Run(ids, 1245, 1308);
    Run(ids, 1320, 1370);
    Run(ids, 1373, 1375);
    Run(ids, 1378, 1387);
    Run(ids, 2304, 2304);
    Run(ids, 325, 345);
    return ids;
}

std::vector<int> PinIconIds() {
    std::vector<int> ids;
    // Here the position is the pin number: 300 to 313 take 0 to 13, 196 to 221 take 14 to 39, and
    // 325 to 345 take 40 to 60.
    Run(ids, 300, 313);
    Run(ids, 196, 221);
    Run(ids, 325, 345);
    return ids;
}

// The icons load only while a main window exists; this one stands in for it.
struct StandInMainWindow : MainWindowServices {
    StandInMainWindow() { theMainWindow = this; }
    ~StandInMainWindow() override { theMainWindow = nullptr; }
    // LoadMiniIcons only checks that the window pointer is set, so these overrides need do nothing
    // useful.
    AviFrameCursor* getModeSpecificAVIFrame(AviFrameCursor* cursor, std::int32_t) override { return cursor; }
    void updateGlobeFeatureList(HDC, GlobeRecord*, int) override {}
    void drawGlobe(HDC) override {}
    void drawGlobeWithoutLabels(HDC) override {}
    void updateSlaveGlobe(GlobeRecord*, HDC) override {}
    void updatePiconNavButtons() override {}
    HDC getGlobeDC() override { return nullptr; }
    void releaseGlobeDC(HDC) override {}
    void drawDistanceMeasure(int) override {}
};

class MiniIconsTest : public ImagingFixture {
protected:
    // As a fixture member it exists before SetUp and until after TearDown, so the global pointer
    // is set throughout each test.
    StandInMainWindow mainWindow;
    static void SetUpTestSuite() {
        // A mistyped run would shift the cells after it; the counts catch that before any test
        // compares cells.
        ASSERT_EQ(IconIds().size(), 450u);
        ASSERT_EQ(PinIconIds().size(), 61u);
        platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(kMiniIconIdsResource), Int16s(IconIds()));
        platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(kMapPinIconIdsResource), Int16s(PinIconIds()));
    }
    void SetUp() override {
        ImagingFixture::SetUp();
        // LoadMiniIcons checks for the application palette, so it has to exist before a test loads
        // the icons.
        LoadPalette();
        // A 400 x 288 strip whose cell i is filled with RGB(i & 0xFF, i >> 8, 100).
        HDIB strip = NewDib(24, 400, 288);
        {
            DibLock p(strip);
            LinePtrs rows = GetLinePtrs(p.get());
            for (int y = 0; y < 288; ++y)
                for (int x = 0; x < 400; ++x) {
                    // The same layout as in GetMiniIcon, reversed: pixel (150, 40) lies in 2 * 25
                    // + 9 = cell 59.
                    const int cell = (y / 16) * 25 + x / 16;
                    // A cell number above 255 needs two channels: 449 = 0x1C1 gives red 0xC1 and
                    // green 1. The blue is the same in every cell.
                    SetDIBPixel(p.get(), rows, x, y, ((cell & 0xFF) << 16) | ((cell >> 8) << 8) | 100);
                }
            FreeLinePtrs(rows);
        }
        ASSERT_EQ(DibToFile(TempPath("minicons.bmp").c_str(), strip), 1);
        GlobalFree(strip);
    }
    void TearDown() override {
        // The strip, the pin table and the map pins are global; freeing them here makes the next
        // test start with nothing loaded.
        FreeMiniIcons();
        FreeMapPinIcons();
        RemoveAllMapPins();
        ImagingFixture::TearDown();
    }
    // The cell an icon bitmap was cut from; -1 for none.
    static int CellOf(HBITMAP icon) {
        if (!icon)
            return -1;
        BITMAP bm{};
        GetObject(icon, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 16);
        EXPECT_EQ(bm.bmHeight, 16);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, icon);
        // Opposite corners are compared because a cut shifted across a cell border would take in
        // two colours.
        const COLORREF first = GetPixel(dc, 0, 0), last = GetPixel(dc, 15, 15);
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteDC(dc);
        // The helper takes over the icon, so callers pass a fresh bitmap and must not use it
        // afterwards.
        DeleteObject(icon);
        EXPECT_EQ(first, last);
        // Joins red as the low byte and green as the high byte: 193 + 256 = 449.
        return GetRValue(first) | (GetGValue(first) << 8);
    }
};

TEST_F(MiniIconsTest, IconsAreCutFromTheirCells) {
    EXPECT_EQ(GetMiniIcon(128), nullptr); // not loaded yet
    EXPECT_TRUE(Reports().empty());
    LoadMiniIcons();
    EXPECT_EQ(CellOf(GetMiniIcon(128)), 0);
    EXPECT_EQ(CellOf(GetMiniIcon(1001)), 59); // at (144, 32)
    EXPECT_EQ(CellOf(GetMiniIcon(345)), 449);
    // 999 is in none of the runs; an unknown id gives null without a report, as the check at the
    // end confirms.
    EXPECT_EQ(GetMiniIcon(999), nullptr);
    EXPECT_EQ(CellOf(GetCountryMiniIcon(329)), CellOf(GetCountryMiniIcon(80)));
    // Country 329 resolves to 80 and so to icon 1000 + 80.
    EXPECT_EQ(CellOf(GetPlaceIcon(kPlaceCountries, 329)), CellOf(GetMiniIcon(1080)));
    EXPECT_EQ(CellOf(GetPlaceIcon(kPlaceMountains, 1)), CellOf(GetMiniIcon(303)));
    EXPECT_EQ(CellOf(GetPlaceIcon(kPlaceSeasAndLakes, 1)), CellOf(GetMiniIcon(313)));
    EXPECT_EQ(CellOf(GetPlaceIcon(kPlaceVolcanoes, 1)), CellOf(GetMiniIcon(306)));
    EXPECT_EQ(CellOf(GetPlaceIcon(40, 152)), CellOf(GetMiniIcon(152)));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MiniIconsTest, MapPinsShowTheirChosenIcon) {
    LoadMiniIcons();
    LoadMapPinIcons();
    const int pin = AddMapPin(0, 0, "home", 2, kNullPinFileName, kNullPinFileName, nullptr);
    ASSERT_NE(pin, 0);
    EXPECT_EQ(CellOf(GetPlaceIcon(kPlaceMapPins, pin)), CellOf(GetMiniIcon(MapPinIconID(2))));
    // Only one pin was added, so this id belongs to none.
    EXPECT_EQ(GetPlaceIcon(kPlaceMapPins, pin + 100), nullptr);
}

TEST_F(MiniIconsTest, MapPinIconNumbersAndIconIds) {
    EXPECT_EQ(MapPinIconToIconID(820), 1002); // country icons need no table
    EXPECT_EQ(IconIDToMapPinIcon(1002), 820);
    // Number 0 lies outside the country range and needs the table, so the fallback 308 comes back
    // with a report.
    EXPECT_EQ(MapPinIconToIconID(0), 308); // the table is not loaded
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Map pin icon resource not loaded."));

    LoadMapPinIcons();
    // Empties the log, so that the checks below count only what happens with the table loaded.
    platform::ClearMessageBoxLog();
    EXPECT_EQ(MapPinIconToIconID(0), 300);
    EXPECT_EQ(IconIDToMapPinIcon(300), 0);
    // The first run fills numbers 0 to 13, so 14 is the first id of the second run.
    EXPECT_EQ(MapPinIconToIconID(14), 196);
    EXPECT_EQ(IconIDToMapPinIcon(345), 60);
    EXPECT_TRUE(Reports().empty());
    // One past the last of the 61 entries.
    EXPECT_EQ(MapPinIconToIconID(61), 308);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Unknown map pin icon ID"));
    EXPECT_EQ(Boxes().back().caption, "Error");
    EXPECT_EQ(IconIDToMapPinIcon(999), 8);
    EXPECT_THAT(Reports().back(), HasSubstr("Unknown icon id 999 passed to IconIDToMapPinIcon."));
}

TEST_F(MiniIconsTest, CitiesShowTheirSizeSymbol) {
    std::vector<BYTE> records;
    // The records become cities 1 to 4 in this order; 7 is a size class that does not exist.
    for (std::uint16_t iconType : {0, 1, 2, 7}) {
        PlaceRecord r;
        r.extra = iconType;
        AppendPlaceRecord(records, r);
    }
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(PlaceResourcesOfKind(kPlaceCities).records), records);
    const struct {
        int city;
        // The report counts are running totals, so the order of the cases matters: city 4 adds the
        // first report and the unknown city 99 the second.
        int icon;
        std::size_t reports;
    } cases[] = {{1, 300, 0}, {2, 301, 0}, {3, 302, 0}, {4, 302, 1}, {99, 302, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        EXPECT_EQ(GetCityIcon(nullptr, c.city), c.icon);
        EXPECT_EQ(Reports().size(), c.reports);
    }
    EXPECT_THAT(Reports()[0], HasSubstr("iconType - case CITIES - passed an invalid mapPinField."));
    EXPECT_THAT(Reports()[1], HasSubstr("GetCityIcon - getPlaceRecordFromPlaceID returned NULL."));
    // GetCityIcon needs only the records; the strip is loaded here because the next check compares
    // bitmaps.
    LoadMiniIcons();
    EXPECT_EQ(CellOf(GetPlaceIcon(kPlaceCities, 2)), CellOf(GetMiniIcon(301)));
}

TEST_F(MiniIconsTest, AMissingStripIsReportedByName) {
    // SetUp has just written the strip, so the test removes it before loading.
    std::remove(TempPath("minicons.bmp").c_str());
    LoadMiniIcons();
    ASSERT_FALSE(Reports().empty());
    EXPECT_THAT(Reports()[0], HasSubstr("minicons.bmp"));
    // With no file the load returns before making a strip, so even an id from the table gives
    // null.
    EXPECT_EQ(GetMiniIcon(128), nullptr);
}

} // namespace
