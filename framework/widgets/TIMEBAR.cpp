/*
 * Draws and drives a slider whose thumb stands on one of count positions. positionOfIndex and
 * indexAtX convert between indexes and client pixels, and both painting and mouse handling go
 * through them. Mouse handlers set index, move thumbX, repaint and then tell the listener, while
 * setIndex moves the thumb without telling it. paintBar builds the whole picture in memory,
 * background first, then labels, then thumb, and copies it to the main window. YearBar and DateBar
 * supply the texts and keep count equal to the size of their own vector.
 */
#include "framework/widgets/TIMEBAR.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/WidgetHelpers.h"
#include "imaging/DIB.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// PALETTERGB makes GDI pick the closest entry of the logical palette on a palette display. White
// marks the label of the current index and orange the others.
constexpr COLORREF kWhite = PALETTERGB(255, 255, 255);
constexpr COLORREF kOrange = PALETTERGB(244, 147, 70);
// DT_NOCLIP matters because drawLabels can pass a rectangle without height, and DT_NOPREFIX keeps
// an ampersand as a plain character.
constexpr UINT kLabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

// The window the bar paints on: the main window, else (a bar on its own) its parent.
HWND PaintTarget(HWND bar) {
    HWND main = framework::MainWindow();
    return main ? main : GetParent(bar);
}

// Copies the items into the vector; the count kept (0 for a null pointer or count <= 0).
template <typename T> int TakeItems(std::vector<T>& into, const T* items, int n) {
    into.clear();
    if (!items || n <= 0)
        return 0;
    into.assign(items, items + n);
    return n;
}

} // namespace

int isBlankText(const char* text) {
    if (!text)
        return 1;
    // The cast is needed because isspace is undefined for negative values, which a plain char
    // above 127 can have.
    for (const char* p = text; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return 0;
    return 1;
}

// ---- TimeBar

TimeBar::TimeBar(int count_, int, int alignment_) : Control(), alignment(alignment_), count(count_) {
    font = GetTerrox10Font();
    const int resources[3] = {288, 289, 290};
    for (int i = 0; i < 3; ++i)
        thumbs[i] = BitmapFromDibResource(appInstance, resources[i], GetAppPalette(), DIB_RGB_COLORS, 0);
    if (!thumbs[0] || !thumbs[1] || !thumbs[2])
        Error(3005, 0, "Cannot load bitmap slider from resource");
    if (!font)
        Error(3005, 1, "Cannot create font for the slider");
    // This is the bitmap setThumbStyle picks for style 0, the initial style. Its width feeds
    // half(), on which the position arithmetic rests.
    thumb = thumbs[1];
    SIZE size = framework::BitmapSize(thumb);
    thumbWidth = static_cast<unsigned>(size.cx);
    thumbHeight = static_cast<unsigned>(size.cy);
}

TimeBar::~TimeBar() {
    if (backgroundCopy)
        DeleteObject(backgroundCopy);
    // thumb only points at one of these three bitmaps, so it must not be deleted separately.
    for (HBITMAP& bitmap : thumbs)
        if (bitmap)
            DeleteObject(bitmap);
}

HBITMAP TimeBar::thumbBitmap(int resource) const {
    // The resource numbers run in step with the array: 288 is thumbs[0] and 290 is thumbs[2].
    return resource >= 288 && resource <= 290 ? thumbs[resource - 288] : nullptr;
}

HBITMAP TimeBar::copyMainBackgroundRect(int x, int y, int width, int height) {
    HBITMAP background = framework::MainBackgroundBitmap();
    return background ? CopyBitmapRect(background, x, y, width, height) : nullptr;
}

BOOL TimeBar::CreateW(HWND parent, int x, int y, int width, int height) {
    const int h = half();
    if (!WindowObject::CreateW("ChildClass", "", WS_CHILD, x - h, y, width + static_cast<int>(thumbWidth), height,
                               parent, framework::ChildMenuId(id), appInstance, nullptr))
        return 0;
    // The rectangle is the same as the window's, so the copy lines up with the bar at 0, 0. The
    // bar owns this bitmap and the destructor deletes it.
    backgroundCopy = copyMainBackgroundRect(x - h, y, width + static_cast<int>(thumbWidth), height);
    if (count > 0) {
        index = 0;
        // Can only be worked out once the window exists, because positionOfIndex reads the client
        // rectangle.
        thumbX = positionOfIndex(0) - h;
        InvalidateRect(getHwnd(), nullptr, FALSE);
    }
    return 1;
}

// Gives the x of the thumb's centre, so callers subtract half() to get its left edge. The track
// leaves half a thumb free at both ends. With a client width of 220, a thumb width of 20, four
// positions and alignment 1, span is 200 and cell is 25; index 2 lies at 10 + 25 + 100 = 135.
int TimeBar::positionOfIndex(int i) {
    RECT client{};
    GetClientRect(getHwnd(), &client);
    const int h = half();
    const int left = h;
    const int right = (client.right - client.left) - h;
    const int span = right - left;
    int offset = 0;
    if (count > 0) {
        const int cell = span / (2 * count);
        switch (alignment) {
        case 0:
            offset = 0;
            break;
        case 1:
            offset = cell;
            break;
        case 2:
            offset = 2 * cell;
            break;
        default:
            ErrorReport("TIMEBAR", 424, "Unexpected TimeBar alignment %d", alignment);
            offset = cell;
            break;
        }
    }
    // The product is taken in 64 bits so that a wide span times a large index cannot overflow.
    const int along = count > 0 ? static_cast<int>(static_cast<long long>(span) * i / count) : 0;
    return left + offset + along;
}

int TimeBar::indexAtX(int x) {
    RECT client{};
    GetClientRect(getHwnd(), &client);
    const int h = half();
    const int left = h;
    const int right = (client.right - client.left) - h;
    const int span = right - left;
    const int d = x - h;
    if (d < left)
        return 0;
    // Beyond the right end the result is count, one past the last index. drawLabels uses that as
    // its signal to stop, and clampedIndexAtX turns it into the last index.
    if (d > right)
        return count;
    if (span == 0)
        return 0;
    return static_cast<int>(static_cast<long long>(count) * d / span);
}

int TimeBar::clampedIndexAtX(int x) {
    int i = indexAtX(x);
    if (i >= count)
        i = count - 1;
    // A bar without positions keeps index 0.
    return std::max(i, 0);
}

void TimeBar::setIndex(int i) {
    // An index out of range is ignored, not clamped, so selectYear may pass -1 on an empty bar
    // without effect.
    if (i < 0 || i >= count)
        return;
    index = i;
    thumbX = positionOfIndex(i) - half();
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, FALSE);
}

