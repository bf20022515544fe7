/*
 * Finds the font file for a DC's logical font, sizes it with FreeType and supplies the metrics,
 * advances and glyph bitmaps that text drawing uses. FontFor is the entry: it converts the logical
 * height and width to pixels and looks in a process-wide cache before it opens a face. Each
 * RealizedFont owns its FreeType face and fills its advances and glyphs on first use. The cache
 * owns the RealizedFonts, so pointers handed out last just until their entry is dropped, which
 * happens when the font generation changes or DropFontsOf is called.
 */
#include "platform/gdi/font.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/font_files.h"
#include "platform/gdi/font_object.h"
#include "platform/gdi/mapping.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace platform::gdi {

namespace {

constexpr int kDefaultCellHeight = 16;
// Upper limit on the mapped font height, so that an extreme mapping can't ask for enormous glyphs.
constexpr int kMaxPixelHeight = 2000;

// Windows-1252 bytes 0x80-0x9F; the rest are Latin-1.
constexpr std::uint16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// FreeType gives sizes in 1/64 pixel. Adding half a pixel before the shift rounds to nearest: 100,
// about 1.56 pixels, becomes 2.
int Round26(long v) { return static_cast<int>((v + 32) >> 6); }

// Holds what makes one realized font differ from another. Underline and strikeout don't alter the
// glyphs but are stored in the metrics, so they need entries of their own. A new field must go
// into operator< too, or fonts that differ in it would share one entry.
struct CacheKey {
    std::string path;
    long index;
    int cellHeight, emHeight, width, weight;
    bool italic, underline, strike;
    unsigned generation;
    bool operator<(const CacheKey& o) const {
        return std::tie(path, index, cellHeight, emHeight, width, weight, italic, underline, strike, generation) <
               std::tie(o.path, o.index, o.cellHeight, o.emHeight, o.width, o.weight, o.italic, o.underline, o.strike,
                        o.generation);
    }
};

std::map<CacheKey, std::unique_ptr<RealizedFont>>& Cache() {
    static auto* cache =
        new std::map<CacheKey, std::unique_ptr<RealizedFont>>; // never destroyed: static objects call in at exit
    return *cache;
}

// Once fonts were added or removed, a face name may find another file: the faces sized
// before are never asked for again, so they go.
void DropStaleFonts(unsigned generation) {
    // This destroys fonts handed out under an older generation, so a RealizedFont pointer must not
    // be kept across a later FontFor call.
    std::erase_if(Cache(), [generation](const auto& entry) { return entry.first.generation != generation; });
}

// Picks the bitmap strike nearest the wanted cell height.
void SelectStrike(FT_Face face, int cellHeight) {
    // Needs at least one strike, which FontFor checks. On a tie the earlier strike stays.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - cellHeight) <
            std::abs(face->available_sizes[best].height - cellHeight))
            best = i;
    FT_Select_Size(face, best);
}

// The em size in pixels for a LOGFONT height in pixels: negative heights give the em
// (character height), positive ones the cell (ascent plus descent).
int EmForCell(FT_Face face, int cell) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Without usable OS/2 values the face's own ascender and descender serve; the descender is
    // negative, so subtracting it adds its depth. With 2048 units per em and a cell of 2400 units,
    // a cell of 16 pixels gives 13.65, so an em of 14.
    const int units = os2 && os2->usWinAscent + os2->usWinDescent > 0 ? os2->usWinAscent + os2->usWinDescent
                                                                      : face->ascender - face->descender;
    if (units <= 0)
        return cell;
    return std::max(1, static_cast<int>(std::lround(double(cell) * face->units_per_EM / units)));
}

// The horizontal em size that gives characters an average width of `average` pixels;
// 0 (the same as the height) when no width is asked for.
FT_UInt WidthForAverage(FT_Face face, int em, int average) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (average <= 0 || !os2 || os2->xAvgCharWidth <= 0)
        return 0;
    // `natural` is the average width at this em without stretching. With 2048 units per em, an
    // average of 1024 and em 16 it is 8 pixels, so asking for 12 gives a horizontal em of 24.
    const double natural = double(os2->xAvgCharWidth) * em / face->units_per_EM;
    return static_cast<FT_UInt>(std::max(1L, std::lround(em * average / natural)));
}

} // namespace

// 0x80 becomes U+20AC, the euro sign. Bytes that Windows-1252 leaves undefined, such as 0x81, map
// to themselves.
std::uint32_t UnicodeOf(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c; }

