#include "platform/gdi/raster.h"

#include "platform/gdi/colour.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

namespace {

bool HatchPixel(int hatch, int x, int y) {
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    default: return x == y || x + y == 7;
    }
}

int Mod(int a, int m) {
    const int r = a % m;
    return r < 0 ? r + m : r;
}

bool SameColours(const Surface& a, const Surface& b) {
    if (a.model != b.model)
        return false;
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
    enum class Mode { Identity, Lut, MonoBackground, Match } mode = Mode::Identity;
    std::vector<std::uint32_t> lut;
    std::uint32_t background = 0;
    ColourMatcher* matcher = nullptr;
    const Surface* src = nullptr;

    std::uint32_t operator()(std::uint32_t v) const {
        switch (mode) {
        case Mode::Identity: return v;
        case Mode::Lut: return v < lut.size() ? lut[v] : 0;
        case Mode::MonoBackground: return v == background ? 1u : 0u;
        case Mode::Match: return matcher->Match(src->ToRgb(v));
        }
        return 0;
    }
};

Converter MakeConverter(const BlitRequest& r, ColourMatcher& matcher) {
    const Surface& src = *r.src;
    const Surface& dst = *r.dst->surface;
    Converter c;
    c.matcher = &matcher;
    c.src = &src;
    const std::size_t indices = src.Indexed() ? std::size_t(1) << src.bpp : 0;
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

// Source column of each destination column (nearest neighbour, pixel centres).
std::vector<int> AxisMap(int dstLen, int srcStart, int srcLen, bool mirror) {
    std::vector<int> map(static_cast<std::size_t>(dstLen));
    for (int i = 0; i < dstLen; ++i) {
        const int t = static_cast<int>((std::int64_t(2 * i + 1) * srcLen) / (std::int64_t(2) * dstLen));
        map[i] = srcStart + (mirror ? srcLen - 1 - t : t);
    }
    return map;
}

void ReadRow(const Surface& s, int y, const int* xs, int n, std::uint32_t* out) {
    const std::uint8_t* row = s.Row(y);
    switch (s.bpp) {
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = row[xs[i]];
        break;
    case 24:
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = row + 3 * xs[i];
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
    case 1:
        for (int i = 0; i < n; ++i) {
            const int x = x0 + i;
            out[i] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        break;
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
    switch (code) {
    case 0xCC: std::memmove(d, s, n); return true;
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
    default: return false;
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
            const std::uint8_t* p = s + 3 * cols[i];
            d[3 * i] = p[0];
            d[3 * i + 1] = p[1];
            d[3 * i + 2] = p[2];
        }
        break;
    default:
        for (int i = 0; i < n; ++i)
            std::memcpy(d + 4 * i, s + 4 * cols[i], 4);
    }
}

// 8-bit indices through a colour table onto 24- or 32-bit pixels.
void ExpandRow(std::uint8_t* d, const std::uint8_t* s, int n, const std::uint32_t* lut, int bytesPerPixel) {
    for (int i = 0; i < n; ++i, d += bytesPerPixel) {
        const std::uint32_t v = lut[s[i]];
        d[0] = static_cast<std::uint8_t>(v);
        d[1] = static_cast<std::uint8_t>(v >> 8);
        d[2] = static_cast<std::uint8_t>(v >> 16);
        if (bytesPerPixel == 4)
            d[3] = 0;
    }
}

// Device values as the bytes of an 8, 16, 24 or 32-bit row.
void PackRow(std::uint8_t* d, const std::uint32_t* v, int n, int bytesPerPixel) {
    if (bytesPerPixel == 3) {
        for (int i = 0; i < n; ++i, d += 3) {
            d[0] = static_cast<std::uint8_t>(v[i]);
            d[1] = static_cast<std::uint8_t>(v[i] >> 8);
            d[2] = static_cast<std::uint8_t>(v[i] >> 16);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < bytesPerPixel; ++b)
            *d++ = static_cast<std::uint8_t>(v[i] >> (8 * b));
}

// A negative extent runs backwards from its first pixel; turn it round and remember.
void MakePositive(int& start, int& extent, bool& mirror) {
    if (extent < 0) {
        start += extent + 1;
        extent = -extent;
        mirror = !mirror;
    }
}

bool IsByteOp(std::uint8_t code) { return code == 0xCC || code == 0x88 || code == 0xEE || code == 0x66; }

} // namespace

std::uint32_t ApplyRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (code) {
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
    }
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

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

Pattern::Pattern(DeviceContext& dc) : Pattern(dc, Find<Brush>(dc.state.brush)) {}

Pattern::Pattern(DeviceContext& dc, const Brush* brush) {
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
        lut_ = std::move(values);
        break;
    }
    }
}

