/*
 * Carries out the pixel work of blits and fills under raster operations. Blit normalises a
 * request, works out which source pixel each destination pixel takes, converts source values to
 * destination values and combines them, using byte-wise shortcuts where the formats allow.
 * PaintRect, PaintRegion and PaintPixels combine a Pattern with the destination. Pixels travel as
 * 32-bit device values: an index, or a colour laid out as 0x00RRGGBB. Drawing is confined to the
 * rectangles of the DC's clip region, and a Pattern holds colours resolved from the DC at the
 * moment it was built.
 */
#include "platform/gdi/raster.h"

#include "platform/gdi/colour.h"
#include "platform/gdi/text_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::gdi {

namespace {

bool HatchPixel(int hatch, int x, int y) {
    // The masks repeat the 8 by 8 cell and also handle negative offsets: -1 & 7 is 7, the last
    // column of the cell to the left.
    x &= 7;
    y &= 7;
    switch (hatch) {
    // clang-format off
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    default: return x == y || x + y == 7;
        // clang-format on
    }
}

int Mod(int a, int m) {
    // C++ remainders take the sign of the dividend: -1 % 8 is -1, which becomes 7. Without this,
    // pixels left of or above the brush origin would index before the pattern.
    const int r = a % m;
    return r < 0 ? r + m : r;
}

bool SameColours(const Surface& a, const Surface& b) {
    if (a.model != b.model)
        return false;
    // Only table surfaces have colours of their own to compare; for the other models an equal
    // model is enough.
    if (a.model != ColourModel::Table)
        return true;
    if (a.colours.size() != b.colours.size())
        return false;
    for (std::size_t i = 0; i < a.colours.size(); ++i)
        if (RgbFromQuad(a.colours[i]) != RgbFromQuad(b.colours[i]))
            return false;
    return true;
}

bool SameFormat(const Surface& a, const Surface& b) {
    if (a.bpp > 16 && b.bpp > 16)
        return true; // 24 and 32 bits hold the same values
    return a.bpp == b.bpp && SameColours(a, b);
}

// Turns source values into destination values.
struct Converter {
    // Identity passes values through, Lut looks up an index, MonoBackground yields 1 for the
    // background colour and 0 for the rest, and Match asks the matcher for each pixel.
    enum class Mode { Identity, Lut, MonoBackground, Match } mode = Mode::Identity;
    std::vector<std::uint32_t> lut;
    std::uint32_t background = 0;
    // Borrowed, like src below: the matcher and the source surface have to outlive the converter.
    ColourMatcher* matcher = nullptr;
    const Surface* src = nullptr;

