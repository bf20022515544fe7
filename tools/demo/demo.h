// A small program on the platform layer: a captioned window with a child that paints,
// counts clicks and keys, and runs a timer. It shows the layer working on a desktop
// (SDL) and headless, where a script drives it and a screenshot records the result.
#pragma once

#include "platform/win.h"

#include <cstdio>
#include <string>

namespace demo {

// Where things are, in the frame window's client coordinates.
constexpr int kFrameX = 60;
constexpr int kFrameY = 40;
constexpr int kFrameWidth = 420;
constexpr int kFrameHeight = 300;
constexpr RECT kButtonRect{20, 20, 180, 120}; // the child window
constexpr int kBarTop = 150;                  // the timer's progress bar
constexpr int kBarHeight = 20;
constexpr int kBarStep = 10; // pixels per tick
constexpr UINT kTimerPeriod = 100;

constexpr COLORREF kIdleColour = RGB(0, 0, 192);
constexpr COLORREF kClickedColour = RGB(0, 160, 0);
constexpr COLORREF kBarColour = RGB(192, 0, 0);

struct Options {
    bool headless = false;
    std::string screenshot;    // written as the window closes, in either mode
    unsigned closeAfterMs = 0; // closes the window by itself after this long (0: never)
    std::FILE* log = nullptr;  // where the run says what it does (nothing when null)
};

struct Result {
    int clicks = 0;
    int keys = 0;
    int ticks = 0;
    char lastChar = 0;
    bool headless = false;
    bool screenshotSaved = false;
};

// Runs the demo until its window closes; headless runs follow a fixed script.
Result Run(const Options& options);

} // namespace demo
