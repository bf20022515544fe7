/*
 * Draws the latitude and longitude grid into a globe frame from paths that are traced once per
 * view and then cached. DrawGridLines checks the feature switches, gives the surprise picture the
 * first chance, and otherwise looks up the current view's key, tracing the lines only when the key
 * is new. Cached lines hold a colour role, not a pixel value, so the same paths serve frames with
 * different palettes. The cache lasts as long as the program.
 */
#include "globe/GridLines.h"
#include "globe/labels/LabelPlotter.h"

#include "globe/geometry/MainWindowServices.h"
#include "globe/PinLines.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeViewKey.h"
#include "imaging/AppPalette.h"
#include "imaging/AviFrames.h"
#include "imaging/DIB.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/PictureFiles.h"
#include "mappins/table/MapPinTable.h"
#include "globe/PinLines.h"
#include "platform/user.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kGridWidth = 1;
// Palette indices; DibColourForIndex turns them into the value to draw with in the frame at hand.
constexpr int kRed = 249;
constexpr int kYellow = 251;
constexpr int kWhite = 255;
constexpr double kTropic = 23.75;
constexpr double kPolarCircle = 66.53333333333333;
constexpr const char* kSurprisePinFile = "c:\\windows\\surprise.pin";
constexpr const char* kSurprisePicture = "bgbioqx.bmp";

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and is
// masked out.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The picture as an 8-bit packed DIB: its JPEG form, else the .bmp, else (or with Alt
// held) the module's bitmap resource.
HDIB LoadSurprise(bool alt) {
    HDIB dib = nullptr;
    if (!alt) {
        dib = imaging::ReadPictureFile(imaging::DataFileName(kSurprisePicture), imaging::kJpegThenBmp, 8);
    }
    // Alt selects a different resource, while 152 is the fallback when neither picture file could
    // be read.
    if (alt || !dib) {
        HBITMAP bitmap = LoadBitmap(nullptr, alt ? "AN_ICON" : MAKEINTRESOURCE(152));
        if (!bitmap)
            return nullptr;
        dib = DibFromBitmap(bitmap, BI_RGB, 8, AppPaletteHandle(), DIB_RGB_COLORS);
        DeleteObject(bitmap);
    }
    return dib;
}

} // namespace

// Returns 1 only when the picture was really copied; on any other outcome 0 lets DrawGridLines go
// on to the normal grid. It needs both label bits, Shift and Control held, and the surprise pin
// file as the current one, compared without regard to case.
int DrawSurprisePicture(AviFrameCursor* frame, std::uint32_t featureBits) {
    const bool labelsShown = (featureBits & 0x40) && (featureBits & 0x80);
    const bool keys = KeyDown(VK_SHIFT) && KeyDown(VK_CONTROL);
    const bool alt = KeyDown(VK_MENU);
    const char* pinFile = GetCurrentPinFileName();
    if (!labelsShown || !keys || !pinFile || _stricmp(pinFile, kSurprisePinFile) != 0)
        return 0;
    if (!frame || !frame->frame || !frame->rows)
        return 0;
    HDIB dib = LoadSurprise(alt);
    if (!dib)
        return 0;
    auto* picture = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    int drawn = 0;
    if (picture && picture->biBitCount == 8) {
        BITMAPINFOHEADER* target = frame->frame;
        if (target->biBitCount == 8) {
            // Map the picture's colours onto the frame's before copying its bytes.
            BYTE* entries = BuildPaletteEntryOfDIBColorTable(target);
            BYTE* clut = entries ? BuildDIBColorTranslationTable(picture, entries) : nullptr;
            if (clut)
                TranslateDIBPixels(picture, clut);
            // Either table may be null here, which free accepts; without a translation table the
            // picture's bytes are copied as they are.
            std::free(clut);
            std::free(entries);
        }
        const int fw = target->biWidth, fh = std::abs(target->biHeight);
        const int pw = picture->biWidth, ph = std::abs(picture->biHeight);
        LinePtrs rows = GetLinePtrs(picture);
        if (rows) {
            // Centres the picture, with negative offsets when it is larger than the frame. An
            // 800-pixel picture in a 640-pixel frame gives x0 = 320 - 400 = -80, so columns 80 to
            // 719 are shown and the rest are skipped.
            const int x0 = fw / 2 - pw / 2, y0 = fh / 2 - ph / 2;
            const RGBQUAD* colours = DibColours(picture);
            // Clipped to the frame: a picture larger than the frame shows its middle.
            for (int col = 0; col < pw; ++col) {
                const int x = x0 + col;
                if (x < 0 || x >= fw)
                    continue;
                for (int row = 0; row < ph; ++row) {
                    const int y = y0 + row;
                    if (y < 0 || y >= fh)
                        continue;
                    const BYTE index = rows[row][col];
                    // The frame's row pointers are taken in reverse: y = 0 goes to rows[fh - 1].
                    BYTE* dst = frame->rows[fh - 1 - y];
                    if (target->biBitCount == 8) {
                        dst[x] = index;
                    } else {
                        // Here a pixel takes three bytes in blue, green, red order, so the index
                        // is resolved through the picture's own colour table.
                        dst[3 * x] = colours[index].rgbBlue;
                        dst[3 * x + 1] = colours[index].rgbGreen;
                        dst[3 * x + 2] = colours[index].rgbRed;
                    }
                }
            }
            FreeLinePtrs(rows);
            drawn = 1;
        }
    }
    GlobalUnlock(dib);
    GlobalFree(dib);
    return drawn;
}

