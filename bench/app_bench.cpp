// The main window on the built sample data, each step as the user's command or click
// makes it: start-up to the main loop (the splash's and the start-up movie's waits pass
// on the headless desktop's virtual clock, so what is measured is the work), one mode
// change (the transition sound's wait likewise), a redraw of the globe box, one spin
// step toward the held pointer, one zoom step, one click that selects and names a
// country, and the statistics chart drawn; beside a memcpy of the 640x480 screen and of
// a 312x312 frame in the same run. The data folder is TERROX_BENCH_DATA, else the source
// tree's data/ (run.sh builds it).
#include "bench/BenchProgram.h"
#include "globe/geometry/GlobeMovement.h"
#include "imaging/AviFrames.h"
#include "platform/gdi.h"
#include "platform/media/jpeg_frames.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

struct TerroxWinTestAccess {
    static void setPointer(TerroxWin& win, int x, int y) {
        win.lastPointerX = x;
        win.lastPointerY = y;
    }
};

namespace {

using bench::InMode;
using bench::Program;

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

// One mode change by its menu command, from the first mode to the second (the way back is
// not timed).
void BM_AppModeChange(benchmark::State& state) {
    const int from = static_cast<int>(state.range(0));
    const int to = static_cast<int>(state.range(1));
    if (!InMode(state, from))
        return;
    for (auto _ : state) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(to), 0);
        state.PauseTiming();
        if (theTerroxWin->currentMode() != to) {
            state.ResumeTiming();
            state.SkipWithError("the mode does not open");
            break;
        }
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(from), 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AppModeChange)
    ->ArgNames({"from", "to"})
    ->Args({2000, 2001})
    ->Args({2001, 2002})
    ->Args({2002, 2000})
    ->Args({2000, 2003})
    ->Args({2003, 2000})
    ->Args({2002, 2003})
    ->Args({2000, 2402})
    ->Args({2000, 2404})
    ->Args({2402, 2000})
    ->Args({2000, 2501})
    ->Args({2501, 2000})
    ->Args({2000, 2701})
    ->Unit(benchmark::kMillisecond);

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

// The Display menu's cities and grid shown, as the redraw figures are measured.
void ShowCitiesAndGrid() {
    bench::ShowFeature(141, kFeatureGrid, true);
    bench::ShowFeature(142, kFeatureCities, true);
}

// One zoom step by the menu's command with the cities and the grid shown: in, then out,
// taken in turn.
void BM_AppZoomStep(benchmark::State& state) {
    if (!InMode(state, 2000))
        return;
    ShowCitiesAndGrid();
    bool in = true;
    for (auto _ : state) {
        SendMessage(hMainWindow, WM_COMMAND, in ? 135 : 136, 0);
        in = !in;
    }
}
BENCHMARK(BM_AppZoomStep)->Unit(benchmark::kMillisecond);

// A click on the political globe with the cities and the grid shown, button down and up,
// and the main loop's turns until the country under it is selected and named; two
// countries taken in turn so every click changes it.
void BM_AppClickToNamedCountry(benchmark::State& state) {
    if (!InMode(state, 2002))
        return;
    ShowCitiesAndGrid();
    // Over Africa and Europe, wherever the benchmarks before left the globe.
    theTerroxWin->moveGlobeTo(gCurrentGlobe, DegreesToAngle(20), DegreesToAngle(15));
    bench::DrainMessages();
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

// The main window's full redraw of a new view with the cities and the grid shown: one
// cell of spin, the frame fetched and decoded, its labels laid out, the grid drawn into
// it, the frame and labels drawn, and the locator.
void BM_AppFullRedraw(benchmark::State& state) {
    if (!InMode(state, 2000))
        return;
    ShowCitiesAndGrid();
    TerroxWin& win = *theTerroxWin;
    HDC dc = GetDC(hMainWindow);
    for (auto _ : state) {
        MoveGlobeByCells(gCurrentGlobe, 1, 0);
        bench::FullRedraw(win, dc);
    }
    ReleaseDC(hMainWindow, dc);
}
BENCHMARK(BM_AppFullRedraw)->Unit(benchmark::kMicrosecond);

// libjpeg's own decode of the globe frame the steps above fetch, read raw from the movie:
// the floor of any step that shows a new frame.
void BM_AppLibjpegDecodeFrame(benchmark::State& state) {
    if (!InMode(state, 2000))
        return;
    const AviFrameCursor* cursor = theTerroxWin->frameCursor;
    const BITMAPINFOHEADER* frame = cursor ? cursor->frame : nullptr;
    if (!frame || !cursor->stream) {
        state.SkipWithError("no globe frame");
        return;
    }
    const int width = frame->biWidth, height = std::abs(frame->biHeight);
    LONG bytes = 0;
    AVIStreamRead(cursor->stream, cursor->currentFrame, 1, nullptr, 0, &bytes, nullptr);
    std::vector<BYTE> jpeg(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
    if (jpeg.empty() || AVIStreamRead(cursor->stream, cursor->currentFrame, 1, jpeg.data(), bytes, &bytes, nullptr) != 0) {
        state.SkipWithError("the frame cannot be read raw");
        return;
    }
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<BYTE> out(stride * static_cast<std::size_t>(height));
    platform::media::JpegFrameDecoder decoder;
    for (auto _ : state) {
        if (!decoder.decode(jpeg, width, height, out.data(), stride)) {
            state.SkipWithError("the frame is not a JPEG of its size");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AppLibjpegDecodeFrame)->Unit(benchmark::kMicrosecond);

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