    std::uint32_t operator()(std::uint32_t v) const {
        switch (mode) {
        // clang-format off
        case Mode::Identity: return v;
        case Mode::Lut: return v < lut.size() ? lut[v] : 0;
        case Mode::MonoBackground: return v == background ? 1u : 0u;
        case Mode::Match: return matcher->Match(src->ToRgb(v));
            // clang-format on
        }
        return 0;
    }
};

// The order of the cases decides. A table given with the request wins even between equal formats,
// and equal formats are settled before the monochrome rules, so a monochrome to monochrome copy
// keeps its bits instead of taking DC colours.
Converter MakeConverter(const BlitRequest& r, ColourMatcher& matcher) {
    const Surface& src = *r.src;
    const Surface& dst = *r.dst->surface;
    Converter c;
    c.matcher = &matcher;
    c.src = &src;
    const std::size_t indices = src.Indexed() ? std::size_t(1) << src.bpp : 0;
    // Stretches a table to one entry per possible index by repeating its last value: 16 colours on
    // an 8-bit source become 256 entries. LutRow looks up 8-bit pixels without a bounds check and
    // relies on this.
    auto padded = [&](std::vector<std::uint32_t> v) {
        v.resize(indices, v.empty() ? 0 : v.back());
        return v;
    };
    if (r.lut && src.Indexed()) {
        c.mode = Converter::Mode::Lut;
        c.lut = padded(*r.lut);
    } else if (SameFormat(src, dst)) {
        c.mode = Converter::Mode::Identity;
    } else if (dst.model == ColourModel::Monochrome && r.srcDc) {
        // Colour to monochrome: the source DC's background colour becomes white.
        const std::uint32_t bk = DeviceColour(*r.srcDc, r.srcDc->state.bkColour);
        // For an indexed source the background colour is itself an index, so a table with a single
        // 1 at that index does the test.
        if (src.Indexed()) {
            c.mode = Converter::Mode::Lut;
            for (std::size_t i = 0; i < indices; ++i)
                c.lut.push_back(i == bk ? 1u : 0u);
        } else {
            c.mode = Converter::Mode::MonoBackground;
            c.background = bk;
        }
    } else if (src.model == ColourModel::Monochrome) {
        // Monochrome to colour: 0 takes the destination's text colour, 1 its background.
        c.mode = Converter::Mode::Lut;
        c.lut = {DeviceColour(*r.dst, r.dst->state.textColour), DeviceColour(*r.dst, r.dst->state.bkColour)};
    } else if (src.Indexed()) {
        c.mode = Converter::Mode::Lut;
        c.lut = padded(matcher.MatchTable(src.ColourTable(), src.ColourCount()));
    } else {
        c.mode = Converter::Mode::Match;
    }
    return c;
}

// Source column of destination columns first .. first + count - 1 of a dstLen-long
// span (nearest neighbour, pixel centres).
std::vector<int> AxisMap(int dstLen, int srcStart, int srcLen, bool mirror, int first, int count) {
    std::vector<int> map(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Counted from the start of the whole span, not of the clipped part, so a partial repaint
        // picks the same source pixels as a full one.
        const std::int64_t i = first + k;
        // Doubling 2 pixels to 4 gives 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored; halving 4 to 2
        // picks 1 and 3. The product is 64-bit so that large extents do not overflow.
        const int t = static_cast<int>(((2 * i + 1) * srcLen) / (std::int64_t(2) * dstLen));
        map[k] = srcStart + (mirror ? srcLen - 1 - t : t);
    }
    return map;
}

void ReadRow(const Surface& s, int y, const int* xs, int n, std::uint32_t* out) {
    // The columns in xs are used unchecked; Blit trims those outside the source beforehand.
    const std::uint8_t* row = s.Row(y);
    switch (s.bpp) {
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = row[xs[i]];
        break;
    case 24:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = row + 3 * xs[i];
            // Rows store blue, green, red, so the bytes are taken in reverse to form 0x00RRGGBB.
            out[i] = PackRgb(p[2], p[1], p[0]);
        }
        break;
    case 32:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = row + 4 * xs[i];
            out[i] = PackRgb(p[2], p[1], p[0]);
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            out[i] = s.Get(xs[i], y);
    }
}

void ReadSpan(const Surface& s, int y, int x0, int n, std::uint32_t* out) {
    const std::uint8_t* row = s.Row(y);
    switch (s.bpp) {
    case 1: {
        // Bit by bit up to a byte boundary, then eight pixels from each byte.
        int i = 0, x = x0;
        // The leftmost pixel is the highest bit of its byte. Starting at x 5 with 20 pixels, this
        // loop reads 3, the next reads 16 from two whole bytes, and the last reads the remaining
        // 1.
        for (; i < n && (x & 7); ++i, ++x)
            out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        for (; i + 8 <= n; i += 8, x += 8) {
            const std::uint32_t b = row[x >> 3];
            for (int k = 0; k < 8; ++k)
                out[i + k] = (b >> (7 - k)) & 1;
        }
        for (; i < n; ++i, ++x)
            out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    }
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = row[x0 + i];
        break;
    case 24:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = row + 3 * (x0 + i);
            out[i] = PackRgb(p[2], p[1], p[0]);
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            out[i] = s.Get(x0 + i, y);
    }
}