std::uint32_t Pattern::At(int x, int y) const {
    switch (kind_) {
    case Kind::None: return 0;
    case Kind::Solid: return value_;
    case Kind::Hatch: return HatchPixel(hatch_, x - org_.x, y - org_.y) ? value_ : background_;
    case Kind::Bitmap: {
        const int px = Mod(x - org_.x, bitmap_->width), py = Mod(y - org_.y, bitmap_->height);
        return lut_[static_cast<std::size_t>(py) * bitmap_->width + px];
    }
    }
    return 0;
}

std::shared_ptr<Surface> CopySurface(const Surface& s) {
    auto copy = std::make_shared<Surface>();
    copy->width = s.width;
    copy->height = s.height;
    copy->bpp = s.bpp;
    copy->stride = static_cast<int>(RowBytes(s.width, s.bpp, 4));
    copy->bottomUp = false;
    copy->model = s.model;
    copy->colours = s.colours;
    copy->storage.assign(static_cast<std::size_t>(copy->stride) * s.height, 0);
    copy->bits = copy->storage.data();
    const std::size_t rowBytes = static_cast<std::size_t>(std::min<std::int64_t>(copy->stride, s.stride));
    for (int y = 0; y < s.height; ++y)
        std::memcpy(copy->Row(y), s.Row(y), rowBytes);
    return copy;
}

