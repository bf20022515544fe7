/*
 * Converts globe descriptions between big-endian resource bytes and native structures, and picks
 * the resource id for a display mode. Loading checks the header length, then that the rectangle
 * count fits the bytes, and only then copies the rectangles; a final pass checks the values, so a
 * failed load yields null rather than a partly filled description. Encoding writes the same
 * offsets that loading reads, so both directions must change together.
 */
#include "globe/geometry/GlobeDescription.h"

#include "globe/records/ByteOrder.h"

namespace {

// The 15 scales of 4 bytes fill the header from here to its end: 68 + 60 = 128.
constexpr std::size_t kZoomTableOffset = 68;
constexpr std::int32_t kLargestCellCount = 32767; // cells are counted in 16 bits

// Does no bounds check, so callers must know that four bytes follow the offset.
std::int32_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(ReadBigEndian32(bytes.data() + offset));
}

GridRect ReadGridRect(std::span<const std::uint8_t> bytes, std::size_t at) {
    GridRect r;
    r.rows = Word(bytes, at + 0);
    r.cols = Word(bytes, at + 4);
    r.latOrigin = Word(bytes, at + 8);
    r.longOrigin = Word(bytes, at + 12);
    // Kept unsigned, so that an extent of more than half a turn does not become negative.
    r.latExtent = static_cast<std::uint32_t>(Word(bytes, at + 16));
    r.longExtent = static_cast<std::uint32_t>(Word(bytes, at + 20));
    r.zoomIn = Word(bytes, at + 24);
    r.zoomOut = Word(bytes, at + 28);
    r.north = Word(bytes, at + 32);
    r.south = Word(bytes, at + 36);
    r.east = Word(bytes, at + 40);
    r.west = Word(bytes, at + 44);
    r.frameOffset = Word(bytes, at + 48);
    r.zoomLevel = Word(bytes, at + 52);
    return r;
}

// Checks what the grid and the camera divide by or index with. A zoom link is checked
// where it is followed (SetGlobeRect), not here.
std::string ProblemWith(const GlobeDescription& d) {
    if (d.zoomLevelCount < 1 || d.zoomLevelCount > kZoomTableSize) {
        return "zoom level count " + std::to_string(d.zoomLevelCount) + " is not 1 to 15";
    }
    // Metres to kilometres; an eye exactly on the surface is refused as well.
    if (d.eyeDistance * 0.001 <= kEarthRadius) {
        return "the eye distance lies inside the Earth";
    }
    const std::int32_t n = d.rectCount();
    for (std::int32_t i = 0; i < n; ++i) {
        const GridRect& r = d.rects[static_cast<std::size_t>(i)];
        std::string which = "rectangle " + std::to_string(i);
        // Rows and columns are bounded singly and as a product: 181 x 181 = 32761 cells pass, 182
        // x 181 = 32942 do not.
        if (r.rows < 1 || r.cols < 1 || r.rows > kLargestCellCount || r.cols > kLargestCellCount ||
            static_cast<std::int64_t>(r.rows) * r.cols > kLargestCellCount) {
            return which + " has a bad size";
        }
        // The range test has to come before the table lookup it protects. A scale of zero would
        // give the camera a focal length of zero, which it divides by.
        if (r.zoomLevel < 0 || r.zoomLevel >= kZoomTableSize || d.zoomTable[r.zoomLevel] <= 0) {
            return which + " has a zoom level without a scale";
        }
        if (r.frameOffset < 0) {
            return which + " has a negative frame offset";
        }
    }
    // Levels may not have gaps: with a count of 3, levels 0, 1 and 2 each need a rectangle.
    for (std::int32_t level = 0; level < d.zoomLevelCount; ++level) {
        bool found = false;
        for (const GridRect& r : d.rects) {
            found = found || r.zoomLevel == level;
        }
        if (!found) {
            return "zoom level " + std::to_string(level) + " has no rectangle";
        }
    }
    return {};
}

} // namespace