void WriteSpan(Surface& s, int y, int x0, int n, const std::uint32_t* v) {
    std::uint8_t* row = s.Row(y);
    switch (s.bpp) {
    case 8:
        for (int i = 0; i < n; ++i)
            row[x0 + i] = static_cast<std::uint8_t>(v[i]);
        break;
    case 24:
        for (int i = 0; i < n; ++i) {
            std::uint8_t* p = row + 3 * (x0 + i);
            p[0] = static_cast<std::uint8_t>(v[i]);
            p[1] = static_cast<std::uint8_t>(v[i] >> 8);
            p[2] = static_cast<std::uint8_t>(v[i] >> 16);
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            s.Put(x0 + i, y, v[i]);
    }
}

// Byte-wise fast path for same-format, unscaled S-and-D operations at 8 bits and more.
bool TryByteOp(std::uint8_t code, std::uint8_t* d, const std::uint8_t* s, std::size_t n) {
    // The four codes are copy, and, or and xor. They work on each bit alone, so combining bytes
    // gives the same result as combining whole pixels.
    switch (code) {
    case 0xCC:
        std::memmove(d, s, n);
        return true;
    case 0x88:
        for (std::size_t i = 0; i < n; ++i)
            d[i] &= s[i];
        return true;
    case 0xEE:
        for (std::size_t i = 0; i < n; ++i)
            d[i] |= s[i];
        return true;
    case 0x66:
        for (std::size_t i = 0; i < n; ++i)
            d[i] ^= s[i];
        return true;
    default:
        return false;
    }
}

// Nearest-neighbour row copy between surfaces of one format.
void StretchRow(std::uint8_t* d, const std::uint8_t* s, const int* cols, int n, int bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1:
        for (int i = 0; i < n; ++i)
            d[i] = s[cols[i]];
        break;
    case 3:
        for (int i = 0; i < n; ++i) {
            // The three bytes are loaded before any is stored, so the stores (which may alias
            // anything) do not force the loads to be repeated.
            const std::uint8_t* p = s + 3 * cols[i];
            const std::uint8_t b = p[0], g = p[1], r = p[2];
            d[3 * i] = b;
            d[3 * i + 1] = g;
            d[3 * i + 2] = r;
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            std::memcpy(d + 4 * i, s + 4 * cols[i], 4);
    }
}

// Device values as the bytes of an 8, 16, 24 or 32-bit row.
void PackRow(std::uint8_t* d, const std::uint32_t* v, int n, int bytesPerPixel) {
    if (bytesPerPixel == 1) {
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<std::uint8_t>(v[i]);
        return;
    }
    if (bytesPerPixel == 3 && n > 0) {
        // Four-byte stores (blue, green, red on a little-endian machine), each overwritten by
        // the next pixel; the last one stores three.
        static_assert(std::endian::native == std::endian::little);
        // Three pixels write bytes 0 to 3, then 3 to 6, then 6, 7 and 8. A four-byte store for the
        // last one would spill into byte 9, which is a neighbouring pixel or lies past the row.
        for (int i = 0; i + 1 < n; ++i, d += 3)
            std::memcpy(d, &v[i], 4);
        d[0] = static_cast<std::uint8_t>(v[n - 1]);
        d[1] = static_cast<std::uint8_t>(v[n - 1] >> 8);
        d[2] = static_cast<std::uint8_t>(v[n - 1] >> 16);
        return;
    }
    // Lowest byte first; this serves the 16-bit and 32-bit rows.
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < bytesPerPixel; ++b)
            *d++ = static_cast<std::uint8_t>(v[i] >> (8 * b));
}

// An 8-bit row looked up in `lut` and stored as the bytes of an 8, 24 or 32-bit row in one
// pass; `cols` picks the source columns of a stretch (null: the first n in order).
void LutRow(std::uint8_t* d, const std::uint8_t* s, const int* cols, const std::uint32_t* lut, int n,
            int bytesPerPixel) {
    // With cols, s is the start of the source row and the columns are absolute; without it, s
    // already points at the first pixel wanted.
    auto at = [&](int i) { return lut[cols ? s[cols[i]] : s[i]]; };
    if (bytesPerPixel == 1) {
        for (int i = 0; i < n; ++i)
            d[i] = static_cast<std::uint8_t>(at(i));
    } else if (bytesPerPixel == 3 && n > 0) {
        // Four-byte stores, each overwritten by the next pixel; the last one stores three.
        static_assert(std::endian::native == std::endian::little);
        // The loop leaves d at the last pixel, which is stored byte by byte so that nothing after
        // the span is touched.
        for (int i = 0; i + 1 < n; ++i, d += 3) {
            const std::uint32_t v = at(i);
            std::memcpy(d, &v, 4);
        }
        const std::uint32_t last = at(n - 1);
        d[0] = static_cast<std::uint8_t>(last);
        d[1] = static_cast<std::uint8_t>(last >> 8);
        d[2] = static_cast<std::uint8_t>(last >> 16);
    } else if (bytesPerPixel == 4) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t v = at(i);
            std::memcpy(d + 4 * i, &v, 4);
        }
    } else {
        for (int i = 0; i < n; ++i)
            for (int b = 0, v = static_cast<int>(at(i)); b < bytesPerPixel; ++b)
                *d++ = static_cast<std::uint8_t>(v >> (8 * b));
    }
}

