// What the chart tests share: a bitmap in the screen's colours to
// draw into, a host that records what a chart asks of the main window, and a print job
// that counts its pages.
#pragma once

#include "stats/charts/StatChart.h"
#include "stats/tests/TestRecord.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// Scales over infinite or undefined ranges, linear and logarithmic, for label code that
// must end on any scale (a chart's scale type with min, max and the log fields).
template <class Scale>
std::vector<Scale> UnboundedScales(Scale base) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Scale> out;
    for (bool log : {false, true})
        for (auto [min, max] : {std::pair{0.0f, inf}, std::pair{-inf, inf}, std::pair{nan, nan}, std::pair{1.0f, nan}}) {
            Scale s = base;
            s.log = log;
            s.min = min;
            s.max = max;
            s.logMin = s.logLargestNegative = std::log10(std::fabs(min));
            s.logSmallestPositive = 0;
            s.logMax = std::log10(max);
            out.push_back(s);
        }
    return out;
}

// A memory DC's own bitmap is monochrome; charts draw into one of the screen's depth.
inline HBITMAP ScreenBitmap(int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    return b;
}

// A visible window of the main window's 640x480 size for a chart's host, painted black as
// the statistics background round the chart area is.
inline HWND BlackChartWindow(const char* className) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    HWND window =
        CreateWindow(className, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    if (HDC dc = window ? GetDC(window) : nullptr) {
        RECT all{0, 0, 640, 480};
        FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
    }
    return window;
}

// A white letter-size sheet (850x1100) in the screen's colours, selected into `page`; the
// caller selects `*old` back and deletes the returned bitmap.
inline HBITMAP WhitePrintSheet(HDC page, HGDIOBJ* old) {
    HBITMAP sheet = ScreenBitmap(850, 1100);
    *old = SelectObject(page, sheet);
    RECT all{0, 0, 850, 1100};
    FillRect(page, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return sheet;
}

class TestChartHost : public StatChartHost {
public:
    HWND mainWindow() override { return window; }
    void redrawGlobe() override {}
    void refillPlaceList() override { ++refills; }
    void setChartMenusEnabled(bool enabled) override { menus = enabled; }
    void setPrintDataEnabled(bool enabled) override { printData = enabled; }
    void setLogScaleChecked(bool checked) override { logChecked = checked; }
    int screenBitsPerPixel() override { return 24; }
    HWND window = nullptr;
    int refills = 0;
    bool menus = false, logChecked = false;
    bool printData = false;
};

class CountingPrinting : public StatPrinting {
public:
    bool initPrinting(HDC, HWND, const char* title) override {
        titles.push_back(title);
        ++pages;
        return true;
    }
    void termPrinting() override { ++ended; }
    bool nextPage(HDC) override { return ++pages, true; }
    std::vector<std::string> titles;
    int pages = 0, ended = 0;
};
