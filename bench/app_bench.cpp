// The main window on the built sample data: start-up to the main loop (the splash's and
// the start-up movie's waits pass on the headless desktop's virtual clock, so what is
// measured is the work), one mode change (the transition sound's wait likewise), and a
// redraw of the globe box; beside a memcpy of the 640x480 screen in the same run. The
// data folder is TERROX_BENCH_DATA, else the source tree's data/ (run.sh builds it).
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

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
        return started;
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

void BM_AppMemcpyScreen(benchmark::State& state) {
    std::vector<unsigned char> from(640 * 480 * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(from.size()));
}
BENCHMARK(BM_AppMemcpyScreen)->Unit(benchmark::kMicrosecond);

} // namespace