// A negative extent runs backwards from its first pixel; turn it round and remember.
void MakePositive(int& start, int& extent, bool& mirror) {
    // Start 10 with extent -3 covers pixels 10, 9 and 8, so it becomes start 8 with extent 3. The
    // flag is toggled, not set, so flipping both source and destination cancels out.
    if (extent < 0) {
        start += extent + 1;
        extent = -extent;
        mirror = !mirror;
    }
}

// Has to list the same codes as TryByteOp. Blit ignores that function's result, so a code named
// here alone would leave its rows undrawn without an error.
bool IsByteOp(std::uint8_t code) { return code == 0xCC || code == 0x88 || code == 0xEE || code == 0x66; }

} // namespace

// Works on all 32 bits, so inversions also set bits above the pixel's depth; callers mask the
// result with the surface's value mask.
std::uint32_t ApplyRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (code) {
    // clang-format off
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xBB: return ~s | d;
    case 0xC0: return p & s;
    case 0xF0: return p;
    case 0x0F: return ~p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0xAA: return d;
    case 0xA0: return p & d;
    case 0xFA: return p | d;
    case 0xFB: return p | ~s | d;
    default: break;
        // clang-format on
    }
    // Bit i of the code is the result for P, S and D read as the binary number i, with P highest.
    // For code 0xB8 with P 1, S 0 and D 0, i is 4 and bit 4 is set, so the result is 1; with S 1
    // as well, i is 6 and the result is 0.
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// A two-operand code ignores the source, so each of its results is written for S 0 and S 1 alike.
// R2_XORPEN is 7: the table is 6, set for P 0 with D 1 and P 1 with D 0, which fills bits 1, 3, 4
// and 6 and gives 0x5A.
std::uint8_t Rop3FromRop2(int rop2) {
    const int table = (rop2 - 1) & 0x0F; // bit (P*2 + D)
    std::uint8_t code = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1, d = i & 1;
        if ((table >> (p * 2 + d)) & 1)
            code = static_cast<std::uint8_t>(code | (1 << i));
    }
    return code;
}

Pattern Pattern::Solid(std::uint32_t value) {
    Pattern p;
    p.kind_ = Kind::Solid;
    p.value_ = value;
    return p;
}

// A handle that is not a brush resolves to null and is treated like a BS_NULL brush.
Pattern::Pattern(DeviceContext& dc) : Pattern(dc, Find<Brush>(dc.state.brush)) {}

