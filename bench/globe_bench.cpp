// Globe projection, cell search and label placement.
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/LabelPlacement.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/tests/TestDescriptions.h"
#include "globe/tests/TestPlaces.h"
#include "platform/gdi.h"

#include <benchmark/benchmark.h>

namespace {

// A description of the main globe's size: levels 0-3 whole-world, levels 4-8 with 74,
// 74, 111, 63 and 63 partial rectangles of 4 x 4 cells, 389 rectangles in all.
GlobeDescription FullSizeDescription() {
    GlobeDescription d = testdata::MainDescription();
    // Dropping the last rectangle leaves the four whole-world ones; the loops below add 385 more.
    d.rects.pop_back();
    d.zoomLevelCount = 9;
    for (int level = 0; level < 9; ++level) {
        d.zoomTable[level] = testdata::ZoomWord(level);
    }
    const int perLevel[] = {74, 74, 111, 63, 63};
    // Frame numbers continue after four levels of 144 frames, at 576. Each rectangle then takes
    // 16, one for each of its 4 x 4 cells, so no two added rectangles share frames.
    std::int32_t frame = 4 * 144;
    for (int k = 0; k < 5; ++k) {
        const int level = 4 + k;
        const double step = level < 6 ? 11.25 : 5.625;
        for (int i = 0; i < perLevel[k]; ++i) {
            GridRect r;
            r.rows = r.cols = 4;
            // Ten rectangles step down from 80 to -64 degrees, then the next ten start 30 degrees
            // further east, with a stagger of 0, 7 or 14 degrees. For i = 25 this gives latitude 0
            // and longitude -180 + 60 + 7 = -113.
            r.latOrigin = DegreesToAngle(80 - (i % 10) * 16.0);
            r.longOrigin = DegreesToAngle(-180 + (i / 10) * 30.0 + (i % 3) * 7.0);
            // Four cells have three gaps between them, so the extent is 33.75 degrees on levels 4
            // and 5 and 16.875 on the finer ones.
            r.latExtent = r.longExtent = static_cast<std::uint32_t>(DegreesToAngle(3 * step));
            r.north = r.south = r.east = r.west = 0;
            r.zoomOut = 3;
            r.frameOffset = frame;
            r.zoomLevel = level;
            frame += 16;
            d.rects.push_back(r);
        }
    }
    return d;
}

void BM_PixelToLatLong(benchmark::State& state) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, DegreesToAngle(40), DegreesToAngle(-20), 2);
    // The camera is brought up to date once before the loop, since the conversions are timed for a
    // fixed view.
    UpdateGlobeCamera(g.get());
    int x = 44, y = 108;
    for (auto _ : state) {
        BinaryAngle lat, lon;
        benchmark::DoNotOptimize(GlobePixelToLatLong(g.get(), x, y, &lat, &lon));
        benchmark::DoNotOptimize(lat);
        // x runs through 46 values and y through 105. These have no common factor, so 4,830
        // different points are converted before the sequence repeats.
        x = x < 355 ? x + 7 : 44;
        y = y < 419 ? y + 3 : 108;
    }
}
BENCHMARK(BM_PixelToLatLong);

void BM_LatLongToPixel(benchmark::State& state) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, DegreesToAngle(40), DegreesToAngle(-20), 2);
    UpdateGlobeCamera(g.get());
    BinaryAngle lat = DegreesToAngle(-10), lon = DegreesToAngle(-60);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlobeLatLongToPixel(g.get(), lat, lon));
        // The point moves after each conversion, so the timing doesn't rest on a single position.
        lat = AngleAdd(lat, 0x00A00000);
        lon = AngleAdd(lon, 0x01300000);
        ClampLatitude(lat);
    }
}
BENCHMARK(BM_LatLongToPixel);

// The search over every rectangle of a level: level 0 has one, level 6 has 111.
void BM_NearestCellSearch(benchmark::State& state) {
    auto g = testdata::MakeGlobe(FullSizeDescription(), 2000, 0, 0, static_cast<std::int32_t>(state.range(0)));
    BinaryAngle lat = DegreesToAngle(12), lon = DegreesToAngle(-30);
    for (auto _ : state) {
        // The search leaves its result in the globe record, which is why frameIndex is read back
        // afterwards.
        FindNearestGlobeCell(g.get(), lat, lon);
        benchmark::DoNotOptimize(g->frameIndex);
        lon = AngleAdd(lon, 0x02000000);
    }
}
BENCHMARK(BM_NearestCellSearch)->Arg(0)->Arg(6);

// 800 cities over the visible hemisphere, with one-letter names so that 80 labels fit.
void PutManyCities() {
    std::vector<testdata::City> cities;
    for (int i = 0; i < 800; ++i) {
        // 37 and 91 share no factor with 800, so every latitude step and every longitude step is
        // used exactly once while the cities stay scattered. City 1 lies at latitude -72.6 and
        // longitude -69.525.
        const double lat = -80 + 160.0 * ((i * 37) % 800) / 800.0;
        const double lon = -90 + 180.0 * ((i * 91) % 800) / 800.0;
        cities.push_back({std::string(1, static_cast<char>('a' + i % 26)), lat, lon,
                          static_cast<std::uint32_t>(5000 + (i * 7919) % 100000)});
    }
    testdata::PutKind(kPlaceCities, cities, 32);
    FreePlaceNameTables();
}

// A whole rebuild of the labels: clear, focus label, 80 labels queued and placed.
void BM_Queue80Labels(benchmark::State& state) {
    PutManyCities();
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 1);
    LabelPlotContext context;
    context.globe = g.get();
    SetMaxQueuedLabels(kDefaultLabelBudget);
    PlaceLabelQueue* queue = CreatePlaceLabelQueue();
    HDC dc = CreateCompatibleDC(nullptr); // text measured in the label-sized stock font
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    int placed = 0;
    for (auto _ : state) {
        // Without this, each pass would start with the previous pass's labels still queued.
        ClearPlaceLabelQueue(queue);
        SetFocusPlaceLabel(queue, dc, "Atlantis", 200, 264, nullptr, 0, 0, g->globeRect);
        plotPlaceLabels(queue, dc, kFeatureCities, context);
        placed = queue->count;
    }
    // Holds the count from the last pass, not a sum over passes, so it shows how many labels the
    // timing stands for.
    state.counters["labels"] = placed;
    // The stock font is only deselected; it belongs to the system and needs no deletion.
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    FreePlaceLabelQueue(queue);
}
BENCHMARK(BM_Queue80Labels);

} // namespace
