/*
 * Implements a slider control that moves a movie between positions. Creating the window runs
 * layout, which divides the track into one column per label; hit testing, thumb placement and
 * label drawing then read those columns. A press or drag goes through cellAt to moveTo, which
 * repaints the strip at once and then asks the movie for the frame. play steps through the same
 * positions in a loop of its own and passes queued messages to filter while it waits. The handlers
 * share current, playing, which shuts out the mouse during that loop, and thumbHidden, which
 * decides whether a repaint shows the thumb.
 */
#include "framework/widgets/TimeLineBar.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/TIMEBAR.h"
#include "framework/widgets/WidgetHelpers.h"
#include "imaging/DIB.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace {

constexpr UINT kLabelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

HWND WindowOf(Base_WObj* object) { return object ? object->getHwnd() : nullptr; }

// The right and bottom edges lie outside, so two columns that touch do not both claim a pixel: 8
// to 53 contains x = 52 but not 53.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

} // namespace

TimeLineBar::TimeLineBar(const char* const* newLabels, int framed_) : Control(0), framed(framed_) { setUp(newLabels); }

TimeLineBar::TimeLineBar(const char* const* newLabels, int framed_, int id_) : Control(id_), framed(framed_) {
    setUp(newLabels);
}

TimeLineBar::TimeLineBar(const char* const* newLabels, int framed_, int id_, int value1, int value2)
    : Control(id_, value1, value2), framed(framed_) {
    setUp(newLabels);
}

// Shared by the three constructors. The thumb is measured here because layout and thumbLeft work
// from its width, and no window is needed yet.
void TimeLineBar::setUp(const char* const* newLabels) {
    thumb = BitmapFromDibResource(appInstance, 289, GetAppPalette(), DIB_RGB_COLORS, 0);
    spareThumb = BitmapFromDibResource(appInstance, 288, GetAppPalette(), DIB_RGB_COLORS, 0);
    valueFont = GetTerrox10Font();
    scaleFont = GetTerroxB11Font();
    if (!thumb || !spareThumb)
        Error(3005, 0, "Cannot load slider bitmap");
    if (!valueFont)
        Error(3005, 1, "Cannot create font for the slider");
    // The fallback is a stock object, which needs no deletion; the destructor leaves both fonts
    // alone.
    if (!scaleFont)
        scaleFont = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    copyLabels(newLabels);
    SIZE size = framework::BitmapSize(thumb);
    thumbWidth = size.cx;
    thumbHeight = size.cy;
    // One empty rectangle per label, filled in by layout. The count is fixed from here on:
    // setLabels trims its labels to fit it.
    cells.assign(labels.size(), RECT{});
    framework::SetSoundType(1);
}

// The bar owns these three bitmaps. GDI does not delete a bitmap that is still selected into a
// device context, so drawing code has to select the old one back first.
TimeLineBar::~TimeLineBar() {
    for (HBITMAP bitmap : {thumb, spareThumb, backgroundCopy})
        if (bitmap)
            DeleteObject(bitmap);
}

// The list ends at its first null pointer, and a null list means no labels. The texts are copied
// into strings, so the caller's array may go away afterwards.
void TimeLineBar::copyLabels(const char* const* newLabels) {
    labels.clear();
    if (!newLabels)
        return;
    for (const char* const* p = newLabels; *p; ++p)
        labels.emplace_back(*p);
}

BOOL TimeLineBar::CreateW(HWND parent, int, int, int, int, int x, int y, int width, int height) {
    if (!WindowObject::CreateW("ChildClass", "", WS_CHILD, x, y, width, height, parent, framework::ChildMenuId(id),
                               appInstance, nullptr))
        return 0;
    // layout asks the window for its rectangle, so it can run only after creation has succeeded.
    layout();
    backgroundCopy = TimeBar::copyMainBackgroundRect(x, y, width, height);
    return 1;
}