Pattern::Pattern(DeviceContext& dc, const Brush* brush) {
    // The origin belongs to the DC, not to the shape being painted, so hatches and bitmaps line up
    // across separately painted areas.
    org_ = POINT{dc.origin.x + dc.state.brushOrg.x, dc.origin.y + dc.state.brushOrg.y};
    if (!brush || brush->log.lbStyle == BS_NULL)
        return;
    switch (brush->log.lbStyle) {
    case BS_SOLID:
        kind_ = Kind::Solid;
        value_ = DeviceColour(dc, brush->log.lbColor);
        break;
    case BS_HATCHED:
        kind_ = Kind::Hatch;
        value_ = DeviceColour(dc, brush->log.lbColor);
        // Hatch gaps are painted in the DC's background colour. Both colours are fixed here; later
        // changes to the DC do not reach this object.
        background_ = DeviceColour(dc, dc.state.bkColour);
        hatch_ = static_cast<int>(brush->log.lbHatch);
        break;
    default: {
        if (!brush->pattern)
            return;
        kind_ = Kind::Bitmap;
        bitmap_ = brush->pattern;
        const Surface& s = *bitmap_;
        ColourMatcher matcher(&dc, *dc.surface);
        // A monochrome pattern has no colours of its own in use: its 0 pixels take the DC's text
        // colour and its 1 pixels the background colour.
        if (s.model == ColourModel::Monochrome)
            lut_ = {DeviceColour(dc, dc.state.textColour), DeviceColour(dc, dc.state.bkColour)};
        else if (s.Indexed())
            lut_ = matcher.MatchTable(s.ColourTable(), s.ColourCount());
        // Resolve every pattern pixel once, so painting only looks values up.
        std::vector<std::uint32_t> values(static_cast<std::size_t>(s.width) * s.height);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::uint32_t v = s.Get(x, y);
                values[static_cast<std::size_t>(y) * s.width + x] =
                    s.Indexed() ? (v < lut_.size() ? lut_[v] : 0) : matcher.Match(s.ToRgb(v));
            }
        // From here lut_ no longer maps colours. It holds one finished device value per pattern
        // pixel, row by row, and At indexes it that way.
        lut_ = std::move(values);
        break;
    }
    }
}

// Takes device coordinates. With an origin of 10 and an 8-wide bitmap, x 9 is offset -1 and reads
// column 7.
std::uint32_t Pattern::At(int x, int y) const {
    switch (kind_) {
    // clang-format off
    case Kind::None: return 0;
    case Kind::Solid: return value_;
    case Kind::Hatch: return HatchPixel(hatch_, x - org_.x, y - org_.y) ? value_ : background_;
    case Kind::Bitmap: {
        // clang-format on
        const int px = Mod(x - org_.x, bitmap_->width), py = Mod(y - org_.y, bitmap_->height);
        return lut_[static_cast<std::size_t>(py) * bitmap_->width + px];
    }
    }
    return 0;
}

std::shared_ptr<Surface> CopySurface(const Surface& s) { return CopyRows(s, 0, s.height); }

// The copy is top-down and packed to 4-byte rows whatever the source's order, and owns its pixels.
// Rows top to top + count - 1 have to exist in the source; nothing is checked here.
std::shared_ptr<Surface> CopyRows(const Surface& s, int top, int count) {
    auto copy = std::make_shared<Surface>();
    copy->width = s.width;
    copy->height = count;
    copy->bpp = s.bpp;
    copy->stride = static_cast<int>(RowBytes(s.width, s.bpp, 4));
    copy->bottomUp = false;
    copy->model = s.model;
    copy->colours = s.colours;
    copy->storage.assign(static_cast<std::size_t>(copy->stride) * count, 0);
    // Taken after the storage has its final size, since a later reallocation would leave bits
    // dangling.
    copy->bits = copy->storage.data();
    // The smaller stride bounds each copy, so neither row is overrun; bytes not covered stay 0.
    const std::size_t rowBytes = static_cast<std::size_t>(std::min<std::int64_t>(copy->stride, s.stride));
    for (int y = 0; y < count; ++y)
        std::memcpy(copy->Row(y), s.Row(top + y), rowBytes);
    return copy;
}

