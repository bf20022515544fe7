/*
 * Gives system push buttons a bevelled look in three shades of one colour by replacing their
 * window procedure. MakeColourButton fills the table's template with the drawing objects and swaps
 * the procedure; the WM_CREATE it then sends makes ColourButtonProc copy the template into an
 * entry for that window. From then on messages change the entry's state and invalidate the window,
 * and WM_PAINT draws from the entry. Nearly everything still goes on to the previous procedure
 * afterwards, and WM_DESTROY gives the procedure back and frees the entry.
 */
#include "framework/ColourButton.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kInitialEntries = 10;
constexpr int kCaptionChars = 40;
constexpr UINT kSetPressed = WM_USER + 3;

bool tableReady = false;

void Invalidate(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Resetting the entry also clears its window, which makes it free for findEntry to reuse. The
// palette is not deleted, as it was handed in by the caller of MakeColourButton.
void FreeEntryObjects(ColourButtonEntry& e) {
    for (HBRUSH b : {e.lightBrush, e.faceBrush, e.darkBrush})
        if (b)
            DeleteObject(b);
    for (HPEN p : {e.lightPen, e.facePen, e.darkPen})
        if (p)
            DeleteObject(p);
    e = ColourButtonEntry{};
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// LineTo leaves out its end point, and each line starts one pixel past a corner, so the four
// corner points stay undrawn; PaintColourButton colours them itself.
void Outline(HDC dc, const RECT& r) {
    Line(dc, r.left, r.top + 1, r.left, r.bottom);
    Line(dc, r.left + 1, r.bottom, r.right, r.bottom);
    Line(dc, r.right, r.bottom - 1, r.right, r.top);
    Line(dc, r.left + 1, r.top, r.right, r.top);
}

// Lies one pixel inside Outline and, unlike it, includes its corners, which thickens the border of
// a focused or pressed button.
void InnerOutline(HDC dc, const RECT& r) {
    Line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom);
    Line(dc, r.left + 1, r.bottom - 1, r.right, r.bottom - 1);
    Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top);
    Line(dc, r.left + 1, r.top + 1, r.right, r.top + 1);
}

void FocusMark(HDC dc, HPEN focusPen, int left, int top, int right, int bottom) {
    HGDIOBJ old = SelectObject(dc, focusPen);
    Line(dc, left, top, right, top);
    Line(dc, right, top, right, bottom);
    Line(dc, right, bottom, left, bottom);
    Line(dc, left, bottom, left, top);
    SelectObject(dc, old);
}

// Leaves its pen and brush selected; PaintColourButton puts the initial ones back before the DC is
// released.
void Shape(HDC dc, HPEN pen, HBRUSH brush, const POINT* points, int count) {
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Polygon(dc, points, count);
}