// Works in client coordinates. With a bar 200 wide, a thumb 16 wide and 4 labels, the track runs
// from 8 to 192, a cell is 46 wide, and the first two cells are 8 to 53 and 54 to 99.
void TimeLineBar::layout() {
    RECT r{};
    GetWindowRect(getHwnd(), &r);
    MapWindowPoints(nullptr, getHwnd(), reinterpret_cast<LPPOINT>(&r), 2);
    bar = r;
    // Insetting the track by half a thumb at each end keeps a thumb centred on any point of it
    // within the bar.
    track = {bar.left + thumbWidth / 2, bar.top, bar.right - thumbWidth / 2, bar.top};
    if (labels.empty())
        return;
    // The fractional width keeps rounding errors from adding up: 100 pixels over 7 cells start the
    // last cell at 85, where a whole width of 14 would start it at 84. The return above keeps an
    // empty label list from dividing by zero.
    const float cellWidth = static_cast<float>(track.right - track.left) / static_cast<float>(labels.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        RECT& c = cells[i];
        c.left = track.left + static_cast<int>(static_cast<float>(i) * cellWidth);
        // Taking off half a pixel before truncating keeps neighbours from overlapping. It can
        // leave a gap of a pixel that belongs to no cell.
        c.right = c.left + static_cast<int>(cellWidth - 0.5f);
        c.top = c.bottom = bar.top;
    }
}

// Centres the thumb on the current cell: for a cell from 8 to 53 the centre is 30, and a thumb 16
// wide starts at 22. Without cells it sits at the left end of the track.
int TimeLineBar::thumbLeft() const {
    if (cells.empty())
        return track.left - thumbWidth / 2;
    // A position beyond the cells (more frames than labels) sits on the last cell.
    const RECT& c = cells[static_cast<std::size_t>(std::clamp(current, 0, static_cast<int>(cells.size()) - 1))];
    const int centre = c.left + (c.right - c.left) / 2;
    return centre - thumbWidth / 2;
}

// At least one millisecond with a movie, and one second without.
int TimeLineBar::frameDelay() const { return movie ? std::max(movie->frameMilliseconds(), 1) : 1000; }

// Adding the half thumb back undoes the inset made in layout, so the strip covers each place the
// thumb can take. moveTo and play repaint just this part.
RECT TimeLineBar::stripRect() const {
    return {track.left - thumbWidth / 2, bar.top, track.right + thumbWidth / 2, bar.top + thumbHeight};
}

// Cells have no height of their own, so each one borrows the top and bottom of the client area and
// a point at any height in its column counts. A point in a gap between cells gives -1.
int TimeLineBar::cellAt(int x, int y) const {
    RECT client{};
    GetClientRect(getHwnd(), &client);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        RECT column = client;
        column.left = cells[i].left;
        column.right = cells[i].right;
        if (Inside(column, x, y))
            return static_cast<int>(i);
    }
    return -1;
}