std::unique_ptr<GlobeDescription> SwapGlobeDescription(std::span<const std::uint8_t> resource, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<GlobeDescription> {
        if (error) {
            *error = std::move(why);
        }
        return nullptr;
    };
    if (resource.size() < kGlobeDescriptionHeaderSize) {
        return fail("shorter than its header");
    }
    auto d = std::make_unique<GlobeDescription>();
    d->size = Word(resource, 4);
    d->version = Word(resource, 8);
    d->reserved = Word(resource, 12);
    d->zoomLevelCount = Word(resource, 16);
    const std::int32_t n = Word(resource, 20);
    d->eyeDistance = Word(resource, 24);
    d->baseZoom = Word(resource, 28);
    d->flags = Word(resource, 64);
    for (int i = 0; i < kZoomTableSize; ++i) {
        d->zoomTable[i] = Word(resource, kZoomTableOffset + 4 * static_cast<std::size_t>(i));
    }
    // Dividing the remaining bytes avoids a product that could overflow, and testing n < 1 first
    // keeps a negative count out of the unsigned cast. With 240 bytes, (240 - 128) / 56 allows 2
    // rectangles.
    if (n < 1 || static_cast<std::uint64_t>(n) > (resource.size() - kGlobeDescriptionHeaderSize) / kGridRectSize) {
        return fail("rectangle count " + std::to_string(n) + " does not fit its " + std::to_string(resource.size()) +
                    " bytes");
    }
    d->rects.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        d->rects.push_back(
            ReadGridRect(resource, kGlobeDescriptionHeaderSize + kGridRectSize * static_cast<std::size_t>(i)));
    }
    if (std::string problem = ProblemWith(*d); !problem.empty()) {
        return fail(std::move(problem));
    }
    return d;
}

std::vector<std::uint8_t> EncodeGlobeDescription(const GlobeDescription& d) {
    std::vector<std::uint8_t> out;
    out.reserve(kGlobeDescriptionHeaderSize + kGridRectSize * d.rects.size());
    for (char c : {'V', 'M', 'N', 'T'}) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    // The size is computed from the rectangles, not taken from d.size.
    const auto total = static_cast<std::uint32_t>(kGlobeDescriptionHeaderSize + kGridRectSize * d.rects.size());
    for (std::uint32_t w : {total, static_cast<std::uint32_t>(d.version), static_cast<std::uint32_t>(d.reserved),
                            static_cast<std::uint32_t>(d.zoomLevelCount), static_cast<std::uint32_t>(d.rects.size()),
                            static_cast<std::uint32_t>(d.eyeDistance), static_cast<std::uint32_t>(d.baseZoom)}) {
        AppendBigEndian32(out, w);
    }
    // Magic and seven words take 32 bytes; padding to 64 puts the flags where the loader reads
    // them.
    out.resize(64, 0); // the name, left empty
    AppendBigEndian32(out, static_cast<std::uint32_t>(d.flags));
    for (std::int32_t z : d.zoomTable) {
        AppendBigEndian32(out, static_cast<std::uint32_t>(z));
    }
    for (const GridRect& r : d.rects) {
        // Same order as ReadGridRect: 14 words of 4 bytes make kGridRectSize.
        for (std::int32_t w : {r.rows, r.cols, r.latOrigin, r.longOrigin, static_cast<std::int32_t>(r.latExtent),
                               static_cast<std::int32_t>(r.longExtent), r.zoomIn, r.zoomOut, r.north, r.south, r.east,
                               r.west, r.frameOffset, r.zoomLevel}) {
            AppendBigEndian32(out, static_cast<std::uint32_t>(w));
        }
    }
    return out;
}

// Several modes share one description, and a mode without a case of its own gets 16100.
int GlobeTileIdForMode(int mode) {
    switch (mode) {
    case kLocatorGlobeMode:
        return 16102;
    case 2101:
        return 16103;
    case 2102:
        return 16105;
    case 2103:
    case 2104:
    case 2105:
    case 2106:
    case 2107:
    case 2108:
    case 2612:
    case 2616:
    case 2618:
        return 16101;
    case 2505:
        return 16104;
    case 2701:
        return 16106;
    case 2702:
    case 2703:
    case 2704:
    case 2705:
    case 2706:
        return 16108;
    case 2707:
        return 16109;
    default:
        return 16100;
    }
}
