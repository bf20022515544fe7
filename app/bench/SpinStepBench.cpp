// The main window's spin step on the built test data set (TERROX_TEST_DATA): one step of
// the globe toward the held pointer through the window's own path (frame fetch and
// decode, colouring, labels, grid, locator, blit to the screen), the frame part alone,
// the bare JPEG decode and a copy of the same frame beside them, and the click-to-country
// lookup.
#include "app/Preferences.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "bench/BenchEnd.h"
#include "globe/geometry/MainWindowServices.h"
#include "imaging/AviFrames.h"
#include "platform/gdi.h"
#include "platform/media/jpeg_frames.h"
#include "platform/user.h"
#include "platform/vfw.h"
#include "platform/winuser/session.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

struct TerroxWinTestAccess {
    static void setPointer(TerroxWin& win, int x, int y) {
        win.lastPointerX = x;
        win.lastPointerY = y;
    }
    static PAVISTREAM globeStream(TerroxWin& win) { return win.globeMovie.stream; }
};

namespace {

// The program started once, in a working folder of its own that links the data set.
class Program {
public:
    Program() {
        const char* data = std::getenv("TERROX_TEST_DATA");
        if (!data || !*data || !fs::exists(fs::path(data) / "tx97_95.log"))
            return;
        folder_ = std::make_unique<ProgramFolder>(data, "terrox_bench_");
        platform::UseHeadlessDesktop();
        int exitCode = 0;
        started_ = StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode) && theTerroxWin;
        if (started_)
            SendMessage(hMainWindow, WM_COMMAND, 2002, 0);
    }
    ~Program() {
        if (started_) {
            PostMessage(hMainWindow, WM_CLOSE, 0, 0);
            RunMessageLoop(theTerroxWin);
            FinishProgram();
            StartupCleanup();
        }
        platform::ResetDesktop();
        folder_.reset();
    }
    bool started() const { return started_; }

private:
    std::unique_ptr<ProgramFolder> folder_;
    bool started_ = false;
};

// Ended by the benchmarks' main, before the program's own static tables go.
std::unique_ptr<Program> theProgram;

Program& TheProgram() {
    if (!theProgram) {
        theProgram = std::make_unique<Program>();
        AtBenchmarksEnd([] { theProgram.reset(); });
    }
    return *theProgram;
}

bool Ready(benchmark::State& state) {
    if (TheProgram().started() && gCurrentGlobe && theTerroxWin->frameCursor)
        return true;
    state.SkipWithError("no test data set (TERROX_TEST_DATA)");
    return false;
}

void BM_SpinStep(benchmark::State& state) {
    if (!Ready(state))
        return;
    // Argument 1: with the grid lines redrawn at every step ("Continuous gridlines update").
    gPreferences.continuousSlaveUpdate = 1;
    gPreferences.continuousGridlinesUpdate = static_cast<int>(state.range(0));
    theTerroxWin->featureBits |= 0x2;
    if (state.range(0))
        theTerroxWin->featureBits |= 0x1000;
    else
        theTerroxWin->featureBits &= ~0x1000u;
    // Off the sphere at the left edge: west, one cell a step, never stopping.
    TerroxWinTestAccess::setPointer(*theTerroxWin, 44 + 3, 108 + 156);
    HDC dc = GetDC(hMainWindow);
    for (auto _ : state)
        theTerroxWin->loopF(dc, gCurrentGlobe);
    ReleaseDC(hMainWindow, dc);
}
BENCHMARK(BM_SpinStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Fetch, decode and blit of the next cell's frame, without colouring or labels.
void BM_SpinFrameOnly(benchmark::State& state) {
    if (!Ready(state))
        return;
    AviFrameCursor* cursor = theTerroxWin->frameCursor;
    HDC dc = GetDC(hMainWindow);
    int frame = 0;
    for (auto _ : state) {
        frame = (frame + gCurrentGlobe->framesPerCell) % std::max(1, cursor->frameCount);
        getAVIFrame(cursor, frame);
        theTerroxWin->drawGlobeWithoutLabels(dc);
    }
    ReleaseDC(hMainWindow, dc);
}
BENCHMARK(BM_SpinFrameOnly)->Unit(benchmark::kMicrosecond);

// The same frames decoded straight from their JPEG data, then copied once.
void BM_BareDecodeAndCopy(benchmark::State& state) {
    if (!Ready(state))
        return;
    PAVISTREAM stream = TerroxWinTestAccess::globeStream(*theTerroxWin);
    const BITMAPINFOHEADER* shown = theTerroxWin->frameCursor->frame;
    if (!stream || !shown) {
        state.SkipWithError("no globe movie");
        return;
    }
    const int width = shown->biWidth;
    const int height = std::abs(shown->biHeight);
    const std::size_t stride = static_cast<std::size_t>((width * 3 + 3) & ~3);
    std::vector<std::vector<BYTE>> packed;
    const int count = std::min(16, theTerroxWin->frameCursor->frameCount);
    for (int i = 0; i < count; ++i) {
        std::vector<BYTE> bytes(1 << 20);
        LONG read = 0;
        LONG samples = 0;
        if (AVIStreamRead(stream, i, 1, bytes.data(), static_cast<LONG>(bytes.size()), &read, &samples) != 0)
            break;
        bytes.resize(static_cast<std::size_t>(read));
        packed.push_back(std::move(bytes));
    }
    if (packed.empty()) {
        state.SkipWithError("globe frames cannot be read");
        return;
    }
    platform::media::JpegFrameDecoder decoder;
    std::vector<BYTE> frame(stride * static_cast<std::size_t>(height));
    std::vector<BYTE> copy(frame.size());
    std::size_t next = 0;
    for (auto _ : state) {
        if (!decoder.decode(packed[next], width, height, frame.data(), stride)) {
            state.SkipWithError("the globe movie is not JPEG-coded");
            return;
        }
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
        next = (next + 1) % packed.size();
    }
}
BENCHMARK(BM_BareDecodeAndCopy)->Unit(benchmark::kMicrosecond);

// The country under the pointer from the country-id movie, two points taken in turn so
// every lookup changes the selection.
void BM_ClickToCountry(benchmark::State& state) {
    if (!Ready(state))
        return;
    int turn = 0;
    for (auto _ : state) {
        TerroxWinTestAccess::setPointer(*theTerroxWin, 44 + 156 + (turn ? 30 : -30), 108 + 156);
        benchmark::DoNotOptimize(theTerroxWin->pickCountryAtPointer(gCurrentGlobe));
        turn = !turn;
    }
}
BENCHMARK(BM_ClickToCountry)->Unit(benchmark::kMicrosecond);

} // namespace