void TimeLineBar::moveTo(int position) {
    // The inner max keeps the bounds in order, which std::clamp requires: with first 5 and last 2
    // the result is 5.
    current = std::clamp(position, first, std::max(first, last));
    RECT strip = stripRect();
    // Repaints before returning, so the thumb has already moved when the movie draws its frame.
    RedrawWindow(getHwnd(), &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (movie)
        movie->drawFrame(current, nullptr);
}

// A press on the thumb starts a drag without changing the position. A press elsewhere jumps to
// that cell if it lies within first and last.
LRESULT TimeLineBar::ProcessLeftBD(UINT, WPARAM, LPARAM lParam) {
    if (playing)
        return 0;
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    const int hit = cellAt(x, y);
    if (hit < 0)
        return 0;
    const int left = thumbLeft();
    RECT thumbRect{left, bar.top, left + thumbWidth, bar.bottom};
    if (Inside(thumbRect, x, y)) {
        // Capture keeps mouse moves coming while the pointer is outside the window; ProcessLeftBU
        // gives it back.
        SetCapture(getHwnd());
        dragging = 1;
    } else if (hit != current && hit >= first && hit <= last) {
        moveTo(hit);
    }
    return 0;
}

LRESULT TimeLineBar::Process_MOUSEMOVE(UINT, WPARAM, LPARAM lParam) {
    if (!dragging || playing)
        return 0;
    // Under capture the coordinates can be negative, so they are sign-extended: a low word of
    // 0xFFFE has to read as -2, not 65534. A point off the cells then counts as the current
    // position and nothing moves.
    int hit = cellAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (hit < 0)
        hit = current;
    if (hit != current && hit >= first && hit <= last)
        moveTo(hit);
    return 0;
}

LRESULT TimeLineBar::ProcessLeftBU(UINT, WPARAM, LPARAM) {
    // Capture is released only when a drag on this bar took it.
    if (!playing && dragging) {
        dragging = 0;
        ReleaseCapture();
    }
    return 0;
}

LRESULT TimeLineBar::Process_ERASEBKGND(UINT, WPARAM wParam, LPARAM) {
    RECT client{};
    GetClientRect(getHwnd(), &client);
    // The null brush paints nothing, and returning 1 tells Windows the background is done. Paint
    // covers the whole client area itself, so erasing first would only flicker.
    FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    return 1;
}

// Composes the picture in a memory bitmap, from back to front: artwork, frame, scale, thumb. One
// copy then puts it on the screen, so half-drawn states do not show.
LRESULT TimeLineBar::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(getHwnd(), &ps);
    if (!dc)
        return 0;
    const bool eightBit = GetScreenBitsPerPixel() == 8 && GetAppPalette();
    HPALETTE oldPalette = eightBit ? SelectPalette(dc, GetAppPalette(), FALSE) : nullptr;
    RECT client{};
    GetClientRect(getHwnd(), &client);
    RECT inMain = client;
    HWND main = framework::MainWindow();
    // The client rectangle in main window coordinates tells which piece of the artwork lies behind
    // the bar.
    MapWindowPoints(getHwnd(), main ? main : GetParent(getHwnd()), reinterpret_cast<LPPOINT>(&inMain), 2);
    HDC work = CreateCompatibleDC(dc);
    HBITMAP image = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ oldImage = SelectObject(work, image);
    if (HBITMAP background = framework::MainBackgroundBitmap()) {
        HDC src = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(src, background);
        BitBlt(work, 0, 0, client.right, client.bottom, src, inMain.left, inMain.top, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
    }
    if (framed) {
        HGDIOBJ oldPen = SelectObject(work, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(work, GetStockObject(LTGRAY_BRUSH));
        Rectangle(work, bar.left, bar.top, bar.right, bar.bottom);
        SelectObject(work, oldPen);
        SelectObject(work, oldBrush);
    }
    drawScale(work, ps.rcPaint);
    // The test has to stay here: with the thumb hidden, drawThumb forces a repaint of this window
    // instead of drawing, which would call back into Paint.
    if (!thumbHidden)
        drawThumb(work);
    BitBlt(dc, 0, 0, client.right, client.bottom, work, 0, 0, SRCCOPY);
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(work, oldImage);
    DeleteObject(image);
    DeleteDC(work);
    if (eightBit) {
        RealizePalette(dc);
        SelectPalette(dc, oldPalette, FALSE);
    }
    EndPaint(getHwnd(), &ps);
    return 0;
}

void TimeLineBar::drawScale(HDC hdc, const RECT& update) {
    if (backgroundCopy) {
        HDC src = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(src, backgroundCopy);
        BitBlt(hdc, track.left, 1, track.right - track.left, track.bottom - track.top, src, 0, 0, SRCCOPY);
        SelectObject(src, old);
        DeleteDC(src);
    }
    // A bar without labels has no scale.
    if (labels.empty())
        return;
    const int saved = SaveDC(hdc);
    SelectObject(hdc, scaleFont);
    SetBkMode(hdc, TRANSPARENT);
    RECT client{};
    GetClientRect(getHwnd(), &client);
    // This local hides the member of the same name: below, first is the size of the first label,
    // not a position.
    SIZE first{};
    GetTextExtentPoint32(hdc, labels[0].c_str(), static_cast<int>(labels[0].size()), &first);
    // As many as fit, at least one: an empty first label or a narrow bar divides by nothing.
    const unsigned usable = client.right > 20 ? static_cast<unsigned>(client.right - 20) : 0u;
    const unsigned fitting = std::max(1u, usable / std::max(1u, static_cast<unsigned>(first.cx)));
    // With a client width of 320 and a first label 50 wide, 300 / 50 = 6 labels fit; 24 labels
    // then give a stride of 4, so labels 0, 4, 8 and so on are considered.
    const int stride = std::max(1, static_cast<int>(labels.size() / fitting));
    if (labelled)
        for (std::size_t i = 0; i < labels.size(); i += static_cast<std::size_t>(stride)) {
            RECT c = cells[i];
            RECT overlap{};
            if (!IntersectRect(&overlap, &c, &update))
                continue;
            SetTextColor(hdc, static_cast<int>(i) == current ? PALETTERGB(255, 255, 255) : PALETTERGB(244, 147, 70));
            DrawText(hdc, labels[i].c_str(), -1, &c, kLabelFormat);
        }
    RestoreDC(hdc, saved);
}

// Draws a in the normal colour and b in the highlight colour, 3 pixels below the cell position.
// Indexes without a label are skipped, which matters because play passes last and first, and last
// may exceed the labels.
void TimeLineBar::drawTwoLabels(HDC hdc, int a, int b) {
    if (!labelled)
        return;
    const int saved = SaveDC(hdc);
    SelectObject(hdc, scaleFont);
    SetBkMode(hdc, TRANSPARENT);
    const std::pair<int, COLORREF> both[2] = {{a, PALETTERGB(244, 147, 70)}, {b, PALETTERGB(255, 255, 255)}};
    for (auto [i, colour] : both) {
        if (i < 0 || i >= labelCount())
            continue;
        RECT c = cells[static_cast<std::size_t>(i)];
        OffsetRect(&c, 0, 3);
        SetTextColor(hdc, colour);
        DrawText(hdc, labels[static_cast<std::size_t>(i)].c_str(), -1, &c, kLabelFormat);
    }
    RestoreDC(hdc, saved);
}

// Has two jobs, chosen by thumbHidden. A visible thumb is drawn into hdc. A hidden one is wiped by
// repainting the place it covered, and hdc is then not used.
void TimeLineBar::drawThumb(HDC hdc) {
    const int left = thumbLeft();
    if (!thumbHidden) {
        if (hdc)
            BltTransparent(hdc, thumb, left, bar.top, PALETTERGB(255, 255, 255));
        return;
    }
    RECT r{left, bar.top - 4, left + thumbWidth, bar.top - 4 + thumbHeight};
    HWND parent = GetParent(getHwnd());
    MapWindowPoints(getHwnd(), parent, reinterpret_cast<LPPOINT>(&r), 2);
    // The parent repaints first and without its children, then the bar repaints over it. Paint
    // leaves the thumb out because thumbHidden is set.
    RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    MapWindowPoints(parent, getHwnd(), reinterpret_cast<LPPOINT>(&r), 2);
    RedrawWindow(getHwnd(), &r, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

void TimeLineBar::hideThumb(HDC hdc) {
    // The flag must change before the call, since drawThumb reads it to choose between drawing and
    // wiping. With a null hdc only the flag changes.
    thumbHidden = 1;
    if (hdc)
        drawThumb(hdc);
}

void TimeLineBar::showThumb(HDC hdc) {
    thumbHidden = 0;
    if (hdc)
        drawThumb(hdc);
}

void TimeLineBar::drawValueText(HDC hdc, int x, int y) {
    const char* text = getPositionValue(current);
    if (!valueFont || !text)
        return;
    HGDIOBJ oldFont = SelectObject(hdc, valueFont);
    COLORREF oldColour = SetTextColor(hdc, RGB(0, 0, 0));
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32(hdc, text, static_cast<int>(std::strlen(text)), &size);
    // Text wider or taller than the thumb is left out altogether rather than clipped.
    if (size.cx <= thumbWidth && size.cy <= thumbHeight) {
        RECT r{x, y, x + thumbWidth, y + 10};
        DrawText(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColour);
    SelectObject(hdc, oldFont);
}

void TimeLineBar::setPositionValues(std::vector<const char*> texts) { positionTexts = std::move(texts); }

// The caller must pass exactly count arguments of type const char*, because va_arg cannot check
// them. A count of zero or less empties the list.
void TimeLineBar::setPositionValues(int count, ...) {
    std::vector<const char*> texts;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i)
        texts.push_back(va_arg(args, const char*));
    va_end(args);
    positionTexts = std::move(texts);
}

const char* TimeLineBar::getPositionValue(int index) const {
    return index >= 0 && index < static_cast<int>(positionTexts.size()) ? positionTexts[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

void TimeLineBar::setNarration(int on) {
    // The movie offers only a toggle, so it is called just when the wanted state differs. Both
    // sides are reduced to true or false first, so 2 and 1 count as equal.
    if (movie && (movie->narrationPlaying() != 0) != (on != 0))
        movie->toggleSound();
}

const char* TimeLineBar::getLabel(unsigned index) const {
    return index < labels.size() ? labels[index].c_str() : nullptr;
}

void TimeLineBar::setLabels(const char* const* newLabels) {
    const std::size_t cellCount = cells.size();
    copyLabels(newLabels);
    // The cells stay as laid out: labels beyond them are not kept.
    if (labels.size() > cellCount)
        labels.resize(cellCount);
    // Goes back to the start of the range, since the old position may have no label now.
    current = std::min(first, last);
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
}

// Asks for no repaint, so the new text appears the next time the bar is painted.
void TimeLineBar::setLabel(int index, const char* text) {
    if (index >= 0 && index < labelCount() && text)
        labels[static_cast<std::size_t>(index)] = text;
}

// Sets stopped to end playback and clears tidyUp when play should leave the thumb and play button
// as they are. playMode set to 0 makes play release its button.
void TimeLineBar::filter(const MSG& msg, bool& stopped, bool& tidyUp, HWND playButton, HWND narrationButton) {
    auto handOn = [&] {
        // The message goes back into the queue for whichever loop runs after play returns. stopped
        // has to be set with it, or the play loop would fetch the same message again.
        PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        stopped = true;
    };
    auto dispatch = [&] {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    };
    const HWND self = getHwnd();
    const HWND main = framework::MainWindow();
    const int x = LOWORD(msg.lParam);
    const int y = HIWORD(msg.lParam);
    switch (msg.message) {
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_SYSCOMMAND:
        handOn();
        tidyUp = false;
        return;
    case WM_COMMAND:
        if (framework::IsModeCommand(LOWORD(msg.wParam))) {
            handOn();
            tidyUp = false;
        } else {
            dispatch();
        }
        return;
    case WM_LBUTTONDOWN:
        // On the main window only a press inside the current picon ends playback; presses
        // elsewhere on it are dropped.
        if (msg.hwnd == main && main) {
            RECT picon{};
            if (framework::MainCurrentPicon(&picon) && Inside(picon, x, y))
                handOn();
        } else if (msg.hwnd == self && !Inside(bar, x, y)) {
            // dropped
        } else if (msg.hwnd == playButton && playButton) {
            // This press is used up here and not posted again, so the button itself does not
            // receive it.
            stopped = true;
            playMode = 0;
        } else if (msg.hwnd == narrationButton && narrationButton) {
            // playMode stays 1, so play leaves its button pressed when it returns.
            handOn();
        } else {
            handOn();
            playMode = 0;
        }
        return;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        if ((msg.hwnd == self && !Inside(bar, x, y)) || (main && msg.hwnd == main) ||
            (playButton && msg.hwnd == playButton) || (narrationButton && msg.hwnd == narrationButton))
            return;
        handOn();
        return;
    default:
        dispatch();
        return;
    }
}

void TimeLineBar::play() {
    if (!movie)
        return;
    const HWND playButton = WindowOf(framework::MainWindowControl(17));
    const HWND narrationButton = WindowOf(framework::MainWindowControl(16));
    const DWORD delay = static_cast<DWORD>(frameDelay());
    if (playButton) {
        SendMessage(playButton, BM_SETSTATE, 1, 0);
        RedrawWindow(playButton, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    HDC dc = GetDC(getHwnd());
    if (!dc)
        return;
    // A step that does not advance would never finish a pass.
    const int advance = std::max(step, 1);
    // Starts after the current position. With first 0, last 4, step 2 and current 1, the first
    // pass shows 2 and 4, and later passes show 0, 2 and 4. Starting on last, the first pass shows
    // nothing and the next begins at first.
    int position = current + 1;
    playing = 1;
    playMode = 1;
    bool stopped = false;
    bool tidyUp = true;
    bool firstPass = true;
    for (;;) {
        if (!firstPass) {
            drawTwoLabels(dc, last, first);
            current = std::min(first, last);
            position = first;
        }
        firstPass = false;
        thumbHidden = 0;
        drawThumb(dc);
        while (position <= last && playing == 1 && !stopped) {
            // Taken before drawing, so drawing time counts towards the delay: with 40 ms per frame
            // and 15 ms of drawing, the wait is 25 ms.
            const DWORD started = GetTickCount();
            current = std::clamp(position, first, std::max(first, last));
            RECT strip = stripRect();
            RedrawWindow(getHwnd(), &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            movie->drawFrame(position, nullptr);
            const DWORD deadline = started + delay;
            MSG msg{};
            // The signed difference survives the tick counter wrapping to zero: at 0xFFFFFFFB with
            // a deadline of 5 it is -10, so the wait goes on.
            while (static_cast<std::int32_t>(GetTickCount() - deadline) < 0 && !stopped)
                if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                    filter(msg, stopped, tidyUp, playButton, narrationButton);
            position += advance;
        }
        if (!stopped) {
            // Wipes the thumb from the end of the track before the next pass shows it at the
            // start.
            thumbHidden = 1;
            drawThumb(dc);
        }
        if (playing != 1 || stopped)
            break;
    }
    if (tidyUp) {
        thumbHidden = 0;
        drawThumb(dc);
        // Only a stop that cleared playMode lets the button up; other stops leave it pressed.
        if (playMode == 0 && playButton) {
            SendMessage(playButton, BM_SETSTATE, 0, 0);
            RedrawWindow(playButton, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    playing = 0;
    ReleaseDC(getHwnd(), dc);
}
