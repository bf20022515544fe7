// The program started headless on the built sample data for the main window's
// benchmarks, once per process, in a fresh working folder: the splash's and the start-up
// movie's waits pass on the virtual clock. The data folder is TERROX_BENCH_DATA, else the
// source tree's data/ (run.sh builds it).
#pragma once

#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "globe/GridLines.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/labels/LabelPlotter.h"
#include "media/player/SoundPlayer.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace bench {

inline std::filesystem::path DataFolder() {
    const char* env = std::getenv("TERROX_BENCH_DATA");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(TERROX_BENCH_DEFAULT_DATA);
}

struct Program {
    bool started = false;
    double startupSeconds = 0;
    std::unique_ptr<ProgramFolder> folder;

    // Kept to the end of the process; `finish` closes the program before the statics go.
    static Program& Get() {
        static auto* program = new Program;
        return *program;
    }
    void finish() {
        if (!started)
            return;
        soundPlayer.stop();
        StartupCleanup();
        platform::ResetDesktop();
        folder.reset();
        started = false;
    }
    bool start() {
        if (started)
            return true;
        if (!std::filesystem::exists(DataFolder() / "tx97_95.log"))
            return false;
        platform::UseHeadlessDesktop();
        folder = std::make_unique<ProgramFolder>(DataFolder(), "terrox_app_bench_");
        int exitCode = 0;
        const auto begin = std::chrono::steady_clock::now();
        started = StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode);
        startupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return started;
    }
};

// Every queued message handled, as the main loop would.
inline void DrainMessages() {
    MSG msg;
    for (int i = 0; i < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Puts the program in a mode; false (with the reason given) when it cannot be started or
// the mode does not open.
inline bool InMode(benchmark::State& state, int mode) {
    if (!Program::Get().start()) {
        state.SkipWithError("no built sample data (run.sh builds it; TERROX_BENCH_DATA names another folder)");
        return false;
    }
    if (theTerroxWin->currentMode() != mode) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
        DrainMessages();
    }
    if (theTerroxWin->currentMode() != mode) {
        state.SkipWithError("the mode does not open");
        return false;
    }
    return true;
}

// The Display menu's features switched on or off by their commands (141 the grid, 142
// the cities, 143 the map pins).
inline void ShowFeature(int command, std::uint32_t bit, bool on) {
    if (((theTerroxWin->featureBits & bit) != 0) != on)
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// The main window's full redraw of its view: the frame fetched (decoded again once drawn
// into), its labels laid out, the grid and the distance drawn into it, the frame and its
// labels drawn, and the locator.
inline void FullRedraw(TerroxWin& win, HDC dc) {
    win.currentFrame = gCurrentGlobe->frameIndex;
    win.getModeSpecificAVIFrame(win.frameCursor, win.currentFrame);
    win.updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    DrawGridLines(win.frameCursor, win.featureBits, win.globeFeaturesShown);
    DrawDistanceMeasure(&win, 1);
    win.drawGlobe(dc);
    win.updateSlaveGlobe(gCurrentGlobe, dc);
}

} // namespace bench