// Takes over the face, which must already have its size set. The order matters: ComputeMetrics may
// call Advance, which needs the advances marked as unmeasured (-1) and unicode_ decided.
RealizedFont::RealizedFont(FT_FaceRec_* face, const LOGFONT& lf, int, int emHeight) : face_(face) {
    advances_.fill(-1);
    // Bitmap fonts carry a byte-coded character map: look characters up by their byte.
    if (!face->charmap && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    unicode_ = face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE;
    faceName_ = face->family_name ? face->family_name : "";
    ComputeMetrics(lf, emHeight);
}

RealizedFont::~RealizedFont() { FT_Done_Face(face_); }

// Uses one of three sources: the design units of a scalable face, the header of a Windows bitmap
// font, or FreeType's size metrics for other bitmap fonts. Style fields at the end come mostly
// from the LOGFONT, as the caller asked for them.
void RealizedFont::ComputeMetrics(const LOGFONT& lf, int emHeight) {
    TEXTMETRIC& tm = metrics_;
    FT_Face f = face_;
    const bool scalable = FT_IS_SCALABLE(f);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    FT_WinFNT_HeaderRec fnt;
    const bool isFnt = !scalable && FT_Get_WinFNT_Header(f, &fnt) == 0;
    if (scalable) {
        const double scale = double(emHeight) / f->units_per_EM;
        // The horizontal scale is separate because WidthForAverage may have stretched the face.
        const double xScale = double(f->size->metrics.x_ppem) / f->units_per_EM;
        const int asc = os2 && os2->usWinAscent ? os2->usWinAscent : f->ascender;
        // usWinDescent is positive below the baseline while FreeType's descender is negative
        // there, hence the sign change.
        const int desc = os2 && os2->usWinDescent ? os2->usWinDescent : -f->descender;
        tm.tmAscent = static_cast<LONG>(std::lround(asc * scale));
        tm.tmDescent = static_cast<LONG>(std::lround(desc * scale));
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        // The part of the cell beyond the em. With ascent 1900, descent 500, 2048 units per em and
        // em 14, the cell is 13 + 3 = 16 and this is 2.
        tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - emHeight);
        // Line spacing beyond the cell: the face's line height less ascent and descent.
        const int lineGap = f->height - (asc + desc);
        tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround(lineGap * scale)));
        tm.tmAveCharWidth = os2 && os2->xAvgCharWidth ? static_cast<LONG>(std::lround(os2->xAvgCharWidth * xScale))
                                                      : static_cast<LONG>(Advance('x'));
        tm.tmMaxCharWidth = static_cast<LONG>(std::lround((f->bbox.xMax - f->bbox.xMin) * xScale));
        // FreeType gives positions below the baseline as negative. The minimum of 1 keeps the
        // underline off the baseline, and the next line keeps it visible at small sizes.
        underlinePos_ = std::max(1, static_cast<int>(std::lround(-f->underline_position * scale)));
        underlineThickness_ = std::max(1, static_cast<int>(std::lround(f->underline_thickness * scale)));
    } else if (isFnt) {
        tm.tmHeight = fnt.pixel_height;
        tm.tmAscent = fnt.ascent;
        tm.tmDescent = fnt.pixel_height - fnt.ascent;
        tm.tmInternalLeading = fnt.internal_leading;
        tm.tmExternalLeading = fnt.external_leading;
        tm.tmAveCharWidth = fnt.avg_width;
        tm.tmMaxCharWidth = fnt.max_width;
        underlinePos_ = std::max(1, static_cast<int>(tm.tmDescent) / 2);
    } else {
        tm.tmAscent = Round26(f->size->metrics.ascender);
        tm.tmDescent = -Round26(f->size->metrics.descender);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmAveCharWidth = Advance('x');
        tm.tmMaxCharWidth = Round26(f->size->metrics.max_advance);
    }
    // A weight of 0 means no preference, so the face's own style decides.
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : ((f->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 128;
    tm.tmBreakChar = 32;
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    // TMPF_FIXED_PITCH set means variable pitch, as on Windows.
    BYTE pitch = FT_IS_FIXED_WIDTH(f) ? 0 : TMPF_FIXED_PITCH;
    if (scalable)
        pitch |= TMPF_VECTOR | TMPF_TRUETYPE;
    tm.tmPitchAndFamily = static_cast<BYTE>(pitch | (lf.lfPitchAndFamily & 0xF0));
}

// Without a Unicode character map the face is looked up by the raw byte, so the Windows-1252 table
// must not be applied.
unsigned long RealizedFont::CodeOf(unsigned char c) const { return unicode_ ? UnicodeOf(c) : c; }

// Measured once per character. A glyph that fails to load is stored as 0 and not tried again. The
// same advance serves smooth and sharp drawing, so text takes the same width in both.
int RealizedFont::Advance(unsigned char c) {
    if (advances_[c] < 0) {
        const FT_UInt gi = FT_Get_Char_Index(face_, CodeOf(c));
        advances_[c] = FT_Load_Glyph(face_, gi, FT_LOAD_DEFAULT) == 0 ? Round26(face_->glyph->advance.x) : 0;
    }
    return advances_[c];
}

Glyph RealizedFont::Render(unsigned char c, bool smooth) {
    Glyph g;
    // Must come before the load below: Advance may load a glyph itself, and the face has a single
    // slot, so a later call could replace the glyph being rendered. Set early, it also keeps the
    // spacing right if loading or rendering fails.
    g.advance = Advance(c);
    const FT_UInt gi = FT_Get_Char_Index(face_, CodeOf(c));
    const FT_Int32 load = FT_LOAD_DEFAULT | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(face_, gi, load) != 0)
        return g;
    FT_GlyphSlot slot = face_->glyph;
    // Bitmap fonts deliver a finished bitmap; just outlines need rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        // Rows are `pitch` bytes apart, which may be more than the width needs.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            std::uint8_t v = 0;
            // One bit per pixel, leftmost in the highest bit: x=10 is bit 5 of byte 1. Both
            // formats end up as coverage from 0 to 255.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                v = row[x];
            // Sharp text allows no partial coverage, so grey values are cut at 128.
            g.coverage[static_cast<std::size_t>(y) * g.width + x] = smooth ? v : (v >= 128 ? 255 : 0);
        }
    }
    return g;
}