// Works on a copy: painting sends messages that reach the table again.
void PaintColourButton(HWND hwnd, const ColourButtonEntry e, HPEN focusPen) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    HPALETTE oldPalette = nullptr;
    if (e.palette) {
        oldPalette = SelectPalette(dc, e.palette, FALSE);
        // Only a 256-colour screen needs the palette realized; deeper ones show the colours
        // directly.
        if (GetDeviceCaps(dc, BITSPIXEL) == 8)
            RealizePalette(dc);
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);

    char caption[kCaptionChars] = "";
    const int length = GetWindowText(hwnd, caption, kCaptionChars);
    SIZE extent{};
    HDC screen = GetDC(nullptr);
    HGDIOBJ screenOld = font ? SelectObject(screen, font) : nullptr;
    GetTextExtentPoint32(screen, caption, length, &extent);
    if (screenOld)
        SelectObject(screen, screenOld);
    ReleaseDC(nullptr, screen);

    RECT r{};
    GetClientRect(hwnd, &r);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // Centres the caption: a client width of 100 and a text width of 40 give tx = 30. As L is 0 in
    // a client rectangle, R - tx = 70 is then the text's right edge, which the focus marks below
    // use.
    const int tx = (R - L - extent.cx) >> 1;
    const int ty = (B - T - extent.cy) >> 1;
    const bool focused = GetFocus() == hwnd;
    const POINT upperLeft[] = {{L + 1, T + 1}, {R - 1, T + 1}, {R - 4, T + 4},
                               {L + 4, T + 4}, {L + 4, B - 4}, {L + 1, B - 1}};
    HGDIOBJ initialPen = SelectObject(dc, e.lightPen);
    HGDIOBJ initialBrush = SelectObject(dc, e.lightBrush);

    // Pressed: the dark shade goes on the upper left, there is no lower right bevel, and caption
    // and focus mark move by one pixel right and down. With tx = 30 and R = 100 the mark spans 29
    // to 73 instead of 28 to 72.
    if (e.state == 2) {
        Shape(dc, e.darkPen, e.darkBrush, upperLeft, 6);
        SelectObject(dc, e.facePen);
        SelectObject(dc, e.faceBrush);
        Rectangle(dc, L + 4, T + 4, R - 1, B - 1);
        FocusMark(dc, focusPen, tx - 1, ty + 1, R - tx + 3, B - ty + 1);
        SelectObject(dc, initialPen);
        InnerOutline(dc, r);
        Outline(dc, r);
        TextOut(dc, tx + 1, ty + 1, caption, length);
    } else {
        Shape(dc, e.lightPen, e.lightBrush, upperLeft, 6);
        const POINT lowerRight[] = {{L + 1, B - 1}, {L + 4, B - 4}, {R - 4, B - 4},
                                    {R - 3, T + 4}, {R - 1, T + 1}, {R - 1, B - 1}};
        Shape(dc, e.darkPen, e.darkBrush, lowerRight, 6);
        SelectObject(dc, e.facePen);
        SelectObject(dc, e.faceBrush);
        if (focused)
            Rectangle(dc, L + 4, T + 4, R - 3, B - 3);
        else
            Rectangle(dc, L + 3, T + 3, R - 2, B - 2);
        // The outline and the caption's frame use the pen the DC came with, not one of the shades,
        // so it has to be selected again after each use of another pen.
        SelectObject(dc, initialPen);
        Outline(dc, r);
        if (focused) {
            FocusMark(dc, focusPen, tx - 2, ty, R - tx + 2, B - ty);
            SelectObject(dc, initialPen);
            InnerOutline(dc, r);
        }
        if (e.state == 3)
            SetTextColor(dc, e.disabledTextColour);
        TextOut(dc, tx, ty, caption, length);
    }

    // The corners take the parent's colour.
    HWND parent = GetParent(hwnd);
    HDC parentDC = GetDC(parent);
    const COLORREF corner = GetPixel(parentDC, 2, 2);
    ReleaseDC(parent, parentDC);
    for (const POINT p : {POINT{L, T}, POINT{L, B}, POINT{R, T}, POINT{R, B}})
        SetPixel(dc, p.x, p.y, corner);

    // The entry's pens and brushes must not stay selected in a DC, since a selected object cannot
    // be properly deleted when the button is destroyed.
    SelectObject(dc, initialPen);
    SelectObject(dc, initialBrush);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    EndPaint(hwnd, &ps);
}

} // namespace

// Channels are widened to int before adding, so nothing overflows: 100 becomes (100 + 255) / 2 =
// 177, and 255 stays 255. PALETTERGB makes GDI match the colour in the palette selected in the DC.
COLORREF ColourButtonLight(COLORREF c) {
    return PALETTERGB(static_cast<BYTE>((GetRValue(c) + 255) / 2), static_cast<BYTE>((GetGValue(c) + 255) / 2),
                      static_cast<BYTE>((GetBValue(c) + 255) / 2));
}

