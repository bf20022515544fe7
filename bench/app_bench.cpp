// The main window on the built sample data, each step as the user's command or click
// makes it: start-up to the main loop (the splash's and the start-up movie's waits pass
// on the headless desktop's virtual clock, so what is measured is the work), one mode
// change (the transition sound's wait likewise), a redraw of the globe box, one spin
// step toward the held pointer, one zoom step, one click that selects and names a
// country, and the statistics chart drawn; beside a memcpy of the 640x480 screen and of
// a 312x312 frame in the same run. The data folder is TERROX_BENCH_DATA, else the source
// tree's data/ (run.sh builds it).
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "bench/BenchEnd.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

struct TerroxWinTestAccess {
    static void setPointer(TerroxWin& win, int x, int y) {
        win.lastPointerX = x;
        win.lastPointerY = y;
    }
};

namespace {

namespace fs = std::filesystem;

fs::path DataFolder() {
    const char* env = std::getenv("TERROX_BENCH_DATA");
    return env && *env ? fs::path(env) : fs::path(TERROX_BENCH_DEFAULT_DATA);
}

// The program started once for the whole run: the start-up is its first figure.
struct Program {
    bool started = false;
    double startupSeconds = 0;
    std::unique_ptr<ProgramFolder> folder;

    static Program& Get() {
        static Program program;
        return program;
    }
    bool start() {
        if (started)
            return true;
        if (!fs::exists(DataFolder() / "tx97_95.log"))
            return false;
        platform::UseHeadlessDesktop();
        folder = std::make_unique<ProgramFolder>(DataFolder(), "terrox_app_bench_");
        int exitCode = 0;
        const auto begin = std::chrono::steady_clock::now();
        started = StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode);
        startupSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        AtBenchmarksEnd([this] { end(); });
        return started;
    }
    // Ends the program (its window may be gone already: other benchmarks reset the
    // desktop) and takes its folder away.
    void end() {
        if (started) {
            FinishProgram();
            StartupCleanup();
            started = false;
        }
        platform::ResetDesktop();
        folder.reset();
    }
};

void BM_AppStartup(benchmark::State& state) {
    Program& program = Program::Get();
    if (!program.start()) {
        state.SkipWithError("no built sample data (run.sh builds it; TERROX_BENCH_DATA names another folder)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(program.startupSeconds);
}
BENCHMARK(BM_AppStartup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AppModeChange(benchmark::State& state) {
    if (!Program::Get().start()) {
        state.SkipWithError("no built sample data");
        return;
    }
    int next = 2001;
    for (auto _ : state) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(next), 0);
        next = next == 2001 ? 2000 : 2001;
    }
}
BENCHMARK(BM_AppModeChange)->Unit(benchmark::kMillisecond);

void BM_AppGlobeRedraw(benchmark::State& state) {
    if (!Program::Get().start()) {
        state.SkipWithError("no built sample data");
        return;
    }
    HDC dc = GetDC(hMainWindow);
    for (auto _ : state)
        theTerroxWin->drawGlobe(dc);
    ReleaseDC(hMainWindow, dc);
}
BENCHMARK(BM_AppGlobeRedraw)->Unit(benchmark::kMicrosecond);

// Puts the program in a mode for a benchmark; false (with the reason given) when it
// cannot be started or the mode does not open.
bool InMode(benchmark::State& state, int mode) {
    if (!Program::Get().start()) {
        state.SkipWithError("no built sample data");
        return false;
    }
    if (theTerroxWin->currentMode() != mode)
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
    if (theTerroxWin->currentMode() != mode || !gCurrentGlobe) {
        state.SkipWithError("the mode does not open");
        return false;
    }
    return true;
}

// One step of the globe toward the pointer held off its left edge: the next cell's frame
// fetched and decoded, coloured, labelled, with the locator, blitted to the screen.
void BM_AppSpinStep(benchmark::State& state) {
    if (!InMode(state, 2000))
        return;
    TerroxWinTestAccess::setPointer(*theTerroxWin, 44 + 3, 108 + 156);
    HDC dc = GetDC(hMainWindow);
    for (auto _ : state)
        theTerroxWin->loopF(dc, gCurrentGlobe);
    ReleaseDC(hMainWindow, dc);
}
BENCHMARK(BM_AppSpinStep)->Unit(benchmark::kMicrosecond);

// One zoom step by the menu's command: in, then out, taken in turn.
void BM_AppZoomStep(benchmark::State& state) {
    if (!InMode(state, 2000))
        return;
    bool in = true;
    for (auto _ : state) {
        SendMessage(hMainWindow, WM_COMMAND, in ? 135 : 136, 0);
        in = !in;
    }
}
BENCHMARK(BM_AppZoomStep)->Unit(benchmark::kMillisecond);

// A click on the political globe, button down and up, and the main loop's turns until the
// country under it is selected and named; two countries taken in turn so every click
// changes it.
void BM_AppClickToNamedCountry(benchmark::State& state) {
    if (!InMode(state, 2002))
        return;
    auto click = [](POINT p) {
        const int before = theTerroxWin->getSelectedCountry();
        const LPARAM at = MAKELPARAM(p.x, p.y);
        SendMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(hMainWindow, WM_LBUTTONUP, 0, at);
        for (int turn = 0; turn < 50 && theTerroxWin->getSelectedCountry() == before; ++turn) {
            theTerroxWin->LoopFunction();
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        return theTerroxWin->getSelectedCountry();
    };
    // Two points near the middle of the globe on two different countries.
    std::vector<std::pair<POINT, int>> found;
    for (int dy : {0, -40, 40, -80, 80}) {
        for (int dx : {0, -40, 40, -80, 80}) {
            const POINT p{44 + 156 + dx, 108 + 156 + dy};
            const int country = click(p);
            if (country && (found.empty() || found.back().second != country))
                found.emplace_back(p, country);
        }
    }
    if (found.size() < 2) {
        state.SkipWithError("no two countries under the clicks");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(click(found[static_cast<std::size_t>(next)].first));
        next = 1 - next;
    }
}
BENCHMARK(BM_AppClickToNamedCountry)->Unit(benchmark::kMillisecond);

// The statistics mode's shaded globe chart with its legend, painted afresh.
void BM_AppChartDrawn(benchmark::State& state) {
    if (!InMode(state, 2003))
        return;
    const RECT chart{0, 100, 440, 480};
    for (auto _ : state)
        RedrawWindow(hMainWindow, &chart, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
BENCHMARK(BM_AppChartDrawn)->Unit(benchmark::kMillisecond);

// A memcpy of what the steps move: a 24-bit picture of the given width and height.
void BM_AppMemcpy(benchmark::State& state) {
    std::vector<unsigned char> from(static_cast<std::size_t>(state.range(0) * state.range(1) * 3), 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(from.size()));
}
// The 312x312 globe frame, and the 640x480 screen.
BENCHMARK(BM_AppMemcpy)->Args({312, 312})->Args({640, 480})->Unit(benchmark::kMicrosecond);

} // namespace