void TimeBar::notifyListener() {
    if (listener)
        listener->onIndexChanged(index);
}

void TimeBar::setThumbStyle(int style) {
    thumbStyle = style;
    // Styles 0 and 1 use the bitmaps in swapped order: 0 takes thumbs[1], 1 takes thumbs[0] and 2
    // takes thumbs[2]. Any other style keeps the current bitmap.
    if (style >= 0 && style <= 2)
        thumb = thumbs[style == 0 ? 1 : style == 1 ? 0 : 2];
    SIZE size = framework::BitmapSize(thumb);
    thumbWidth = static_cast<unsigned>(size.cx);
    thumbHeight = static_cast<unsigned>(size.cy) + 8;
    if (getHwnd())
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TimeBar::setBackgroundBitmap(WORD marker) {
    // The marker is only compared: a new value forces an immediate repaint and a repeated one
    // costs nothing.
    if (marker == backgroundMarker)
        return;
    backgroundMarker = marker;
    if (getHwnd())
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT TimeBar::ProcessLeftBD(UINT, WPARAM, LPARAM lParam) {
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    const int top = thumbTop();
    if (x >= thumbX && x < thumbX + static_cast<int>(thumbWidth) && y >= top &&
        y < top + static_cast<int>(thumbHeight)) {
        // Capture keeps the mouse moves coming when the pointer leaves the bar during a drag;
        // ProcessLeftBU releases it.
        SetCapture(getHwnd());
        dragging = 1;
    }
    return 0;
}

LRESULT TimeBar::Process_MOUSEMOVE(UINT, WPARAM, LPARAM lParam) {
    if (!dragging)
        return 0;
    // The cast to short keeps the sign: with the mouse captured, a pointer 5 pixels left of the
    // bar arrives as 65531 and must be read as -5.
    const int x = static_cast<short>(LOWORD(lParam));
    index = clampedIndexAtX(x);
    const int left = positionOfIndex(index) - half();
    // Several mouse positions fall on the same index, so the repaint and the listener call happen
    // only when the thumb really moves.
    if (left != thumbX) {
        thumbX = left;
        erasing = 0;
        if (HDC dc = GetDC(getHwnd())) {
            RECT client{};
            GetClientRect(getHwnd(), &client);
            paintBar(dc, &client);
            ReleaseDC(getHwnd(), dc);
        }
        notifyListener();
    }
    InvalidateRect(getHwnd(), nullptr, FALSE);
    return 0;
}

LRESULT TimeBar::ProcessLeftBU(UINT, WPARAM, LPARAM lParam) {
    // The end of a drag changes nothing more, as the moves have already set the index and told the
    // listener. A release without a drag is a click on the track and moves the thumb there.
    if (dragging) {
        ReleaseCapture();
        dragging = 0;
        return 0;
    }
    index = clampedIndexAtX(LOWORD(lParam));
    const int left = positionOfIndex(index) - half();
    if (left != thumbX) {
        // Order matters here. drawThumb must still see the old thumbX to know which area to wipe,
        // and erasing makes the repaints it forces leave the thumb out. Only then does thumbX move
        // and a full repaint show the thumb at its new place.
        erasing = 1;
        drawThumb(nullptr);
        thumbX = left;
        erasing = 0;
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        notifyListener();
    } else {
        InvalidateRect(getHwnd(), nullptr, FALSE);
    }
    return 0;
}

LRESULT TimeBar::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(getHwnd(), &ps);
    if (!dc)
        return 0;
    const bool eightBit = GetScreenBitsPerPixel() == 8 && GetAppPalette();
    // On a 256-colour display the palette must be realized before drawing, or the colours would be
    // matched against whatever the system palette holds.
    if (eightBit) {
        SelectPalette(dc, GetAppPalette(), FALSE);
        RealizePalette(dc);
    }
    paintBar(dc, &ps.rcPaint);
    if (eightBit)
        SelectPalette(dc, nullptr, FALSE);
    EndPaint(getHwnd(), &ps);
    return 0;
}

// The hdc passed in serves only as the model for the memory DC and bitmap; the finished image goes
// to the DC of the window PaintTarget returns. Composing off screen keeps the viewer from seeing
// the background without its labels and thumb.
int TimeBar::paintBar(HDC hdc, const RECT* rect) {
    RECT client{};
    GetClientRect(getHwnd(), &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    HWND target = PaintTarget(getHwnd());
    POINT at{0, 0};
    // Finds where the bar's top left corner lies in the target window. The same point serves as
    // the source offset in the artwork and as the destination of the final copy.
    MapWindowPoints(getHwnd(), target, &at, 1);
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP image = CreateCompatibleBitmap(hdc, w, h);
    if (!mem || !image) {
        if (mem)
            DeleteDC(mem);
        if (image)
            DeleteObject(image);
        return 0;
    }
    HGDIOBJ oldImage = SelectObject(mem, image);
    auto layBitmap = [&](HBITMAP bitmap, int sx, int sy) {
        if (!bitmap)
            return;
        HDC src = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(src, bitmap);
        BitBlt(mem, 0, 0, w, h, src, sx, sy, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
    };
    layBitmap(framework::MainBackgroundBitmap(), at.x, at.y);
    // When a copy exists it covers the artwork laid just before; the artwork shows only if
    // backgroundCopy is null.
    layBitmap(backgroundCopy, 0, 0);
    RECT area = rect ? *rect : client;
    drawLabels(mem, &area);
    if (!erasing)
        drawThumb(mem);
    if (HDC targetDC = GetDC(target)) {
        BitBlt(targetDC, at.x, at.y, w, h, mem, 0, 0, SRCCOPY);
        ReleaseDC(target, targetDC);
    }
    // The bitmap has to be selected out first, because GDI does not delete one that is still
    // selected into a DC.
    SelectObject(mem, oldImage);
    DeleteObject(image);
    DeleteDC(mem);
    return 0;
}

unsigned TimeBar::maxLabelExtent(HDC hdc) {
    if (count <= 0)
        return 0;
    unsigned widest = 0, tallest = 0;
    for (int i = 0; i < count; ++i) {
        char text[16] = {};
        labelText(i, text, sizeof text);
        SIZE size{};
        GetTextExtentPoint32(hdc, text, static_cast<int>(std::strlen(text)), &size);
        // The masks keep a width from spilling into the height's half of the result. A widest
        // label of 18 and a tallest of 12 give 18 + 12 * 65536 = 786450.
        widest = std::max(widest, static_cast<unsigned>(size.cx) & 0xFFFFu);
        tallest = std::max(tallest, static_cast<unsigned>(size.cy) & 0xFFFFu);
    }
    return widest | (tallest << 16);
}

void TimeBar::drawLabels(HDC hdc, const RECT*) {
    if (count < 1 || !labelled)
        return;
    RECT client{};
    GetClientRect(getHwnd(), &client);
    // RestoreDC undoes the font, colour and background mode together, so drawThumb gets the same
    // DC unchanged.
    const int saved = SaveDC(hdc);
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, GetTerroxB11Font());
    const int halfWidth = (client.right - client.left) / 2;
    const int widest = static_cast<int>(maxLabelExtent(hdc) & 0xFFFFu);
    // Labels that all measure nothing cannot be spaced; none are drawn.
    if (widest > 0) {
        // Spaces the probes by how many labels fit. With a client width of 400, labels 20 wide and
        // 30 positions, n starts at 5 and doubles to 40 while p reaches 8; q is then 3 and step is
        // 200 / 4 = 50. The lower limits of 1 keep n growing and x advancing, so both loops end.
        int n = std::max(1, halfWidth / widest / 2);
        int p = 1;
        while (n < count) {
            n *= 2;
            p *= 2;
        }
        const int q = count / p;
        const int step = std::max(1, halfWidth / (q + 1));
        char last[40] = "";
        for (int x = 2;; x += step) {
            const int idx = indexAtX(x - widest);
            if (idx >= count)
                break;
            char text[40] = {};
            // Neighbouring probes can hit the same index or the same text. Comparing with the last
            // label drawn gives a run of January dates a single "Jan".
            if (idx < 0 || !labelText(idx, text, sizeof text) || std::strcmp(text, last) == 0)
                continue;
            std::strcpy(last, text);
            SetTextColor(hdc, idx == index && highlightsCurrentLabel() ? kWhite : kOrange);
            SIZE size{};
            GetTextExtentPoint32(hdc, text, static_cast<int>(std::strlen(text)), &size);
            RECT r{};
            r.left = positionOfIndex(idx) - size.cx / 2;
            r.right = r.left + size.cx;
            r.top = 5;
            // Outside style 1 the top and bottom are both 5, and the text shows only because
            // kLabelFormat has DT_NOCLIP.
            r.bottom = thumbStyle == 1 ? 13 : 5;
            DrawText(hdc, text, -1, &r, kLabelFormat);
        }
    }
    RestoreDC(hdc, saved);
}

void TimeBar::drawThumb(HDC hdc) {
    const int top = thumbTop();
    // In this mode nothing is drawn into hdc, which may be null. RDW_UPDATENOW makes the parent
    // and then the bar repaint the thumb's area before the call returns, while erasing is still
    // set.
    if (erasing) {
        RECT r{thumbX, top, thumbX + static_cast<int>(thumbWidth), top + static_cast<int>(thumbHeight)};
        RECT inParent = r;
        HWND parent = GetParent(getHwnd());
        MapWindowPoints(getHwnd(), parent, reinterpret_cast<LPPOINT>(&inParent), 2);
        RedrawWindow(parent, &inParent, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
        RedrawWindow(getHwnd(), &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
        return;
    }
    if (count < 2 || !hdc)
        return;
    // Worked out again at each paint, so the thumb follows a changed index, count or window width.
    thumbX = positionOfIndex(index) - half();
    char text[16] = {};
    thumbText(index, text, sizeof text);
    if (isBlankText(text)) {
        BltTransparent(hdc, thumb, thumbX, top, PALETTERGB(255, 255, 255));
        return;
    }
    if (labelled) {
        BltTransparent(hdc, thumbs[0], thumbX, top, PALETTERGB(255, 255, 255));
        drawThumbText(hdc, thumbX, thumbStyle == 1 ? 22 : 14);
    } else {
        BltTransparent(hdc, thumb, thumbX, top, PALETTERGB(255, 255, 255));
    }
    if (thumbStyle == 1)
        drawThumbText(hdc, thumbX, 22);
}

void TimeBar::drawThumbText(HDC hdc, int x, int y) {
    if (!font)
        return;
    char text[16] = {};
    thumbText(index, text, sizeof text);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    COLORREF oldColour = SetTextColor(hdc, RGB(0, 0, 0));
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32(hdc, text, static_cast<int>(std::strlen(text)), &size);
    // A text larger than the thumb is left out altogether, not cut short.
    if (size.cx <= static_cast<int>(thumbWidth) && size.cy <= static_cast<int>(thumbHeight)) {
        // Centred on the thumb's line, in a rectangle as tall as the text, so that the
        // rectangle cuts none of it off.
        const int top = y + 5 - size.cy / 2;
        RECT r{x, top, x + static_cast<int>(thumbWidth), top + size.cy};
        DrawText(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColour);
    SelectObject(hdc, oldFont);
}

// ---- YearBar

YearBar::YearBar(const int* years_, int count_, int spare, int alignment_) : TimeBar(count_, spare, alignment_) {
    // Replaces the count given to the base class, since a null pointer with a count of 5 leaves no
    // years and must give 0.
    count = TakeItems(years, years_, count_);
}

int YearBar::labelText(int i, char* buffer, int size) {
    int year = yearAt(i);
    if (count >= 2) {
        // Keeps the last two digits: 1999 becomes 99, while 2005 becomes 105 and then 5, printed
        // as "05".
        if (year > 1900) {
            year -= 1900;
            if (year >= 100)
                year %= 100;
        }
        std::snprintf(buffer, static_cast<std::size_t>(size), "%02d", year);
    } else {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%04d", year);
    }
    return 1;
}

int YearBar::thumbText(int i, char* buffer, int size) {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%4d", yearAt(i));
    return 1;
}

void YearBar::setYears(const int* years_, int count_) {
    count = TakeItems(years, years_, count_);
    // A shorter list can leave the index past the end, so it moves to the last year, or to 0 when
    // the list is empty. The listener is not told.
    if (index >= count)
        index = std::max(count - 1, 0);
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

int YearBar::selectYear(int year) {
    // Relies on the years being in ascending order. With 1990, 1995 and 2000, asking for 1993
    // selects index 1 and returns 1; asking for 2005 selects index 2 and returns 0.
    for (int i = 0; i < count; ++i)
        if (years[i] >= year) {
            setIndex(i);
            return 1;
        }
    setIndex(count - 1);
    return 0;
}

// ---- DateBar

DateBar::DateBar(const DayMonth* dates_, int count_, int spare, int alignment_) : TimeBar(count_, spare, alignment_) {
    count = TakeItems(dates, dates_, count_);
}

DayMonth DateBar::dateAt(int i) const {
    if (i >= 0 && i < static_cast<int>(dates.size()))
        return dates[i];
    // An index out of range gives a zero date instead of reading past the vector; labelText then
    // reports that it has no text.
    DayMonth zero;
    zero.value = 0;
    return zero;
}

int DateBar::labelText(int i, char* buffer, int size) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int month = dateAt(i).month();
    // A month outside 1..12 (the zero date of an index out of range) has no name.
    if (month < 1 || month > 12) {
        if (size > 0)
            buffer[0] = '\0';
        return 0;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", kMonths[month - 1]);
    return 1;
}

int DateBar::thumbText(int i, char* buffer, int size) {
    const DayMonth date = dateAt(i);
    // Month first: the 5th of March reads "3-5".
    std::snprintf(buffer, static_cast<std::size_t>(size), "%d-%d", date.month(), date.day());
    return 1;
}

void DateBar::setDates(const DayMonth* dates_, int count_) {
    count = TakeItems(dates, dates_, count_);
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}
