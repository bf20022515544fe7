// The main window on the built sample data: start-up to the main loop (the splash's and
// the start-up movie's waits pass on the headless desktop's virtual clock, so what is
// measured is the work), one mode change (the transition sound's wait likewise), and a
// redraw of the globe box; beside a memcpy of the 640x480 screen in the same run. The
// data folder is TERROX_BENCH_DATA, else the source tree's data/ (run.sh builds it).
#include "app/Startup.h"
#include "app/TerroxWin.h"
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

// A working folder of the bench's own that reads the data in place; the settings file,
// which the program writes, is a copy.
class WorkFolder {
public:
    explicit WorkFolder(const fs::path& data) {
        std::random_device random;
        do {
            folder_ = fs::temp_directory_path() / ("terrox_app_bench_" + std::to_string(random()));
        } while (!fs::create_directory(folder_));
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            const fs::path target = folder_ / entry.path().filename();
            if (entry.path().filename() == "tx97_95.log")
                fs::copy_file(entry.path(), target);
            else if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), target);
            else
                fs::create_symlink(entry.path(), target);
        }
        fs::current_path(folder_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder((folder_ / "windows").string());
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

private:
    fs::path folder_;
};

// The program started once for the whole run: the start-up is its first figure.
struct Program {
    bool started = false;
    double startupSeconds = 0;
    std::unique_ptr<WorkFolder> folder;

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
        folder = std::make_unique<WorkFolder>(DataFolder());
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
