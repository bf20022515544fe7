// Drawing icons: the system ones as simple figures in their usual colours, resource
// ones from their images (colour bits through the AND mask).
#include "platform/user/cursors.h"

#include "platform/kernel/ResTemplates.h"
#include "platform/win.h"

#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

// Both fonts are made on the first call and kept for later ones, so callers select them but must
// not delete them. A 32-pixel icon gets the 24-pixel letters, a 16-pixel one the 12-pixel letters.
HFONT GlyphFont(int size) {
    static HFONT font = CreateFont(-24, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    static HFONT small = CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    return size >= 24 ? font : small;
}

// Picks colours, a letter and a shape by id, draws the shape, then centres the letter on it. The
// starting values are those of the blue "i" in a white circle, so a case sets only what differs.
void DrawSystemIcon(HDC hdc, WORD id, int x, int y, int size) {
    COLORREF fillColour = RGB(255, 255, 255), glyphColour = RGB(0, 0, 255);
    const char* glyph = "i";
    bool triangle = false;
    switch (id) {
    case 32513: // IDI_HAND
        fillColour = RGB(255, 0, 0);
        glyphColour = RGB(255, 255, 255);
        glyph = "X";
        break;
    case 32514: // IDI_QUESTION
        glyph = "?";
        break;
    case 32515: // IDI_EXCLAMATION
        fillColour = RGB(255, 255, 0);
        glyphColour = RGB(0, 0, 0);
        glyph = "!";
        triangle = true;
        break;
    case 32516: // IDI_ASTERISK
        break;
    // The empty glyph is also the signal below to draw a small window instead of a circle and to
    // skip the text.
    default: // the application's window
        glyph = "";
        break;
    }
    HBRUSH fill = CreateSolidBrush(fillColour);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, fill);
    // Offset of the last pixel column and row. At size 32 it is 31, and the triangle's corners are
    // (16,1), (31,30) and (1,30) from the icon's corner.
    const int s = size - 1;
    if (triangle) {
        const POINT corners[] = {{x + size / 2, y + 1}, {x + s, y + s - 1}, {x + 1, y + s - 1}};
        Polygon(hdc, corners, 3);
    } else if (*glyph) {
        Ellipse(hdc, x + 1, y + 1, x + s, y + s);
    } else {
        Rectangle(hdc, x + 1, y + 2, x + s, y + s - 2);
        // The caption strip is a fifth of the size high, 6 pixels at size 32, and lies inside the
        // rectangle's outline.
        const RECT bar{x + 2, y + 3, x + s - 1, y + 3 + size / 5};
        HBRUSH caption = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
        FillRect(hdc, &bar, caption);
        DeleteObject(caption);
    }
    // The old objects go back first, because a brush must not be deleted while it is selected into
    // a device context.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(fill);
    if (!*glyph)
        return;
    // The text box starts a tenth of the size lower, 3 pixels at size 32, which moves the centred
    // letter down a little.
    RECT r{x, y + size / 10, x + size, y + size};
    HGDIOBJ oldFont = SelectObject(hdc, GlyphFont(size));
    // Without transparent mode the letter would paint a background box over the figure.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, glyphColour);
    DrawText(hdc, glyph, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, oldFont);
}

// An icon or cursor image is a packed DIB of twice its height: the colour rows, then a
// 1-bit AND mask. The mask clears where the icon is opaque, then the colours are XORed in.
struct IconBits {
    std::vector<BYTE> colourInfo; // BITMAPINFO of the colour part, at its real height
    const BYTE* colourBits = nullptr;
    // Laid out like a BITMAPINFO with a two-entry colour table, so Mask() can pass it to GDI as
    // one.
    struct MaskInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mask{};
    const BYTE* maskBits = nullptr;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;

    const BITMAPINFO* Colour() const { return reinterpret_cast<const BITMAPINFO*>(colourInfo.data()); }
    const BITMAPINFO* Mask() const { return reinterpret_cast<const BITMAPINFO*>(&mask); }
};

