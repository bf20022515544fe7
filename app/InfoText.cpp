/*
 * Draws a wrapped text in a fixed box over a background picture. GetInfoTextLayout gives the box
 * for a mode, and BltTextInfo composes background and text in a memory bitmap and copies it to the
 * target in one step. The wrapping itself works through TextSurface, which measures and draws, so
 * it needs no device context of its own; DcSurface is the GDI form of it. CreateInfoTextFont has
 * to run before a layout is requested, because the layout takes a copy of the font handle.
 */
#include "app/InfoText.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/ModeTables.h"
#include "app/StartupGlobals.h"

#include <cstring>
#include <vector>

// Null until CreateInfoTextFont and again after DeleteInfoTextFont; DrawWrappedText then keeps the
// font already selected in the context.
HFONT gInfoTextFont = nullptr;

namespace {

constexpr unsigned char kSpace = 32;
constexpr unsigned char kNoBreakSpace = 160;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Measures with whatever font is selected in the context, so the font must be in place before
// wrapping starts.
class DcSurface : public TextSurface {
public:
    explicit DcSurface(HDC dc) : dc_(dc) {}
    SIZE measure(std::string_view text) override {
        SIZE size{0, 0};
        GetTextExtentPoint(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size;
    }
    void draw(int x, int y, std::string_view text) override {
        TextOut(dc_, x, y, text.data(), static_cast<int>(text.size()));
    }

private:
    HDC dc_;
};

// A memory context with one object selected into it for its lifetime.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    // The old object goes back first, because GDI does not delete a bitmap that is still selected
    // into a context.
    ~MemoryDc() {
        if (previous_)
            SelectObject(dc_, previous_);
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC get() const { return dc_; }
    // Meant for one call per context: a second would overwrite the object that the destructor has
    // to put back.
    template <class Handle> void select(Handle object) { previous_ = SelectObject(dc_, object); }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

class OwnedBitmap {
public:
    OwnedBitmap() = default;
    ~OwnedBitmap() {
        if (bitmap_)
            DeleteObject(bitmap_);
    }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;

    HBITMAP get() const { return bitmap_; }
    // Takes ownership without deleting a bitmap already held, so it is called once per object.
    void reset(HBITMAP bitmap) { bitmap_ = bitmap; }

private:
    HBITMAP bitmap_ = nullptr;
};

// The longest start of `text` that fits `room`, ending before a blank at position 1 or
// later; npos when none fits.
std::size_t FindBreak(TextSurface& surface, std::string_view text, int room) {
    // Needs at least one character, since size() - 1 would wrap round for an empty text; the
    // caller asks only for two or more. In "New York City" the blank at 8 is tried first,
    // measuring "New York", and then the one at 3, measuring "New".
    for (std::size_t pos = text.size() - 1; pos >= 1; --pos) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if ((c == kSpace || c == kNoBreakSpace) && surface.measure(text.substr(0, pos)).cx <= room)
            return pos;
    }
    return std::string_view::npos;
}

} // namespace

void CreateInfoTextFont() {
    gInfoTextFont =
        CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Terrox 10");
}

void DeleteInfoTextFont() {
    if (gInfoTextFont) {
        DeleteObject(gInfoTextFont);
        gInfoTextFont = nullptr;
    }
}

void WrapTextOut(TextSurface& surface, int left, int top, int right, int bottom, int inset, int firstGap, int lineGap,
                 std::string_view text, int first) {
    struct Line {
        int y;
        std::string_view text;
    };
    std::vector<Line> lines;
    const int x = left + inset;
    // The inset is kept free on both sides: a width of 100 with an inset of 2 leaves 96.
    const int room = right - left - 2 * inset;
    int y = top + (first == 1 ? firstGap : lineGap);
    while (!text.empty()) {
        const int lineHeight = surface.measure(text).cy;
        if (bottom - firstGap - y < lineHeight)
            break;
        if (surface.measure(text).cx <= room) {
            lines.push_back({y, text});
            break;
        }
        const std::size_t cut = text.size() > 1 ? FindBreak(surface, text, room) : std::string_view::npos;
        // A first word wider than the room ends the text here; the lines collected so far are
        // still drawn.
        if (cut == std::string_view::npos)
            break;
        lines.push_back({y, text.substr(0, cut)});
        // Drops the blank at the cut as well, so the next line starts with the character after it.
        text.remove_prefix(cut + 1);
        y += lineHeight + lineGap;
    }
    // The lines below are drawn before the ones above them.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        surface.draw(x, it->y, it->text);
}

void WrapTextOut(HDC dc, int left, int top, int right, int bottom, int inset, int firstGap, int lineGap,
                 const char* text, int first) {
    if (!text || !*text)
        return;
    DcSurface surface(dc);
    WrapTextOut(surface, left, top, right, bottom, inset, firstGap, lineGap, text, first);
}

// Sets mode, colour and font for the drawing and puts the old ones back, so the caller's context
// keeps its state.
void DrawWrappedText(HDC dc, int left, int top, int right, int bottom, COLORREF colour, HFONT font, int inset,
                     int firstGap, int lineGap, const char* text) {
    if (!text || !*text)
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    WrapTextOut(dc, left, top, right, bottom, inset, firstGap, lineGap, text, 1);
    if (oldFont)
        SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// Returns 0 only for a missing context or layout or when no memory context could be made; an empty
// box or an empty text counts as success.
int BltTextInfo(HDC dc, HBITMAP background, const char* text, const InfoTextLayout* layout) {
    if (!dc) {
        Error(3005, 0, "BltTextInfo passed NULL destDC.");
        return 0;
    }
    if (!layout) {
        Error(3005, 0, "BltTextInfo passed NULL itl*.");
        return 0;
    }
    // Modes without a box have an empty one: there is nothing to draw.
    if (layout->width <= 0 || layout->height <= 0)
        return 1;
    OwnedBitmap boxBitmap; // outlives the context it is selected into
    MemoryDc box(dc);
    if (!box.get()) {
        Error(3005, 0, "BltTextInfo created NULL mem DC.");
        return 0;
    }
    boxBitmap.reset(CreateCompatibleBitmap(dc, layout->width, layout->height));
    box.select(boxBitmap.get());
    // Copies the part of the background that lies under the box, so the text replaces an earlier
    // one without traces. The inner block frees the background again at its end, as a bitmap can
    // be selected into only one context at a time.
    if (background) {
        MemoryDc source(dc);
        source.select(background);
        BitBlt(box.get(), 0, 0, layout->width, layout->height, source.get(), layout->x, layout->y, SRCCOPY);
    }
    if (text && *text)
        DrawWrappedText(box.get(), 0, 0, layout->width, layout->height, layout->colour, layout->font, layout->inset,
                        layout->firstGap, layout->lineGap, text);
    BitBlt(dc, layout->x, layout->y, layout->width, layout->height, box.get(), 0, 0, SRCCOPY);
    return 1;
}

// Fills in and returns the caller's layout. A mode without a box gets an empty layout, whose zero
// size makes BltTextInfo draw nothing. The font handle is copied as it stands now, so a layout
// must not be used after DeleteInfoTextFont.
InfoTextLayout* GetInfoTextLayout(InfoTextLayout* layout, int mode) {
    if (!layout)
        return layout;
    const int offset = GetSmallScreenOffset();
    const bool globeBox = (mode >= 2000 && mode <= 2002) || (mode >= 2101 && mode <= 2108) ||
                          (mode >= 2612 && mode <= 2616) || mode == 2618 || mode == 2619 ||
                          (mode >= 2701 && mode <= 2706);
    if (globeBox)
        *layout = {276, 426 - offset, 236, 14, kWhite, gInfoTextFont, 2, 0, 1};
    else if (mode == kCountryViewMode)
        *layout = {466, 240 - offset, 167, 120, kWhite, gInfoTextFont, 0, 0, 1};
    else
        *layout = {};
    return layout;
}