// Works on a copy of the request, which is normalised step by step. False means the request cannot
// be carried out; a request that merely has nothing to draw returns true.
bool Blit(const BlitRequest& in) {
    BlitRequest r = in;
    if (!r.dst || !r.dst->surface)
        return false;
    Surface& dst = *r.dst->surface;
    const std::uint8_t code = RopCode(r.rop);
    const bool useS = RopUsesSource(code), useP = RopUsesPattern(code), useD = RopUsesDest(code);
    if (useS && !r.src)
        return false;
    // From here a non-null r.src means that the operation really reads the source.
    if (!useS)
        r.src = nullptr;

    // Normalise: positive extents, mirroring where source and destination disagree.
    bool mirrorX = false, mirrorY = false;
    MakePositive(r.x, r.w, mirrorX);
    MakePositive(r.y, r.h, mirrorY);
    if (r.src) {
        MakePositive(r.sx, r.sw, mirrorX);
        MakePositive(r.sy, r.sh, mirrorY);
        // An empty source has no pixel to take, so it fails; an empty destination succeeds below
        // and returns before AxisMap would divide by its length.
        if (r.sw == 0 || r.sh == 0)
            return false;
    }
    if (r.w == 0 || r.h == 0)
        return true;
    const RECT dstRect{r.x + r.dst->origin.x, r.y + r.dst->origin.y, r.x + r.dst->origin.x + r.w,
                       r.y + r.dst->origin.y + r.h};
    // Where the source's text goes (the text record follows no mirror image).
    const Surface* const recordSource = mirrorX || mirrorY ? nullptr : r.src;
    // Kept before the snapshot below shifts r.sy and replaces r.src, so the text record sees the
    // original surface and rows.
    const int recordSourceY = r.sy;

    // Reading and writing one surface (scrolling): read from a copy of the source rows.
    std::shared_ptr<Surface> snapshot;
    if (r.src == &dst) {
        // Only the rows that exist are copied, and r.sy becomes relative to the copy: source rows
        // 10 to 29 become rows 0 to 19. For r.sy of -5 top is 0, so r.sy stays -5 and the missing
        // rows are skipped later.
        const int top = std::clamp(r.sy, 0, dst.height), bottom = std::clamp(r.sy + r.sh, 0, dst.height);
        if (bottom <= top)
            return true;
        snapshot = CopyRows(dst, top, bottom - top);
        r.src = snapshot.get();
        r.sy -= top;
    }

    // A mirrored copy of equal size counts as stretched, because it needs the column map too.
    const bool stretched = r.src && (r.sw != r.w || r.sh != r.h || mirrorX || mirrorY);
    // Only the part of the destination inside the clip is worked out.
    RECT area = r.dst->Clip().Box();
    if (!ClipRect(area, dstRect))
        return true;
    std::vector<int> xmap, ymap;
    if (r.src) {
        // The maps cover the clipped area alone, so they are indexed relative to area.left and
        // area.top. An unstretched blit leaves xmap empty and uses a plain offset.
        const int first = area.left - dstRect.left, count = area.right - area.left;
        xmap = stretched ? AxisMap(r.w, r.sx, r.sw, mirrorX, first, count) : std::vector<int>();
        ymap = AxisMap(r.h, r.sy, r.sh, mirrorY, area.top - dstRect.top, area.bottom - area.top);
        if (!stretched)
            for (std::size_t i = 0; i < ymap.size(); ++i)
                ymap[i] = r.sy + (area.top - dstRect.top) + static_cast<int>(i);
    }
    // Destination columns whose source column lies inside the source.
    int validLeft = area.left, validRight = area.right;
    if (r.src) {
        // Source columns run steadily in one direction, so those outside can only be at the ends.
        // With r.sx of -3 and no stretching, the first three destination columns are dropped and
        // keep their pixels.
        auto srcX = [&](int dx) { return stretched ? xmap[dx - area.left] : r.sx + (dx - dstRect.left); };
        while (validLeft < validRight && (srcX(validLeft) < 0 || srcX(validLeft) >= r.src->width))
            ++validLeft;
        while (validRight > validLeft && (srcX(validRight - 1) < 0 || srcX(validRight - 1) >= r.src->width))
            --validRight;
    }

    ColourMatcher matcher(r.dst, dst);
    Converter convert;
    if (r.src)
        convert = MakeConverter(r, matcher);
    const Pattern pattern = useP ? Pattern(*r.dst) : Pattern::Solid(0);
    // A pure pattern fill with a null brush draws nothing and still succeeds.
    if (useP && pattern.IsNull() && !useS && !useD)
        return true;
    NoteCopied(*r.dst, dstRect, recordSource, r.sx, recordSourceY, r.sw, r.sh, !useD);
    const std::uint32_t mask = dst.ValueMask();
    // SameFormat treats 24 and 32 bits as equal because their values agree, but their bytes do not
    // line up. Byte copies therefore also need equal depth.
    const bool identity = r.src && convert.mode == Converter::Mode::Identity && r.src->bpp == dst.bpp;
    // Gives 0 below 8 bits, where pixels share bytes; that keeps such surfaces off the byte-wise
    // paths.
    const int bytesPerPixel = dst.bpp / 8;

    std::vector<std::uint32_t> sv, dv;
    std::vector<std::uint8_t> packed;
    std::vector<int> cols;
    for (RECT c : r.dst->Clip().Rects()) {
        if (!ClipRect(c, dstRect))
            continue;
        c.left = std::max<LONG>(c.left, validLeft);
        c.right = std::min<LONG>(c.right, validRight);
        if (c.right <= c.left)
            continue;
        const int n = c.right - c.left;
        sv.resize(n);
        dv.resize(n);
        if (stretched) {
            cols.assign(xmap.begin() + (c.left - area.left), xmap.begin() + (c.right - area.left));
        }
        for (int y = c.top; y < c.bottom; ++y) {
            int sy = 0;
            if (r.src) {
                sy = ymap[y - area.top];
                // Rows with no source behind them are skipped, so the destination keeps what it
                // had.
                if (sy < 0 || sy >= r.src->height)
                    continue;
            }
            const int sx0 = r.src && !stretched ? r.sx + (c.left - dstRect.left) : 0;
            if (identity && !stretched && bytesPerPixel > 0 && IsByteOp(code)) {
                TryByteOp(code, dst.Row(y) + c.left * bytesPerPixel, r.src->Row(sy) + sx0 * bytesPerPixel,
                          static_cast<std::size_t>(n) * bytesPerPixel);
                continue;
            }
            const bool eightBitLut = convert.mode == Converter::Mode::Lut && r.src && r.src->bpp == 8;
            if (code == 0xCC && bytesPerPixel > 0 && (identity || eightBitLut)) {
                std::uint8_t* d = dst.Row(y) + c.left * bytesPerPixel;
                // The row above can be reused only if this loop wrote it for the same columns,
                // hence the test against c.top. Doubling the height copies every second row this
                // way.
                if (stretched && y > c.top && ymap[y - area.top] == ymap[y - 1 - area.top]) {
                    // The same source row again (enlarging): copy the row just made.
                    std::memcpy(d, dst.Row(y - 1) + c.left * bytesPerPixel,
                                static_cast<std::size_t>(n) * bytesPerPixel);
                    continue;
                }
                if (identity) {
                    StretchRow(d, r.src->Row(sy), cols.data(), n, bytesPerPixel);
                } else {
                    // The column map holds absolute source columns, so a stretched row starts at
                    // column 0; otherwise the start is moved to the first pixel wanted.
                    const std::uint8_t* from = r.src->Row(sy) + (stretched ? 0 : sx0);
                    LutRow(d, from, stretched ? cols.data() : nullptr, convert.lut.data(), n, bytesPerPixel);
                }
                continue;
            }
            if (r.src) {
                if (stretched)
                    ReadRow(*r.src, sy, cols.data(), n, sv.data());
                else
                    ReadSpan(*r.src, sy, sx0, n, sv.data());
                // The same lookup as the converter's Lut case, with the mode tested once per row
                // instead of once per pixel.
                if (convert.mode == Converter::Mode::Lut) {
                    const std::uint32_t* lut = convert.lut.data();
                    const std::size_t size = convert.lut.size();
                    for (int i = 0; i < n; ++i)
                        sv[i] = sv[i] < size ? lut[sv[i]] : 0;
                } else if (convert.mode != Converter::Mode::Identity) {
                    for (int i = 0; i < n; ++i)
                        sv[i] = convert(sv[i]);
                }
            }
            // All four byte operations read the source, so sv has been filled by now.
            if (bytesPerPixel > 0 && IsByteOp(code)) {
                // Converted source pixels laid out as destination bytes, then combined bytewise.
                packed.resize(static_cast<std::size_t>(n) * bytesPerPixel);
                PackRow(packed.data(), sv.data(), n, bytesPerPixel);
                TryByteOp(code, dst.Row(y) + c.left * bytesPerPixel, packed.data(), packed.size());
                continue;
            }
            if (useD)
                ReadSpan(dst, y, c.left, n, dv.data());
            // Only destinations below 8 bits get here with a plain copy; the deeper ones were
            // finished above.
            if (code == 0xCC) {
                WriteSpan(dst, y, c.left, n, sv.data());
                continue;
            }
            // If the code does not use S or D, sv or dv may hold leftovers from an earlier row.
            // They do no harm, as the result does not depend on them.
            for (int i = 0; i < n; ++i) {
                const std::uint32_t p = useP ? pattern.At(c.left + i, y) : 0;
                dv[i] = ApplyRop(code, p, sv[i], dv[i]) & mask;
            }
            WriteSpan(dst, y, c.left, n, dv.data());
        }
    }
    return true;
}