// The parts of an image resource; nullopt when the resource is missing or damaged.
std::optional<IconBits> ReadIconBits(WORD imageId, bool cursor) {
    auto bytes = platform::ResourceBytes(cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCE(imageId));
    IconBits out;
    std::size_t offset = 0;
    // The hot spot takes 4 bytes, so in a cursor the DIB header starts at offset 4 and every later
    // position counts from there.
    if (cursor) { // a cursor image starts with its hot spot
        const auto image = platform::ParseCursorImage(bytes);
        if (!image)
            return std::nullopt;
        out.hotX = image->hotX;
        out.hotY = image->hotY;
        offset = 4;
    }
    if (bytes.size() < offset + sizeof(BITMAPINFOHEADER))
        return std::nullopt;
    BITMAPINFOHEADER h;
    // Copied out rather than read in place, as the header may not be aligned within the resource
    // bytes.
    std::memcpy(&h, bytes.data() + offset, sizeof h);
    // The stored height covers the colour rows and the mask rows together, so a 32-pixel icon says
    // 64.
    const LONG width = h.biWidth, height = h.biHeight / 2;
    if (h.biSize < sizeof h || width <= 0 || height <= 0 || width > 256 || height > 256 || h.biCompression != BI_RGB ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32))
        return std::nullopt;
    // Up to 8 bits per pixel there is a colour table, and a count of 0 means the full one: 16
    // entries for 4 bits. Deeper images are taken to have none.
    const std::size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    const std::size_t tableEnd = offset + h.biSize + colours * sizeof(RGBQUAD);
    // Rows are padded to 4 bytes. A 32x32 icon of 4 bits has 16-byte colour rows, 512 bytes in
    // all, and 4-byte mask rows, 128 bytes. With a 40-byte header and 64 bytes of colour table it
    // needs 744 bytes.
    const std::size_t xorBytes =
        WIDTHBYTES(static_cast<DWORD>(width) * h.biBitCount) * static_cast<std::size_t>(height);
    const std::size_t andBytes = WIDTHBYTES(static_cast<DWORD>(width)) * static_cast<std::size_t>(height);
    // Must come before the copy below, which relies on the table and both pixel parts lying within
    // the resource.
    if (colours > 256 || bytes.size() < tableEnd + xorBytes + andBytes)
        return std::nullopt;
    // The colour part, with its header saying its real height.
    out.colourInfo.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                          bytes.begin() + static_cast<std::ptrdiff_t>(tableEnd));
    auto* colourHeader = reinterpret_cast<BITMAPINFOHEADER*>(out.colourInfo.data());
    // A longer header is cut to the standard size: the size field says so here, and the erase
    // below removes the extra bytes between header and colour table.
    colourHeader->biSize = sizeof(BITMAPINFOHEADER);
    colourHeader->biHeight = height;
    colourHeader->biSizeImage = 0;
    if (h.biSize > sizeof h) // keep the colour table right after a standard header
        out.colourInfo.erase(out.colourInfo.begin() + sizeof h, out.colourInfo.begin() + h.biSize);
    // The mask shares the colour part's width and real height, so its header is copied only after
    // those are corrected, then turned into a 1-bit one.
    out.mask.header = *reinterpret_cast<const BITMAPINFOHEADER*>(out.colourInfo.data());
    out.mask.header.biBitCount = 1;
    out.mask.header.biClrUsed = 2;
    // Entry 0 stays black from the zero initialisation. A 0 bit in the mask thus clears the screen
    // under SRCAND, and a 1 bit keeps it.
    out.mask.colours[1] = RGBQUAD{255, 255, 255, 0};
    out.colourBits = bytes.data() + tableEnd;
    out.maskBits = out.colourBits + xorBytes;
    out.width = width;
    out.height = height;
    return out;
}

bool DrawResourceIcon(HDC hdc, WORD imageId, bool cursor, int x, int y, int size) {
    const auto bits = ReadIconBits(imageId, cursor);
    if (!bits)
        return false;
    // COLORONCOLOR drops pixels when shrinking instead of combining them by AND or OR, which would
    // thicken or thin the figure.
    const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    // The mask has to be drawn first: it blackens the opaque pixels, and the XOR that follows then
    // puts the exact colours there. Where the mask keeps the screen, black colour bits leave it
    // unchanged.
    StretchDIBits(hdc, x, y, size, size, 0, 0, bits->width, bits->height, bits->maskBits, bits->Mask(), DIB_RGB_COLORS,
                  SRCAND);
    StretchDIBits(hdc, x, y, size, size, 0, 0, bits->width, bits->height, bits->colourBits, bits->Colour(),
                  DIB_RGB_COLORS, SRCINVERT);
    SetStretchBltMode(hdc, oldMode);
    return true;
}

