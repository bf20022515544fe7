// Checks of where things stand on the headless screen, for the tests that look at one
// screen's layout: the rectangles of shown child windows against each other and against
// a panel, the extent of drawn text, and mini icons as a list draws them.
#pragma once

#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <cstdlib>
#include <string>
#include <vector>

inline std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A child window's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline bool RectsMeet(const RECT& a, const RECT& b) {
    RECT both{};
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Each pair of the shown controls (by id, children of `parent`) that overlap, "" when none
// does; an id with no shown window is named too.
inline std::string OverlappingControls(HWND parent, const std::vector<int>& ids) {
    std::string found;
    std::vector<std::pair<int, RECT>> shown;
    for (const int id : ids) {
        HWND child = GetDlgItem(parent, id);
        if (!child || !IsWindowVisible(child)) {
            found += "control " + std::to_string(id) + " is not shown\n";
            continue;
        }
        shown.emplace_back(id, ChildRect(child));
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (RectsMeet(shown[i].second, shown[j].second))
                found += "control " + std::to_string(shown[i].first) + " at " + RectText(shown[i].second) +
                         " overlaps control " + std::to_string(shown[j].first) + " at " +
                         RectText(shown[j].second) + "\n";
    return found;
}

// The shown controls of `parent` (by id) that meet a rectangle of its client area.
inline std::string ControlsMeeting(HWND parent, const std::vector<int>& ids, const RECT& area, const char* what) {
    std::string found;
    for (const int id : ids) {
        HWND child = GetDlgItem(parent, id);
        if (child && IsWindowVisible(child) && RectsMeet(ChildRect(child), area))
            found += "control " + std::to_string(id) + " at " + RectText(ChildRect(child)) + " meets " + what +
                     " at " + RectText(area) + "\n";
    }
    return found;
}

// The box round the pixels of a client rectangle of `window` that differ from `ground`
// by more than `tolerance` in a channel: where something is drawn on a plain ground. Empty
// (all zero) when nothing is.
inline RECT DrawnExtent(HWND window, const RECT& within, COLORREF ground, int tolerance = 40) {
    RECT box{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) {
            POINT p{x, y};
            ClientToScreen(window, &p);
            const COLORREF c = platform::ScreenPixel(p.x, p.y);
            if (std::abs(GetRValue(c) - GetRValue(ground)) <= tolerance &&
                std::abs(GetGValue(c) - GetGValue(ground)) <= tolerance &&
                std::abs(GetBValue(c) - GetBValue(ground)) <= tolerance)
                continue;
            box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
        }
    return box.left < box.right ? box : RECT{};
}

// How a mini icon drawn with its top-left at a screen point differs from its picture: its
// pixels off the magenta key must be the picture's, and no pixel of the cell may be the
// key itself. "" when the cell is the icon's.
inline std::string IconCellFaults(HBITMAP icon, POINT topLeft, const std::string& what) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, icon);
    int wrong = 0, key = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF want = GetPixel(memory, x, y);
            const COLORREF drawn = platform::ScreenPixel(topLeft.x + x, topLeft.y + y);
            if (drawn == RGB(255, 0, 255))
                ++key;
            else if (want != RGB(255, 0, 255) && drawn != want)
                ++wrong;
        }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (wrong == 0 && key == 0)
        return {};
    return what + ": " + std::to_string(wrong) + " pixels not the icon's, " + std::to_string(key) +
           " of the magenta key\n";
}

// The pixels of the magenta key inside a window as the screen shows it.
inline int KeyPixelsIn(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    int key = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            key += platform::ScreenPixel(x, y) == RGB(255, 0, 255);
    return key;
}