void PaintRect(DeviceContext& dc, RECT area, const Pattern& pattern, std::uint8_t code) {
    // A null pattern stops the paint only if the code reads it: 0x55, which inverts the
    // destination, still works.
    if (pattern.IsNull() && RopUsesPattern(code))
        return;
    if (!RopUsesDest(code))
        NoteCovered(dc, area);
    Surface& s = *dc.surface;
    const std::uint32_t mask = s.ValueMask();
    const bool useD = RopUsesDest(code);
    const int bytesPerPixel = s.bpp / 8;
    // 0xF0 stores the pattern unchanged, so one packed row can serve all the rows of a rectangle.
    const bool solidFill = code == 0xF0 && pattern.IsSolid() && bytesPerPixel > 0;
    std::vector<std::uint32_t> dv;
    std::vector<std::uint8_t> row;
    for (RECT c : dc.Clip().Rects()) {
        if (!ClipRect(c, area))
            continue;
        const int n = c.right - c.left;
        dv.resize(n);
        if (solidFill) {
            // One colour: lay out a row once and copy it down.
            dv.assign(n, pattern.At(0, 0) & mask);
            row.resize(static_cast<std::size_t>(n) * bytesPerPixel);
            PackRow(row.data(), dv.data(), n, bytesPerPixel);
            for (int y = c.top; y < c.bottom; ++y)
                std::memcpy(s.Row(y) + c.left * bytesPerPixel, row.data(), row.size());
            continue;
        }
        for (int y = c.top; y < c.bottom; ++y) {
            if (useD)
                ReadSpan(s, y, c.left, n, dv.data());
            // The source operand is given as 0, so codes that depend on S have no place here.
            // Coordinates are device ones, with no DC origin added.
            for (int i = 0; i < n; ++i)
                dv[i] = ApplyRop(code, pattern.At(c.left + i, y), 0, dv[i]) & mask;
            WriteSpan(s, y, c.left, n, dv.data());
        }
    }
}