COLORREF ColourButtonFace(COLORREF c) { return PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Multiplies before dividing to keep precision: 100 becomes 200 / 3 = 66, and 0 stays 0.
COLORREF ColourButtonDark(COLORREF c) {
    return PALETTERGB(static_cast<BYTE>(2 * GetRValue(c) / 3), static_cast<BYTE>(2 * GetGValue(c) / 3),
                      static_cast<BYTE>(2 * GetBValue(c) / 3));
}

ColourButtonTable& TheColourButtonTable() {
    static ColourButtonTable table;
    return table;
}

void InitColourButtonTable() {
    if (tableReady)
        return;
    ColourButtonTable& table = TheColourButtonTable();
    table.entries.assign(kInitialEntries, ColourButtonEntry{});
    table.focusPen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    tableReady = true;
    // Registered after the table's static object was constructed, so at exit this runs before the
    // table's destructor.
    std::atexit(&FreeColourButtonTable);
}

void FreeColourButtonTable() {
    if (!tableReady)
        return;
    ColourButtonTable& table = TheColourButtonTable();
    table.entries.clear();
    if (table.focusPen)
        DeleteObject(table.focusPen);
    table.focusPen = nullptr;
    tableReady = false;
}

// Searches for the window's own entry first and only then for a free one, so a window never gets
// two. Adding an entry may move the vector's storage: a returned reference must not be kept across
// anything that can bring another button's first message.
ColourButtonEntry& ColourButtonTable::findEntry(HWND window) {
    for (scan = 0; scan < static_cast<int>(entries.size()); ++scan)
        if (entries[static_cast<std::size_t>(scan)].window == window)
            return entries[static_cast<std::size_t>(current = scan)];
    for (scan = 0; scan < static_cast<int>(entries.size()); ++scan) {
        if (!entries[static_cast<std::size_t>(scan)].window) {
            current = scan;
            break;
        }
    }
    if (scan == static_cast<int>(entries.size())) {
        entries.emplace_back();
        current = scan;
    }
    ColourButtonEntry& e = entries[static_cast<std::size_t>(current)];
    e = templateEntry;
    e.window = window;
    return e;
}

LRESULT MakeColourButton(HWND button, COLORREF colour, HPALETTE palette) {
    InitColourButtonTable();
    char name[20] = "";
    if (!GetClassName(button, name, sizeof name))
        return 0;
    if (const int differs = std::strcmp(name, "Button"))
        return differs;
    ColourButtonEntry& t = TheColourButtonTable().templateEntry;
    t = ColourButtonEntry{};
    // The whole template has to be filled before the procedure is swapped, because the first
    // message to arrive copies it into the table.
    t.previousProc = reinterpret_cast<WNDPROC>(GetWindowLong(button, GWL_WNDPROC));
    const COLORREF light = ColourButtonLight(colour);
    const COLORREF face = ColourButtonFace(colour);
    const COLORREF dark = ColourButtonDark(colour);
    t.lightBrush = CreateSolidBrush(light);
    t.faceBrush = CreateSolidBrush(face);
    t.darkBrush = CreateSolidBrush(dark);
    t.lightPen = CreatePen(PS_SOLID, 1, light);
    t.facePen = CreatePen(PS_SOLID, 1, face);
    t.darkPen = CreatePen(PS_SOLID, 1, dark);
    t.disabledTextColour = dark;
    t.palette = palette;
    t.state = IsWindowEnabled(button) ? 1 : 3;
    SetWindowLong(button, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ColourButtonProc));
    return SendMessage(button, WM_CREATE, 0, 0);
}

LRESULT ColourButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    InitColourButtonTable();
    ColourButtonTable& table = TheColourButtonTable();
    ColourButtonEntry& e = table.findEntry(hwnd);
    // Read before the switch, because WM_DESTROY clears the entry while the message must still be
    // passed on below.
    const WNDPROC previous = e.previousProc;
    switch (msg) {
    case WM_DESTROY:
        SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        FreeEntryObjects(e);
        break;
    case WM_SETFOCUS:
        Invalidate(hwnd);
        // wParam is the window that lost the focus; it is redrawn too, so that its focus mark
        // goes.
        if (wParam)
            Invalidate(reinterpret_cast<HWND>(wParam));
        break;
    case WM_KILLFOCUS:
        Invalidate(hwnd);
        break;
    case WM_ENABLE:
        e.state = wParam ? 1 : 3;
        Invalidate(hwnd);
        break;
    case WM_PAINT:
        PaintColourButton(hwnd, e, table.focusPen);
        break;
    case WM_GETDLGCODE:
        // For WM_GETDLGCODE wParam holds the key concerned: Enter shows the button pressed until
        // WM_KEYUP sets it back to normal. This message is answered here and does not reach the
        // previous procedure.
        if (wParam == VK_RETURN) {
            e.state = 2;
            Invalidate(hwnd);
        }
        return DLGC_DEFPUSHBUTTON;
    case WM_KEYUP:
        e.state = 1;
        Invalidate(hwnd);
        break;
    case kSetPressed:
        // Values other than 0 and 1 leave the state alone; in either case the message still goes
        // on to the previous procedure.
        if (wParam == 1 || wParam == 0) {
            e.state = wParam == 1 ? 2 : 1;
            Invalidate(hwnd);
        }
        break;
    default:
        break;
    }
    return previous ? CallWindowProc(previous, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}