bool Blit(const BlitRequest& in) {
    BlitRequest r = in;
    if (!r.dst || !r.dst->surface)
        return false;
    Surface& dst = *r.dst->surface;
    const std::uint8_t code = RopCode(r.rop);
    const bool useS = RopUsesSource(code), useP = RopUsesPattern(code), useD = RopUsesDest(code);
    if (useS && !r.src)
        return false;
    if (!useS)
        r.src = nullptr;

    // Normalise: positive extents, mirroring where source and destination disagree.
    bool mirrorX = false, mirrorY = false;
    MakePositive(r.x, r.w, mirrorX);
    MakePositive(r.y, r.h, mirrorY);
    if (r.src) {
        MakePositive(r.sx, r.sw, mirrorX);
        MakePositive(r.sy, r.sh, mirrorY);
        if (r.sw == 0 || r.sh == 0)
            return false;
    }
    if (r.w == 0 || r.h == 0)
        return true;
    const RECT dstRect{r.x + r.dst->origin.x, r.y + r.dst->origin.y, r.x + r.dst->origin.x + r.w,
                       r.y + r.dst->origin.y + r.h};

    // Reading and writing one surface (scrolling): read from a copy taken first.
    std::shared_ptr<Surface> snapshot;
    if (r.src == &dst) {
        snapshot = CopySurface(dst);
        r.src = snapshot.get();
    }

    const bool stretched = r.src && (r.sw != r.w || r.sh != r.h || mirrorX || mirrorY);
    std::vector<int> xmap, ymap;
    if (r.src) {
        xmap = stretched ? AxisMap(r.w, r.sx, r.sw, mirrorX) : std::vector<int>();
        ymap = AxisMap(r.h, r.sy, r.sh, mirrorY);
        if (!stretched)
            for (int i = 0; i < r.h; ++i)
                ymap[i] = r.sy + i;
    }
    // Destination columns whose source column lies inside the source.
    int validLeft = dstRect.left, validRight = dstRect.right;
    if (r.src) {
        auto srcX = [&](int dx) { return stretched ? xmap[dx - dstRect.left] : r.sx + (dx - dstRect.left); };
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
    if (useP && pattern.IsNull() && !useS && !useD)
        return true;
    const std::uint32_t mask = dst.ValueMask();
    const bool identity = r.src && convert.mode == Converter::Mode::Identity && r.src->bpp == dst.bpp;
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
            cols.assign(xmap.begin() + (c.left - dstRect.left), xmap.begin() + (c.right - dstRect.left));
        }
        for (int y = c.top; y < c.bottom; ++y) {
            int sy = 0;
            if (r.src) {
                sy = ymap[y - dstRect.top];
                if (sy < 0 || sy >= r.src->height)
                    continue;
            }
            const int sx0 = r.src && !stretched ? r.sx + (c.left - dstRect.left) : 0;
            if (identity && !stretched && bytesPerPixel > 0 && IsByteOp(code)) {
                TryByteOp(code, dst.Row(y) + c.left * bytesPerPixel, r.src->Row(sy) + sx0 * bytesPerPixel,
                          static_cast<std::size_t>(n) * bytesPerPixel);
                continue;
            }
            if (identity && stretched && code == 0xCC && bytesPerPixel > 0) {
                std::uint8_t* d = dst.Row(y) + c.left * bytesPerPixel;
                const std::size_t rowBytes = static_cast<std::size_t>(n) * bytesPerPixel;
                if (y > c.top && ymap[y - dstRect.top] == ymap[y - 1 - dstRect.top]) {
                    // The same source row again (enlarging): copy the row just made.
                    std::memcpy(d, dst.Row(y - 1) + c.left * bytesPerPixel, rowBytes);
                    continue;
                }
                StretchRow(d, r.src->Row(sy), cols.data(), n, bytesPerPixel);
                continue;
            }
            if (convert.mode == Converter::Mode::Lut && code == 0xCC && !stretched && r.src->bpp == 8 &&
                dst.bpp >= 24) {
                ExpandRow(dst.Row(y) + c.left * bytesPerPixel, r.src->Row(sy) + sx0, n, convert.lut.data(),
                          bytesPerPixel);
                continue;
            }
            if (r.src) {
                if (stretched)
                    ReadRow(*r.src, sy, cols.data(), n, sv.data());
                else
                    ReadSpan(*r.src, sy, sx0, n, sv.data());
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
            if (bytesPerPixel > 0 && IsByteOp(code)) {
                // Converted source pixels laid out as destination bytes, then combined bytewise.
                packed.resize(static_cast<std::size_t>(n) * bytesPerPixel);
                PackRow(packed.data(), sv.data(), n, bytesPerPixel);
                TryByteOp(code, dst.Row(y) + c.left * bytesPerPixel, packed.data(), packed.size());
                continue;
            }
            if (useD)
                ReadSpan(dst, y, c.left, n, dv.data());
            if (code == 0xCC) {
                WriteSpan(dst, y, c.left, n, sv.data());
                continue;
            }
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
    if (pattern.IsNull() && RopUsesPattern(code))
        return;
    Surface& s = *dc.surface;
    const std::uint32_t mask = s.ValueMask();
    const bool useD = RopUsesDest(code);
    std::vector<std::uint32_t> dv;
    for (RECT c : dc.Clip().Rects()) {
        if (!ClipRect(c, area))
            continue;
        const int n = c.right - c.left;
        dv.resize(n);
        for (int y = c.top; y < c.bottom; ++y) {
            if (useD)
                ReadSpan(s, y, c.left, n, dv.data());
            for (int i = 0; i < n; ++i)
                dv[i] = ApplyRop(code, pattern.At(c.left + i, y), 0, dv[i]) & mask;
            WriteSpan(s, y, c.left, n, dv.data());
        }
    }
}

void PaintRegion(DeviceContext& dc, const Region& area, const Pattern& pattern, std::uint8_t code) {
    for (const RECT& r : area.Rects())
        PaintRect(dc, r, pattern, code);
}

void PaintPixels(DeviceContext& dc, const std::vector<POINT>& pixels, const Pattern& pattern, std::uint8_t code) {
    if (pattern.IsNull())
        return;
    Surface& s = *dc.surface;
    const Region& clip = dc.Clip();
    const bool simple = clip.Rects().size() == 1;
    const RECT box = clip.Box();
    const std::uint32_t mask = s.ValueMask();
    for (const POINT& p : pixels) {
        if (p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom)
            continue;
        if (!simple && !clip.Contains(p.x, p.y))
            continue;
        const std::uint32_t d = s.Get(p.x, p.y);
        s.Put(p.x, p.y, ApplyRop(code, pattern.At(p.x, p.y), 0, d) & mask);
    }
}

} // namespace platform::gdi