// Draws a DIB into a fresh 32-bit top-down buffer of its size.
std::vector<std::uint32_t> Unpack(const BITMAPINFO* info, const BYTE* bits, int width, int height) {
    // The negative height asks for top-down rows, so index 0 is the top left pixel. At 32 bits the
    // rows have no padding and can be copied out as one block.
    BITMAPINFOHEADER target{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP surface =
        CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&target), DIB_RGB_COLORS, &pixels, nullptr, 0);
    std::vector<std::uint32_t> out;
    if (!surface || !pixels) {
        if (surface)
            DeleteObject(surface);
        return out;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    const auto* p = static_cast<const std::uint32_t*>(pixels);
    out.assign(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The surface must leave the device context before it can be deleted, and the pixels are
    // copied out before that, since they belong to it.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(surface);
    return out;
}

} // namespace

// Builds a pointer image from a resource icon or cursor by unpacking colours and mask separately
// and joining them pixel by pixel. System icons and other kinds give nullopt.
std::optional<backend::Image> ImageFor(HICON icon) {
    const IconInfo info = DescribeIcon(icon);
    const bool cursor = info.kind == IconKind::ResourceCursor;
    if (!cursor && info.kind != IconKind::ResourceIcon)
        return std::nullopt;
    const auto bits = ReadIconBits(info.imageId, cursor);
    if (!bits)
        return std::nullopt;
    const auto colour = Unpack(bits->Colour(), bits->colourBits, bits->width, bits->height);
    const auto mask = Unpack(bits->Mask(), bits->maskBits, bits->width, bits->height);
    // Catches a failed Unpack of either part, so the loop below can index both by the same i.
    if (colour.empty() || mask.size() != colour.size())
        return std::nullopt;
    backend::Image image;
    // Icon 5 gets the key 0x10005 and cursor 5 the key 5, so the two never clash.
    image.key = info.imageId | (cursor ? 0u : 0x10000u); // icon and cursor images are numbered apart
    image.width = bits->width;
    image.height = bits->height;
    // Keeps a hot spot past the right or bottom edge on the last pixel: 40 in a 32-pixel image
    // becomes 31.
    image.hotX = std::min(bits->hotX, bits->width - 1);
    image.hotY = std::min(bits->hotY, bits->height - 1);
    image.argb.resize(colour.size());
    for (std::size_t i = 0; i < colour.size(); ++i) {
        const std::uint32_t rgb = colour[i] & 0xFFFFFF;
        // The mask was unpacked to black and white, so zero here means a cleared bit, an opaque
        // pixel.
        if (!(mask[i] & 0xFFFFFF))
            image.argb[i] = 0xFF000000u | rgb; // opaque
        else if (rgb)
            image.argb[i] = 0xFF000000u; // the screen inverted: shown as black, which any pointer can show
        else
            image.argb[i] = 0; // the screen shows through
    }
    return image;
}

// Returns false when nothing was drawn, either because the kind is unknown or because the resource
// could not be read.
bool DrawIconSized(HDC hdc, HICON icon, int x, int y, int size) {
    const IconInfo info = DescribeIcon(icon);
    switch (info.kind) {
    case IconKind::SystemIcon:
        DrawSystemIcon(hdc, info.systemId, x, y, size);
        return true;
    case IconKind::ResourceIcon:
    case IconKind::ResourceCursor:
        return DrawResourceIcon(hdc, info.imageId, info.kind == IconKind::ResourceCursor, x, y, size);
    default:
        return false;
    }
}

} // namespace platform::user

// The icon is drawn square, with the system icon width used for both directions.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return platform::user::DrawIconSized(hdc, icon, x, y, GetSystemMetrics(SM_CXICON)) ? TRUE : FALSE;
}