const Glyph& RealizedFont::GlyphFor(unsigned char c, bool smooth) {
    // Smooth and sharp bitmaps of one character differ, so each has its own cache.
    auto& slot = smooth ? smooth_[c] : sharp_[c];
    if (!slot)
        slot = Render(c, smooth);
    return *slot;
}

// A DC whose font handle no longer resolves falls back to the system font. Returns null if no file
// is found, FreeType isn't available or the face can't be opened; failures aren't cached, so the
// next call tries again.
RealizedFont* FontFor(DeviceContext& dc) {
    EnsureStockObjects();
    const Font* font = Find<Font>(dc.state.font);
    if (!font)
        font = Find<Font>(GetStockObject(SYSTEM_FONT));
    const LOGFONT& lf = font->log;
    const int wanted = std::min(kMaxPixelHeight, DeviceLengthY(dc.state, lf.lfHeight));
    // Just one of cell and em is nonzero. A positive lfHeight sets the cell, a negative one the
    // em, and 0 a cell of 16. A height that scales down to nothing becomes 1.
    const int cell = lf.lfHeight == 0 ? kDefaultCellHeight : (lf.lfHeight > 0 ? std::max(1, wanted) : 0);
    const int em = lf.lfHeight < 0 ? std::max(1, wanted) : 0;
    const auto file = FindFontFile(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)), lf.lfWeight,
                                   lf.lfItalic != 0, lf.lfPitchAndFamily, cell ? cell : em);
    if (!file || !FreeType())
        return nullptr;
    const unsigned generation = FontGeneration();
    // Old faces go before the lookup, so the cache doesn't collect fonts from earlier font sets.
    DropStaleFonts(generation);
    CacheKey key{file->path,
                 file->index,
                 cell,
                 em,
                 DeviceLengthX(dc.state, lf.lfWidth),
                 lf.lfWeight,
                 lf.lfItalic != 0,
                 lf.lfUnderline != 0,
                 lf.lfStrikeOut != 0,
                 generation};
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(FreeType(), file->path.c_str(), file->index, &face) != 0)
        return nullptr;
    int emPixels = em;
    if (FT_IS_SCALABLE(face)) {
        // A cell height can be converted just now, because the ratio of em to cell comes from the
        // opened face.
        if (emPixels == 0)
            emPixels = EmForCell(face, cell);
        FT_Set_Pixel_Sizes(face, WidthForAverage(face, emPixels, DeviceLengthX(dc.state, lf.lfWidth)),
                           static_cast<FT_UInt>(emPixels));
    } else if (face->num_fixed_sizes > 0) {
        SelectStrike(face, cell ? cell : em);
        // A bitmap font can't be scaled, so the em becomes that of the chosen strike, not the one
        // asked for.
        emPixels = face->size->metrics.y_ppem;
    }
    auto realized = std::make_unique<RealizedFont>(face, lf, cell, emPixels);
    realized->SetPath(file->path);
    // The raw pointer is taken before ownership moves into the map. Map entries don't move when
    // others are added, and the object stays in place.
    RealizedFont* raw = realized.get();
    cache.emplace(std::move(key), std::move(realized));
    return raw;
}

std::size_t RealizedFontCount() { return Cache().size(); }

// Drops each size and style made from this file, closing the faces open on it. erase returns the
// next entry, so the loop continues correctly after a removal.
void DropFontsOf(const std::string& path) {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();)
        it = it->first.path == path ? cache.erase(it) : std::next(it);
}

} // namespace platform::gdi
