/*
 * Recolours globe frames in place by the country under each pixel, and outlines chosen countries
 * on them. DrawCountryColouredFrame fills the colour tables, fetches the click-map frame of the
 * same index, and pushes both pictures through a lookup table or a 24-bit mix. The highlight
 * functions instead fetch the click map and globe frame for the window's current position, trace
 * the border of the wanted ids, and turn the traced box into a label point. The two colourings
 * share CountryColourIndex, and colourTablesMode records which of them filled it last.
 */
#include "globe/colouring/CountryFrames.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "globe/GlobeErrors.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceGroups.h"
#include "imaging/AppPalette.h"
#include "imaging/AviFrames.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/RegionTracers.h"
#include "platform/kernel.h"
#include "platform/vfw.h"
#include "stats/StatServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

std::uint8_t CountryColourIndex[256] = {};
ColourTable CountryColourRGB = {};
ColourTable StatRampRGB = {};
// The lower 256 entries are rewritten on each successful draw; the upper 256 are filled once, from
// the first 8-bit globe frame.
std::uint8_t CountryColourMap[512] = {};
// Both colourings write CountryColourIndex, so this must change together with the tables: a stale
// value would make the next draw skip a reload it needs.
int colourTablesMode = 0;

namespace {

constexpr int kFrameSize = 312;
// HighlightSmallTerritory traces this one click value whatever territory id it is given, so only
// the territory's box tells one from another.
constexpr int kSmallIslandClick = 100;

// The handles are obtained in the order file, stream, decoder. The opened flag is set only after
// all three exist, so a half-finished open never counts as open.
struct CountryMovie {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PGETFRAME decoder = nullptr;
    AviFrameCursor cursor{};
    bool opened = false;
    bool screen8 = false;
};
CountryMovie gMovie;
// Stays set when the movie is closed, so the relief half of CountryColourMap is built once per
// run.
bool gReliefMapped = false;

// Gives 0 when no palette table is loaded, so callers need no check of their own.
BYTE PaletteIndexOf(BYTE r, BYTE g, BYTE b) {
    const BYTE* table = LoadedPalTable();
    return table ? table[PalTableIndex(r, g, b)] : 0;
}

// Fills only the table the screen depth needs: palette indices for 8-bit screens, RGB colours for
// the others. The mode is set only on success, so after a failure the next political draw tries
// the file again.
bool LoadPoliticalColours(bool screen8) {
    const std::string path = imaging::DataFileName("POLICLUT.STS");
    std::FILE* f = platform::WinFopen(path.c_str(), "rb");
    if (!f) {
        GlobeError(false, "Political map CLUT not available");
        return false;
    }
    std::vector<std::uint8_t> bytes(kPoliticalClutMinimumSize);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Cut to what was really read, so that ReadPoliticalClut judges the true length and not the
    // zero padding.
    bytes.resize(got);
    ColourTable colours{};
    std::string problem;
    if (!ReadPoliticalClut(bytes, colours, problem)) {
        GlobeError(false, "%s", problem.c_str());
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        if (screen8)
            CountryColourIndex[i] =
                i == 0 ? 0 : PaletteIndexOf(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
        else
            CountryColourRGB[static_cast<std::size_t>(i)] = colours[static_cast<std::size_t>(i)];
    }
    colourTablesMode = kPoliticalColourTables;
    return true;
}

// Row table of a frame cursor in memory order (index 0 the bottom row).
BYTE** Rows(AviFrameCursor* c) { return c && c->frame ? c->rows : nullptr; }

} // namespace

// Does nothing when already open. A failure leaves everything closed, so the next draw simply
// tries again.
void OpenCountryFrames() {
    if (gMovie.opened)
        return;
    const std::string path = imaging::DataFileName("gcountry.avi");
    if (AVIFileOpen(&gMovie.file, path.c_str(), OF_READ, nullptr) != 0) {
        // CloseCountryFrames releases whatever is not null, so a failed open must not leave a
        // value here.
        gMovie.file = nullptr;
        Error(errReadFile, 0, path.c_str());
        return;
    }
    if (AVIFileGetStream(gMovie.file, &gMovie.stream, streamtypeVIDEO, 0) != 0) {
        GlobeError(false, "Stream constructor failed - (%s)", path.c_str());
        CloseCountryFrames();
        return;
    }
    // The click map must match the globe frames pixel for pixel.
    AVISTREAMINFO info{};
    AVIStreamInfo(gMovie.stream, &info, sizeof info);
    if (info.rcFrame.right - info.rcFrame.left != kFrameSize || info.rcFrame.bottom - info.rcFrame.top != kFrameSize) {
        GlobeError(false, "AVIStreamOpenFrame failed on %s", path.c_str());
        CloseCountryFrames();
        return;
    }
    gMovie.decoder = QOR_AVIStreamOpenFrame(gMovie.stream, 8);
    if (!gMovie.decoder) {
        GlobeError(false, "AVIStreamOpenFrame failed on %s", path.c_str());
        CloseCountryFrames();
        return;
    }
    initAVIFrameCursor(&gMovie.cursor, gMovie.decoder, gMovie.stream);
    gMovie.opened = true;
    gMovie.screen8 = imaging::ScreenBitsPerPixel() == 8;
}

// Releases decoder, stream and file in the reverse order of opening, each only if it was obtained.
// OpenCountryFrames can therefore call this at any stage of a failed open, and a second call does
// no harm. The colour tables are kept.
void CloseCountryFrames() {
    releaseAVIFrameCursorRows(&gMovie.cursor);
    gMovie.cursor = AviFrameCursor{};
    if (gMovie.decoder)
        AVIStreamGetFrameClose(gMovie.decoder);
    if (gMovie.stream)
        AVIStreamRelease(gMovie.stream);
    if (gMovie.file)
        AVIFileRelease(gMovie.file);
    gMovie = CountryMovie{};
    gStatListRefillPending = 0;
}

bool CountryFramesOpen() { return gMovie.opened; }

// Entries 0 and 1 are reserved, 1 being the no-data colour, so the ramp itself runs from 2 to 255.
// Returns at once while the statistics tables are still in place; loading the political colours
// changes the mode and so forces a rebuild here.
void BuildStatisticsRamp() {
    if (colourTablesMode == kStatisticsColourTables)
        return;
    StatRampRGB = BuildStatisticsRampColours();
    CountryColourIndex[0] = 0;
    CountryColourIndex[1] = kStatNoDataPaletteIndex;
    for (int i = 2; i < 256; ++i) {
        const RGBQUAD& c = StatRampRGB[static_cast<std::size_t>(i)];
        CountryColourIndex[i] = PaletteIndexOf(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    colourTablesMode = kStatisticsColourTables;
}

// Works on the caller's frame and returns the same cursor, or null when the tables, the lookup or
// the click map cannot be had. The steps that can fail come before any recolouring of the pixels,
// but an 8-bit frame may by then have had its colour table replaced.
AviFrameCursor* DrawCountryColouredFrame(AviFrameCursor* globe, std::int32_t n, int tables) {
    if (!globe || !globe->frame || !globe->rows) {
        GlobeError(true, "No frame in political/stats mode data!");
        return nullptr;
    }
    BITMAPINFOHEADER* frame = globe->frame;
    const int height = std::min<int>(frame->biHeight, kFrameSize);
    if ((n == 0 || n == 1) && frame->biWidth >= kFrameSize && frame->biBitCount == 8) {
        // The first two frames carry a stray column at the right edge of their lower rows.
        for (int i = 232; i < height; ++i)
            globe->rows[i][311] = 0;
    }
    if (frame->biBitCount == 8) {
        // Must run before the colour table is overwritten below: it needs the frame's own relief
        // colours to find their nearest places in the palette. Afterwards it would only map the
        // application palette onto itself.
        if (!gReliefMapped) {
            const RGBQUAD* colours = DibColours(frame);
            for (int i = 0; i < 256; ++i)
                CountryColourMap[256 + i] = PaletteIndexOf(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue);
            gReliefMapped = true;
        }
        // The remapped pixels are application palette indices, so the frame's colour table has to
        // hold that same palette for them to show the right colours.
        if (const PALETTEENTRY* palette = AppPaletteEntries()) {
            RGBQUAD* colours = DibColours(frame);
            for (int i = 0; i < 256; ++i)
                colours[i] = {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
        }
    }
    const bool screen8 = imaging::ScreenBitsPerPixel() == 8;
    const std::uint8_t* lookup = nullptr;
    // For statistics the lookup is fetched before the movie is opened, so without one nothing more
    // is done. Any other value of tables means the political colours, read from disk only if they
    // are not the ones in place.
    if (tables == kStatisticsColourTables) {
        lookup = GetShadedStatLookupTable();
        if (!lookup)
            return nullptr;
    } else if (colourTablesMode != kPoliticalColourTables && !LoadPoliticalColours(screen8)) {
        return nullptr;
    }
    OpenCountryFrames();
    if (!gMovie.opened)
        return nullptr;
    getAVIFrame(&gMovie.cursor, n);
    if (!gMovie.cursor.frame || !gMovie.cursor.rows) {
        GlobeError(true, "No frame in political/stats mode data!");
        return nullptr;
    }
    if (tables == kStatisticsColourTables) {
        // Has to come before the loop, since a political draw may have left its own indices in
        // CountryColourIndex. The loop then goes in two steps, click value to ramp position to
        // palette index: if lookup[37] is 120, CountryColourMap[37] becomes
        // CountryColourIndex[120].
        BuildStatisticsRamp();
        for (int v = 0; v < 256; ++v)
            CountryColourMap[v] = CountryColourIndex[lookup[v]];
        // Set after the loop so that these two values keep their fixed colours whatever the lookup
        // holds for them.
        CountryColourMap[0] = 0;
        CountryColourMap[kSeaClickValue] = kStatSeaPaletteIndex;
    } else {
        std::memcpy(CountryColourMap, CountryColourIndex, 256);
    }
    // The area common to both pictures, at most 312 by 312, so that neither row table is read past
    // its end.
    const int rows = std::min({height, static_cast<int>(gMovie.cursor.frame->biHeight), kFrameSize});
    const int width =
        std::min({static_cast<int>(frame->biWidth), static_cast<int>(gMovie.cursor.frame->biWidth), kFrameSize});
    // The remap needs an 8-bit frame on an 8-bit screen, as it writes palette indices; a 24-bit
    // frame is mixed on any screen. Other combinations keep their pixels but are still returned.
    if (screen8 && frame->biBitCount == 8)
        RemapRowsCheckerboard(gMovie.cursor.rows, globe->rows, CountryColourMap, width, rows);
    else if (frame->biBitCount == 24)
        ColourMixHQInto(globe, &gMovie.cursor);
    // Called because the cursor's pixels are no longer those the movie gave.
    invalidateAVIFrame(globe);
    return globe;
}

// Needs a 24-bit globe frame and rows in both cursors. Otherwise it reports the error and returns
// the globe cursor unmixed, so the return value does not show a failure.
AviFrameCursor* ColourMixHQInto(AviFrameCursor* globe, AviFrameCursor* countries) {
    BYTE** g = Rows(globe);
    BYTE** c = Rows(countries);
    if (!g || !c || globe->frame->biBitCount != 24) {
        GlobeError(true, "ColourMixHQInto() couldn't get scratch mem.");
        return globe;
    }
    const int width = std::min<int>(globe->frame->biWidth, countries->frame->biWidth);
    const int height = std::min<int>(globe->frame->biHeight, countries->frame->biHeight);
    ColourMixHQRows(g, c, CountryColourRGB, width, height);
    return globe;
}

void FillDibRows(BITMAPINFOHEADER* dib, int x, int row, int width, int count) {
    if (!dib)
        return;
    // This row table belongs to the function, so every path after this check must reach
    // FreeLinePtrs.
    LinePtrs rows = GetLinePtrs(dib);
    if (!rows)
        return;
    const int w = dib->biWidth, h = std::abs(dib->biHeight);
    const int bytes = dib->biBitCount / 8;
    for (int r = std::max(row, 0); r < std::min(row + count, h); ++r) {
        // Clips the block to the picture. In a DIB 312 wide, x = -10 with width 30 gives from = 0
        // and to = 20, so 20 pixels are filled; a block wholly outside gives to <= from and is
        // skipped.
        const int from = std::clamp(x, 0, w), to = std::clamp(x + width, 0, w);
        if (to <= from)
            continue;
        // One byte is one pixel here, so the fill is a palette index, and it follows whichever
        // colouring last filled CountryColourIndex. In deeper DIBs the same byte goes into each
        // channel, which gives a grey.
        if (dib->biBitCount == 8)
            std::memset(rows[r] + from, CountryColourIndex[1], static_cast<std::size_t>(to - from));
        else
            std::memset(rows[r] + from * bytes, kBlankFillByte, static_cast<std::size_t>((to - from) * bytes));
    }
    FreeLinePtrs(rows);
}

// ---- Highlights.

namespace {

bool Frame8(const AviFrameCursor* c) { return c->frame->biBitCount == 8; }

int HighlightColour(AviFrameCursor* frame) { return DibColourForIndex(frame->frame, 255); }

// The point counts rows from the top of the frame, while the box counts them from the bottom: p =
// (100, 50) gives min (100, 262) and max (101, 262). Only the drawn pixel is clamped to the frame;
// the box keeps the point's own position.
void MarkGlobePoint(AviFrameCursor* frame, POINT p, POINT* min, POINT* max) {
    min->x = p.x;
    min->y = kFrameSize - p.y;
    max->x = p.x + 1;
    max->y = kFrameSize - p.y;
    PutFramePixel(frame, std::clamp<int>(p.x, 0, kFrameSize - 1), std::clamp<int>(p.y, 0, kFrameSize - 1),
                  HighlightColour(frame));
}

// Widens the overall box by another.
void Widen(POINT* min, POINT* max, POINT a, POINT b) {
    // A negative right edge marks an empty box, the state each box starts in.
    if (b.x < 0)
        return;
    // An empty overall box, (312, 312) to (-1, -1), takes over the first real one exactly:
    // widening it by (40, 60) to (55, 70) gives just that box.
    min->x = std::min(min->x, a.x);
    min->y = std::min(min->y, a.y);
    max->x = std::max(max->x, b.x);
    max->y = std::max(max->y, b.y);
}

// Fetches the clean frames the highlight draws on: the click map and the globe frame.
bool PrepareHighlight(MainWindowServices* win, AviFrameCursor* clickMap) {
    if (!win || !win->frameCursor || !clickMap)
        return false;
    getAVIFrame(clickMap, GetClickMapFrame(win->currentFrame, win->clickMapGrid, gCurrentGlobe));
    win->getModeSpecificAVIFrame(win->frameCursor, win->currentFrame);
    // Checked after the fetches, since either can leave its cursor without a picture. The callers
    // then go on with an empty box.
    return clickMap->frame && clickMap->rows && win->frameCursor->frame && win->frameCursor->rows;
}

// The frame origin of the globe for the small-territory boxes, with the window
// rectangle moved to the frame's own square in the pixel-doubled view.
struct DoubledRect {
    // While this object lives in the doubled view, LatLongToPixel answers in frame pixels, so the
    // origin is (0, 0). In the normal view nothing is changed, and the globe's place in the window
    // has to be subtracted instead.
    DoubledRect(GlobeRecord* g, int pixelDoubled) : globe(g), active(pixelDoubled != 0 && g) {
        if (active) {
            saved = globe->globeRect;
            SetGlobeScreenRect(globe, RECT{0, 0, kFrameSize, kFrameSize});
        }
    }
    // Restoring here covers every return of the functions that use it; a rectangle left at 312 by
    // 312 would misplace all later window coordinates.
    ~DoubledRect() {
        if (active)
            SetGlobeScreenRect(globe, saved);
    }
    POINT origin() const { return active ? POINT{0, 0} : GlobeFrameOrigin(); }
    GlobeRecord* globe;
    bool active;
    RECT saved{};
};

} // namespace

// Returns the id, or -1 when the place is out of view. In that case min and max are left alone, so
// a caller that started with an empty box still sees max.x < 0.
int MarkPlacePoint(AviFrameCursor* globeFrame, HINSTANCE instance, int id, POINT* min, POINT* max, int pixelDoubled) {
    GlobeRecord* globe = gCurrentGlobe;
    if (!globe || !globeFrame)
        return -1;
    BinaryAngle lat = 0, lon = 0;
    getLatLongFromPlaceID(instance, id, kPlaceCountries, &lat, &lon);
    if (!IsLatLongVisible(globe, lat, lon))
        return -1;
    // Must be set up before LatLongToPixel, whose result depends on the globe's screen rectangle.
    DoubledRect rect(globe, pixelDoubled);
    const POINT w = LatLongToPixel(globe, lat, lon);
    const POINT o = rect.origin();
    MarkGlobePoint(globeFrame, {w.x - o.x, w.y - o.y}, min, max);
    return id;
}

// Outlines one territory inside its own small box, or marks a single point when the box is too
// small or holds no matching pixel. The scratch buffer is the caller's; both callers' kind of
// buffer is four bytes per click-map column plus four.
int HighlightSmallTerritory(AviFrameCursor* globeFrame, AviFrameCursor* clickMap, BYTE* scratch, HINSTANCE instance,
                            int id, POINT* min, POINT* max, int pixelDoubled) {
    GlobeRecord* globe = gCurrentGlobe;
    if (!globe || !globeFrame || !clickMap || !clickMap->rows)
        return -1;
    BinaryAngle lat = 0, lon = 0;
    getLatLongFromPlaceID(instance, id, kPlaceCountries, &lat, &lon);
    if (!IsLatLongVisible(globe, lat, lon))
        return -1;
    SmallIslandBox box{};
    getTPLIBox(instance, &lat, &lon, &box);
    int left, top, right, bottom;
    {
        // The block ends the temporary rectangle before MarkPlacePoint, which sets up its own.
        DoubledRect rect(globe, pixelDoubled);
        const POINT o = rect.origin();
        // The northern and western limits give the upper left corner, the southern and eastern
        // ones the lower right.
        const POINT a = LatLongToPixel(globe, box.latMax, box.longMin);
        const POINT b = LatLongToPixel(globe, box.latMin, box.longMax);
        left = std::clamp<int>(a.x - o.x, 0, kFrameSize - 1);
        top = std::clamp<int>(a.y - o.y, 0, kFrameSize - 1);
        right = std::clamp<int>(b.x - o.x, 0, kFrameSize - 1);
        bottom = std::clamp<int>(b.y - o.y, 0, kFrameSize - 1);
    }
    const int rows = bottom - top + 1, cols = right - left + 1;
    // Also catches corners that came out in the wrong order, where the counts are zero or
    // negative, so the vectors below always get a valid size.
    if (rows < 4 || cols < 4) {
        MarkPlacePoint(globeFrame, instance, id, min, max, pixelDoubled);
        return id;
    }
    const int bytesPerPixel = Frame8(globeFrame) ? 1 : 3;
    std::vector<BYTE*> idRows(static_cast<std::size_t>(rows)), dstRows(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        // With bottom = 200, r = 0 gives row 111, the box's lowest line. With top = 190 the last
        // one, r = 10, gives row 121, its highest.
        const int memoryRow = kFrameSize - 1 - bottom + r; // bottom row of the box first
        idRows[static_cast<std::size_t>(r)] = clickMap->rows[memoryRow] + left;
        dstRows[static_cast<std::size_t>(r)] = globeFrame->rows[memoryRow] + left * bytesPerPixel;
    }
    POINT a{kFrameSize, kFrameSize}, b{-1, -1};
    const BYTE colour = static_cast<BYTE>(Frame8(globeFrame) ? HighlightColour(globeFrame) : 255);
    // The tracer is given one less than the box's columns and rows: 11 for a box 12 wide. The test
    // above already keeps both at 3 or more.
    const auto w = static_cast<std::uint16_t>(std::max(cols - 1, 3));
    const auto h = static_cast<std::uint16_t>(std::max(rows - 1, 3));
    if (Frame8(globeFrame))
        TraceRegionBorder(kSmallIslandClick, w, h, scratch, idRows.data(), dstRows.data(), colour, &a, &b);
    else
        TraceRegionBorder24(kSmallIslandClick, w, h, scratch, idRows.data(), dstRows.data(), colour, &a, &b);
    if (b.x < 0) {
        MarkPlacePoint(globeFrame, instance, id, min, max, pixelDoubled);
        return id;
    }
    // The box's rows run up from its bottom edge: frame y (from the frame's bottom) is
    // the bottom edge's plus the box row.
    const int baseY = kFrameSize - 1 - bottom;
    // The tracer's box is relative to the small one, so it is moved back to the frame. With left =
    // 80 and bottom = 200, a traced corner (2, 3) becomes (82, 114).
    Widen(min, max, POINT{a.x + left, baseY + a.y}, POINT{b.x + left, baseY + b.y});
    return id;
}

// The highlight functions all end here, even when nothing was drawn, so a failed highlight also
// drops the selected label and the distance measure. Works without a window or a globe, using no
// doubling and an empty rectangle.
POINT LabelPointFromHighlight(MainWindowServices* win, POINT min, POINT max) {
    if (win && win->labelQueue)
        win->labelQueue->selectedID = 0;
    DeleteDistanceMeasure(win);
    const RECT rect = gCurrentGlobe ? gCurrentGlobe->globeRect : RECT{};
    return LabelPointFromBox(min, max, rect, win ? win->pixelDoubleShift : 0);
}

// The box (columns, and rows of the table from the bottom, as the tracers give) of the
// largest connected part of a region in an id raster; false when the region has no pixel.
// A country whose lands lie far apart, as one with a department across an ocean, is
// labelled beside its largest land, not in the sea half way between them.
namespace {
// Flood fills each part in turn with an explicit stack, as recursion could go as deep as the part
// has pixels. Only side neighbours join, so lands that touch at a corner are separate parts. The
// boxes are written only when a pixel is found.
bool LargestPartBox(BYTE id, int width, int height, BYTE* const* idRows, POINT* boxA, POINT* boxB) {
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width) * height);
    std::vector<POINT> stack;
    int best = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (idRows[y][x] != id || seen[static_cast<std::size_t>(y) * width + x])
                continue;
            POINT a{x, y}, b{x, y};
            int count = 0;
            seen[static_cast<std::size_t>(y) * width + x] = 1;
            stack.push_back(POINT{x, y});
            while (!stack.empty()) {
                const POINT p = stack.back();
                stack.pop_back();
                ++count;
                a = POINT{std::min(a.x, p.x), std::min(a.y, p.y)};
                b = POINT{std::max(b.x, p.x), std::max(b.y, p.y)};
                for (const POINT n :
                     {POINT{p.x - 1, p.y}, POINT{p.x + 1, p.y}, POINT{p.x, p.y - 1}, POINT{p.x, p.y + 1}}) {
                    if (n.x < 0 || n.y < 0 || n.x >= width || n.y >= height)
                        continue;
                    std::uint8_t& mark = seen[static_cast<std::size_t>(n.y) * width + n.x];
                    if (!mark && idRows[n.y][n.x] == id) {
                        // Marked when pushed, not when popped, so no pixel enters the stack twice
                        // or is counted twice.
                        mark = 1;
                        stack.push_back(n);
                    }
                }
            }
            // Parts of 40, 900 and 12 pixels leave the box of the 900. On a tie the part met
            // first, scanning up from the bottom row, stays.
            if (count > best) {
                best = count;
                *boxA = a;
                *boxB = b;
            }
        }
    return best > 0;
}
} // namespace

// The click value is cut to a byte for the tracers, so it must lie in 0 to 255; larger ids go
// through HighlightPlaceList.
POINT HighlightRegion(MainWindowServices* win, AviFrameCursor* clickMap, HINSTANCE instance, int clickValue) {
    POINT min{kFrameSize, kFrameSize}, max{-1, -1};
    if (!PrepareHighlight(win, clickMap))
        return LabelPointFromHighlight(win, min, max);
    AviFrameCursor* frame = win->frameCursor;
    std::vector<BYTE> scratch(static_cast<std::size_t>(4 * clickMap->frame->biWidth + 4));
    const auto w = static_cast<std::uint16_t>(std::min<int>(clickMap->frame->biWidth, frame->frame->biWidth));
    const auto h = static_cast<std::uint16_t>(std::min<int>(clickMap->frame->biHeight, frame->frame->biHeight));
    if (Frame8(frame))
        TraceRegionBorder(static_cast<BYTE>(clickValue), w, h, scratch.data(), clickMap->rows, frame->rows,
                          static_cast<BYTE>(HighlightColour(frame)), &min, &max);
    else
        TraceRegionBorder24(static_cast<BYTE>(clickValue), w, h, scratch.data(), clickMap->rows, frame->rows, 255, &min,
                            &max);
    // Nothing of the region is in the click map, so the place is marked by one pixel, if it is in
    // view at all.
    if (max.x < 0)
        MarkPlacePoint(frame, instance, clickValue, &min, &max, win->pixelDoubleViewRunning);
    if (max.x >= 0) {
        invalidateAVIFrame(frame);
        POINT a{}, b{};
        // Narrows only the label's box; the outline stays round every part. If just a point was
        // marked, no pixel matches and the point's box is kept.
        if (LargestPartBox(static_cast<BYTE>(clickValue), w, h, clickMap->rows, &a, &b)) {
            min = a;
            max = b;
        }
    }
    return LabelPointFromHighlight(win, min, max);
}

// Takes a list ended by 0. Ids 1 to 255 are click values traced together in one pass, ids from 256
// up are small territories traced one by one, and negative ids are skipped. The label point comes
// from the box round everything drawn.
POINT HighlightPlaceList(MainWindowServices* win, AviFrameCursor* clickMap, HINSTANCE instance,
                         const std::int16_t* ids) {
    POINT min{kFrameSize, kFrameSize}, max{-1, -1};
    if (!ids || !PrepareHighlight(win, clickMap))
        return LabelPointFromHighlight(win, min, max);
    std::vector<BYTE> regions;
    std::vector<int> territories;
    for (const std::int16_t* p = ids; *p != 0; ++p) {
        if (*p > 0 && *p < 256) {
            // Regions beyond 318 and territories beyond 62 are dropped without a report.
            if (regions.size() < 318)
                regions.push_back(static_cast<BYTE>(*p));
        } else if (*p >= 256 && territories.size() < 62) {
            territories.push_back(*p);
        }
    }
    // The closing 0 ends the list for the tracers, and is why the test below asks for more than
    // one entry.
    regions.push_back(0);
    AviFrameCursor* frame = win->frameCursor;
    std::vector<BYTE> scratch(static_cast<std::size_t>(4 * clickMap->frame->biWidth + 4));
    bool drawn = false;
    if (regions.size() > 1) {
        const auto w = static_cast<std::uint16_t>(std::min<int>(clickMap->frame->biWidth, frame->frame->biWidth));
        const auto h = static_cast<std::uint16_t>(std::min<int>(clickMap->frame->biHeight, frame->frame->biHeight));
        if (Frame8(frame))
            TraceRegionSetBorder(regions.data(), w, h, scratch.data(), clickMap->rows, frame->rows,
                                 static_cast<BYTE>(HighlightColour(frame)), &min, &max);
        else
            TraceRegionSetBorder24(regions.data(), w, h, scratch.data(), clickMap->rows, frame->rows, 255, &min, &max);
        // When none of the regions has a pixel, only the first one listed is marked.
        if (max.x < 0)
            MarkPlacePoint(frame, instance, regions[0], &min, &max, win->pixelDoubleViewRunning);
        drawn = max.x >= 0;
    }
    for (int id : territories) {
        // A fresh empty box for each territory: one that is out of view leaves b.x at -1 and adds
        // nothing to the total.
        POINT a{kFrameSize, kFrameSize}, b{-1, -1};
        HighlightSmallTerritory(frame, clickMap, scratch.data(), instance, id, &a, &b, win->pixelDoubleViewRunning);
        if (b.x >= 0) {
            Widen(&min, &max, a, b);
            drawn = true;
        }
    }
    if (drawn)
        invalidateAVIFrame(frame);
    return LabelPointFromHighlight(win, min, max);
}

// Ids below 256 are click values, those from kFirstGroup up are groups to expand, and the ones
// between are single small territories, passed on as a list of one.
POINT GetPlaceLabelPoint(MainWindowServices* win, AviFrameCursor* clickMap, HINSTANCE instance, int id) {
    if (id < 256)
        return HighlightRegion(win, clickMap, instance, id);
    if (id < kFirstGroup) {
        const std::int16_t list[2] = {static_cast<std::int16_t>(id), 0};
        return HighlightPlaceList(win, clickMap, instance, list);
    }
    PlaceIdVector members;
    ExpandGroupResource(instance, id, members);
    // The last entry kept is overwritten by the end mark: 400 members become 319 ids and a 0.
    if (members.size() > 320) {
        members.resize(320);
        members.back() = 0;
    }
    // The list reader stops only at a 0, so one is added where it is missing. An empty group
    // becomes a lone 0 and highlights nothing.
    if (members.empty() || members.back() != 0)
        members.push_back(0);
    return HighlightPlaceList(win, clickMap, instance, members.data());
}