namespace {

// The colours of the grid, looked up in the frame at each drawing.
enum class GridColour : std::uint8_t { Grid, Red, Yellow, White };

struct GridLine {
    GridColour colour;
    FramePath path;
};

// What a view's grid depends on beyond the projection: where the frame lies, the pixel
// doubling, the zoom level (the parallels' segments) and the visible bounds (which lines
// are drawn).
struct GridViewKey {
    GlobeViewKey view;
    LONG originX, originY;
    std::int32_t shift, zoomLevel;
    BinaryAngle bounds[4];
    bool operator==(const GridViewKey&) const = default;
};
// The hash reads the key's raw bytes, and padding bytes could differ between equal keys. The 8 * 4
// covers the two origins, the shift, the zoom level and the four bounds, so a new field has to be
// counted here as well.
static_assert(sizeof(GridViewKey) == sizeof(GlobeViewKey) + 8 * 4, "no padding in the hashed key");

// Views kept at most; the whole cache is dropped when it is full.
constexpr std::size_t kMostGridViews = 512;

std::unordered_map<GridViewKey, std::vector<GridLine>, KeyBytesHash<GridViewKey>>& GridViews() {
    static std::unordered_map<GridViewKey, std::vector<GridLine>, KeyBytesHash<GridViewKey>> views;
    return views;
}

GridViewKey KeyOf(GlobeRecord& globe, const GlobeBounds& bounds) {
    const POINT origin = GlobeFrameOrigin();
    return {ViewKeyOf(globe),
            origin.x,
            origin.y,
            theMainWindow && theMainWindow->pixelDoubleViewRunning ? 1 : 0,
            globe.zoomLevel,
            {bounds.latMin, bounds.latMax, bounds.longMin, bounds.longMax}};
}

// Meridians and parallels every 10 degrees in view, then the equator, the tropics, the
// polar circles and the prime meridian over them.
std::vector<GridLine> TraceGrid(const GlobeBounds& bounds) {
    std::vector<GridLine> lines;
    auto latitude = [&](BinaryAngle lat, GridColour colour) {
        // The entry is added first and its path traced in place. The path is reached through
        // back() each time, since growing the vector can move earlier entries.
        lines.push_back({colour, {}});
        TraceLatitudeLine(lat, lines.back().path);
    };
    auto longitude = [&](BinaryAngle lon, GridColour colour) {
        lines.push_back({colour, {}});
        TraceLongitudeLine(lon, lines.back().path);
    };
    const BinaryAngle step = DegreesToAngle(10.0);
    for (std::int64_t k = 0; k < 36; ++k) {
        const BinaryAngle lon = WrapAngle(k * step);
        // Unsigned distances from longMin let the view cross the 180-degree meridian. With bounds
        // of 170 and -170 degrees the span is 20; the meridian at 180 lies 10 from the minimum and
        // is drawn, while 160 lies 350 away and is not. A meridian exactly on longMax is left out.
        const std::uint32_t fromMin = static_cast<std::uint32_t>(lon) - static_cast<std::uint32_t>(bounds.longMin);
        const std::uint32_t span =
            static_cast<std::uint32_t>(bounds.longMax) - static_cast<std::uint32_t>(bounds.longMin);
        if (fromMin < span)
            longitude(lon, GridColour::Grid);
    }
    for (std::int64_t k = 1; k <= 17; ++k) {
        // k from 1 to 17 gives -80 to 80 degrees, leaving out the poles. Latitudes do not wrap, so
        // a plain comparison will do, with both bounds excluded.
        const BinaryAngle lat = WrapAngle(-static_cast<std::int64_t>(kQuarterTurn) + k * step);
        if (bounds.latMin < lat && lat < bounds.latMax)
            latitude(lat, GridColour::Grid);
    }
    // These lines are added whatever the bounds, and last, because the lines are drawn in list
    // order and these must cover the plain grid lines at 0 degrees.
    latitude(0, GridColour::Red);
    latitude(DegreesToAngle(kTropic), GridColour::Yellow);
    latitude(DegreesToAngle(-kTropic), GridColour::Yellow);
    latitude(DegreesToAngle(kPolarCircle), GridColour::White);
    latitude(DegreesToAngle(-kPolarCircle), GridColour::White);
    longitude(0, GridColour::White);
    return lines;
}

} // namespace

int DrawGridLines(AviFrameCursor* frame, std::uint32_t featureBits, int featuresShown) {
    if (!(featureBits & kFeatureGrid) || !featuresShown)
        return 0;
    if (DrawSurprisePicture(frame, featureBits))
        return 1;
    GlobeRecord* globe = gCurrentGlobe;
    if (!frame || !frame->frame || !globe)
        return 0;
    GlobeBounds bounds{};
    GetGlobeVisibleBounds(globe, bounds);
    auto& views = GridViews();
    const GridViewKey key = KeyOf(*globe, bounds);
    auto at = views.find(key);
    if (at == views.end()) {
        // Clearing happens before the insertion, so the new view survives it. It invalidates
        // iterators, which is why the one used below comes from emplace.
        if (views.size() >= kMostGridViews)
            views.clear();
        at = views.emplace(key, TraceGrid(bounds)).first;
    }
    // The order must match GridColour, whose values index this array.
    const int colours[] = {DibColourForIndex(frame->frame, 0), DibColourForIndex(frame->frame, kRed),
                           DibColourForIndex(frame->frame, kYellow), DibColourForIndex(frame->frame, kWhite)};
    for (const GridLine& line : at->second)
        DrawFramePath(frame, line.path, colours[static_cast<int>(line.colour)], kGridWidth);
    return 1;
}
