/*
 * Turns a run of single-byte characters into pixels on a DC's surface. DrawRun measures the run
 * with RunWidth, fills the background cell if asked, then moves a pen along the baseline: PutGlyph
 * lays down coverage, PaintRect the underlines and strike-out, and the joined glyph boxes go to
 * NoteText at the end. The printer sink, one variable for the whole process, hears of the run
 * before anything is painted.
 */
#include "platform/gdi/text_draw.h"

#include "platform/gdi/colour.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_record.h"

#include <algorithm>

namespace platform::gdi {

namespace {

// Mixes three 8-bit channels by coverage `a` (0 to 255); the 127 rounds to the nearest value. Ink
// 200 over 100 at a = 64 gives (12800 + 19100 + 127) / 255 = 125. The top byte comes out zero.
std::uint32_t Blend(std::uint32_t ink, std::uint32_t under, int a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int i = (ink >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>((i * a + u * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

void PutGlyph(Surface& s, const Region& clip, const RECT& limit, const Glyph& g, int x0, int y0, std::uint32_t ink,
              bool smooth) {
    const RECT box{x0, y0, x0 + g.width, y0 + g.height};
    for (RECT c : clip.Rects()) {
        // Clipping to the glyph's box must come before the lookup, since it keeps the coverage
        // index inside the bitmap.
        if (!ClipRect(c, box) || !ClipRect(c, limit))
            continue;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) {
                // Rows follow each other without padding: in a glyph 5 wide at (10, 20), pixel
                // (12, 21) reads entry 1 * 5 + 2 = 7.
                const int a = g.coverage[static_cast<std::size_t>(y - y0) * g.width + (x - x0)];
                if (a == 0)
                    continue;
                if (!smooth || a == 255)
                    s.Put(x, y, ink);
                else
                    s.Put(x, y, Blend(ink, s.Get(x, y), a));
            }
    }
}

} // namespace

// `dx` must hold an entry for every byte of the text; an empty run is 0 wide.
int RunWidth(RealizedFont& font, std::string_view text, const int* dx) {
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        w += dx ? dx[i] : font.Advance(static_cast<unsigned char>(text[i]));
    return w;
}

namespace {
PrinterTextSink gPrinterTextSink = nullptr;
}

void SetPrinterTextSink(PrinterTextSink sink) { gPrinterTextSink = sink; }

void DrawRun(DeviceContext& dc, RealizedFont& font, int x, int baseline, std::string_view text, const int* dx,
             bool opaque, const RECT* limit, int underlineAt) {
    Surface& s = *dc.surface;
    const TEXTMETRIC& tm = font.Metrics();
    const RECT everything{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    const RECT bound = limit ? *limit : everything;
    const int width = RunWidth(font, text, dx);
    if (dc.printerJob && gPrinterTextSink)
        gPrinterTextSink(dc, x, baseline, text, width, tm.tmHeight);
    if (opaque) {
        RECT cell{x, baseline - tm.tmAscent, x + width, baseline + tm.tmDescent};
        if (ClipRect(cell, bound))
            PaintRect(dc, cell, Pattern::Solid(DeviceColour(dc, dc.state.bkColour)), 0xF0);
    }
    // Smooth edges need a true-colour surface to blend on; palette surfaces get sharp glyphs.
    const bool smooth = s.bpp >= 16 && s.model == ColourModel::Direct;
    const std::uint32_t ink = DeviceColour(dc, dc.state.textColour);
    const Region& clip = dc.Clip();
    int pen = x;
    // Empty until the first glyph with pixels replaces it outright; joining with it would drag the
    // box to (0, 0).
    RECT inked{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const Glyph& g = font.GlyphFor(c, smooth);
        if (g.width > 0) {
            PutGlyph(s, clip, bound, g, pen + g.left, baseline - g.top, ink, smooth);
            const RECT box{pen + g.left, baseline - g.top, pen + g.left + g.width, baseline - g.top + g.height};
            inked = RectEmpty(inked) ? box
                                     : RECT{std::min(inked.left, box.left), std::min(inked.top, box.top),
                                            std::max(inked.right, box.right), std::max(inked.bottom, box.bottom)};
        }
        const int advance = dx ? dx[i] : g.advance;
        // Lines are drawn per character, so one or all can be marked; an `underlineAt` of -1
        // matches no index.
        if (static_cast<int>(i) == underlineAt || tm.tmUnderlined) {
            RECT line{pen, baseline + font.UnderlinePosition(), pen + advance,
                      baseline + font.UnderlinePosition() + font.UnderlineThickness()};
            if (ClipRect(line, bound))
                PaintRect(dc, line, Pattern::Solid(ink), 0xF0);
        }
        pen += advance;
    }
    if (tm.tmStruckOut) {
        // With an ascent of 12 the bar starts 4 pixels above the baseline.
        const int y = baseline - tm.tmAscent / 3;
        RECT line{x, y, x + width, y + font.UnderlineThickness()};
        if (ClipRect(line, bound))
            PaintRect(dc, line, Pattern::Solid(ink), 0xF0);
    }
    NoteText(dc, text, inked, bound);
}

} // namespace platform::gdi
