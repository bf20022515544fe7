// Drawing icons: the system ones as simple figures in their usual colours, resource
// ones from their images (colour bits through the AND mask).
#include "platform/user/cursors.h"

#include "platform/win.h"

#include <cstring>

namespace platform::user {

namespace {

HFONT GlyphFont(int size) {
    static HFONT font = CreateFont(-24, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    static HFONT small = CreateFont(-12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
    return size >= 24 ? font : small;
}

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
    default: // the application's window
        glyph = "";
        break;
    }
    HBRUSH fill = CreateSolidBrush(fillColour);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, fill);
    const int s = size - 1;
    if (triangle) {
        const POINT corners[] = {{x + size / 2, y + 1}, {x + s, y + s - 1}, {x + 1, y + s - 1}};
        Polygon(hdc, corners, 3);
    } else if (*glyph) {
        Ellipse(hdc, x + 1, y + 1, x + s, y + s);
    } else {
        Rectangle(hdc, x + 1, y + 2, x + s, y + s - 2);
        const RECT bar{x + 2, y + 3, x + s - 1, y + 3 + size / 5};
        HBRUSH caption = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
        FillRect(hdc, &bar, caption);
        DeleteObject(caption);
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(fill);
    if (!*glyph)
        return;
    RECT r{x, y + size / 10, x + size, y + size};
    HGDIOBJ oldFont = SelectObject(hdc, GlyphFont(size));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, glyphColour);
    DrawText(hdc, glyph, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, oldFont);
}

// An icon image is a packed DIB of twice its height: the colour rows, then a 1-bit
// AND mask. The mask clears where the icon is opaque, then the colours are XORed in.
bool DrawResourceIcon(HDC hdc, WORD imageId, bool cursor, int x, int y, int size) {
    auto bytes = platform::ResourceBytes(cursor ? RT_CURSOR : RT_ICON, MAKEINTRESOURCE(imageId));
    std::size_t offset = cursor ? 4 : 0; // a cursor image starts with its hot spot
    if (bytes.size() < offset + sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes.data() + offset, sizeof h);
    const LONG width = h.biWidth, height = h.biHeight / 2;
    if (h.biSize < sizeof h || width <= 0 || height <= 0 || width > 256 || height > 256 || h.biCompression != BI_RGB ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32))
        return false;
    const std::size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    const std::size_t tableEnd = offset + h.biSize + colours * sizeof(RGBQUAD);
    const std::size_t xorBytes = WIDTHBYTES(static_cast<DWORD>(width) * h.biBitCount) * static_cast<std::size_t>(height);
    const std::size_t andBytes = WIDTHBYTES(static_cast<DWORD>(width)) * static_cast<std::size_t>(height);
    if (colours > 256 || bytes.size() < tableEnd + xorBytes + andBytes)
        return false;
    // The colour part, with its header saying its real height.
    std::vector<BYTE> colourInfo(bytes.begin() + offset, bytes.begin() + tableEnd);
    auto* colourHeader = reinterpret_cast<BITMAPINFOHEADER*>(colourInfo.data());
    colourHeader->biSize = sizeof(BITMAPINFOHEADER);
    colourHeader->biHeight = height;
    colourHeader->biSizeImage = 0;
    if (h.biSize > sizeof h) // keep the colour table right after a standard header
        colourInfo.erase(colourInfo.begin() + sizeof h, colourInfo.begin() + h.biSize);
    struct MaskInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } mask{};
    mask.header = *colourHeader;
    mask.header.biBitCount = 1;
    mask.header.biClrUsed = 2;
    mask.colours[1] = RGBQUAD{255, 255, 255, 0};
    const BYTE* colourBits = bytes.data() + tableEnd;
    const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    StretchDIBits(hdc, x, y, size, size, 0, 0, width, height, colourBits + xorBytes,
                  reinterpret_cast<const BITMAPINFO*>(&mask), DIB_RGB_COLORS, SRCAND);
    StretchDIBits(hdc, x, y, size, size, 0, 0, width, height, colourBits,
                  reinterpret_cast<const BITMAPINFO*>(colourInfo.data()), DIB_RGB_COLORS, SRCINVERT);
    SetStretchBltMode(hdc, oldMode);
    return true;
}

} // namespace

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

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return platform::user::DrawIconSized(hdc, icon, x, y, GetSystemMetrics(SM_CXICON)) ? TRUE : FALSE;
}