void PaintRegion(DeviceContext& dc, const Region& area, const Pattern& pattern, std::uint8_t code) {
    // Each rectangle is painted by itself; a pixel lying in two of them would be combined twice,
    // which for 0x5A undoes the first pass.
    for (const RECT& r : area.Rects())
        PaintRect(dc, r, pattern, code);
}

void PaintPixels(DeviceContext& dc, const std::vector<POINT>& pixels, const Pattern& pattern, std::uint8_t code) {
    if (pattern.IsNull())
        return;
    Surface& s = *dc.surface;
    const Region& clip = dc.Clip();
    // A clip of one rectangle equals its box, so the box test below is enough and the costlier
    // Contains call is left out.
    const bool simple = clip.Rects().size() == 1;
    const RECT box = clip.Box();
    const std::uint32_t mask = s.ValueMask();
    for (const POINT& p : pixels) {
        if (p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom)
            continue;
        if (!simple && !clip.Contains(p.x, p.y))
            continue;
        // Read afresh for each point, so a point listed twice is combined twice: with 0x5A the
        // second pass restores the pixel.
        const std::uint32_t d = s.Get(p.x, p.y);
        s.Put(p.x, p.y, ApplyRop(code, pattern.At(p.x, p.y), 0, d) & mask);
    }
}

} // namespace platform::gdi
