// The globe on the built sample data: its JPEG movies, its TILE grids, its city table and
// its label font, as a user sees them. The data folder is TERROX_BENCH_DATA, else the
// source tree's data/ (run.sh builds it); without it these benchmarks report that and
// skip. Each figure sits beside a memcpy of what it moves, measured in the same run.
#include "bench/BenchMemcpy.h"
#include "globe/GlobeLoader.h"
#include "globe/GlobeOutline.h"
#include "globe/GridLines.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/LabelDrawing.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/LabelText.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AviFrames.h"
#include "imaging/ImagingHost.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 312;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kLocatorSide = 64;
constexpr RECT kGlobeRect{44, 108, 44 + kSide, 108 + kSide};
constexpr RECT kLocatorRect{560, 24, 560 + kLocatorSide, 24 + kLocatorSide};
constexpr int kMode = 2000; // the default look, with its own movie and no colouring

fs::path DataFolder() {
    const char* env = std::getenv("TERROX_BENCH_DATA");
    return env && *env ? fs::path(env) : fs::path(TERROX_BENCH_DEFAULT_DATA);
}

// An open movie with a 24-bit frame cursor over it.
class Movie {
public:
    bool open(const std::string& path) {
        if (AVIFileOpen(&file_, path.c_str(), OF_READ, nullptr) != 0 ||
            AVIFileGetStream(file_, &stream_, streamtypeVIDEO, 0) != 0) {
            return false;
        }
        decoder_ = QOR_AVIStreamOpenFrame(stream_, 24);
        if (!decoder_) {
            return false;
        }
        initAVIFrameCursor(&cursor, decoder_, stream_);
        return true;
    }
    ~Movie() {
        releaseAVIFrameCursorRows(&cursor);
        if (decoder_) {
            AVIStreamGetFrameClose(decoder_);
        }
        if (stream_) {
            AVIStreamRelease(stream_);
        }
        if (file_) {
            AVIFileRelease(file_);
        }
    }
    // A fresh decode of frame n, as a new view needs.
    const BITMAPINFOHEADER* fetch(int n) {
        invalidateAVIFrame(&cursor);
        getAVIFrame(&cursor, n);
        return cursor.frame;
    }

    AviFrameCursor cursor{};

private:
    PAVIFILE file_ = nullptr;
    PAVISTREAM stream_ = nullptr;
    PGETFRAME decoder_ = nullptr;
};

void Blit(HDC dc, const RECT& at, const BITMAPINFOHEADER* frame) {
    StretchDIBits(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, 0, 0, frame->biWidth, frame->biHeight,
                  DibBits(frame), reinterpret_cast<const BITMAPINFO*>(frame), DIB_RGB_COLORS, SRCCOPY);
}

// The program's state on the data folder: its resources and label font registered, the
// main globe and locator movies open, the globe record on its grid, and a 640 x 480
// memory screen the redraws draw into. It lasts as long as the process.
class DataGlobe {
public:
    DataGlobe() {
        const fs::path data = DataFolder();
        const fs::path res = data / "terrox97.res";
        if (!fs::exists(res)) {
            missing_ = "no built sample data at " + data.string() +
                       " (run.sh builds it; TERROX_BENCH_DATA names another data folder)";
            return;
        }
        imaging::Host host;
        host.fileName = [data](const char* name) {
            const fs::path movie = data / "avi" / name;
            return (fs::exists(movie) ? movie : data / name).string();
        };
        host.screenBitsPerPixel = [] { return 24; };
        imaging::SetHost(std::move(host));
        std::string error;
        if (!platform::LoadResourceFile(res.string(), &error)) {
            missing_ = "cannot load " + res.string() + ": " + error;
            return;
        }
        const std::string fon = (data / "terroxft.fon").string();
        AddFontResource(fon.c_str());
        HFONT labelFont = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH, "Terrox 10");
        SetPlaceLabelFont(labelFont);
        AVIFileInit();
        if (!globeMovie.open(imaging::DataFileName("genv.avi")) ||
            !locatorMovie.open(imaging::DataFileName("gslave.avi"))) {
            missing_ = "cannot open genv.avi and gslave.avi in " + (data / "avi").string();
            return;
        }
        // Over the Atlantic at level 2, where Europe, Africa and the Americas are in view.
        CreateGlobeRecord(nullptr, &globe, kGlobeRect, kMode, DegreesToAngle(30), DegreesToAngle(-20), 2);
        SetGlobeScreenRect(globe->slave.get(), kLocatorRect);
        SetSlaveGlobeZoom(globe, globe->slave.get(), 0);
        SyncSlaveGlobes(globe);
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        SelectObject(dc, CreateCompatibleBitmap(screen, kScreenWidth, kScreenHeight));
        ReleaseDC(nullptr, screen);
        queue = CreatePlaceLabelQueue();
        context.globe = globe;
    }
    // True when the data is there; otherwise the state is skipped with the reason.
    bool ready(benchmark::State& state) const {
        if (!missing_.empty()) {
            state.SkipWithError(missing_.c_str());
        }
        return missing_.empty();
    }

    // One cell east, as a held arrow key turns the globe.
    void spin() { MoveGlobeByCells(globe, 1, 0); }

    void layOutCityLabels() {
        ClearPlaceLabelQueue(queue);
        plotPlaceLabels(queue, dc, kFeatureCities, context);
    }

    // The main window's redraw of a new view: the frame fetched, its labels laid out, the
    // grid drawn into it, the frame and its labels drawn, then the locator with the
    // outline of what the main globe shows.
    void redraw() {
        globeMovie.fetch(globe->frameIndex);
        layOutCityLabels();
        DrawGridLines(&globeMovie.cursor, kFeatureGrid | kFeatureCities, 1);
        Blit(dc, kGlobeRect, globeMovie.cursor.frame);
        DrawPlaceLabelQueue(dc, queue, POINT{0, 0});
        SyncSlaveGlobes(globe);
        Blit(dc, kLocatorRect, locatorMovie.fetch(globe->slave->frameIndex));
        DrawSlaveGlobeOutline(dc, globe->slave.get());
    }

    Movie globeMovie;
    Movie locatorMovie;
    GlobeRecord* globe = nullptr;
    HDC dc = nullptr;
    PlaceLabelQueue* queue = nullptr;
    LabelPlotContext context;

private:
    std::string missing_;
};

// Made on first use and kept to the end of the process: the layer's own tables it
// registers into are gone before a static of this file would be destroyed.
DataGlobe& Data() {
    static DataGlobe* data = new DataGlobe;
    return *data;
}

// What the redraws move: one 24-bit globe frame, and the whole 24-bit screen.
void BM_DataMemcpyFrame(benchmark::State& state) {
    bench::MemcpyBytes(state, static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1)) * 3);
}
BENCHMARK(BM_DataMemcpyFrame)->Args({kSide, kSide})->Args({kScreenWidth, kScreenHeight})->Unit(benchmark::kMicrosecond);

// A spin step: the next cell's frame decoded from the JPEG movie and drawn.
void BM_DataSpinStep(benchmark::State& state) {
    DataGlobe& data = Data();
    if (!data.ready(state)) {
        return;
    }
    for (auto _ : state) {
        data.spin();
        Blit(data.dc, kGlobeRect, data.globeMovie.fetch(data.globe->frameIndex));
    }
}
BENCHMARK(BM_DataSpinStep)->Unit(benchmark::kMicrosecond);

// The label layout of the real city table over each new view.
void BM_DataCityLabelLayout(benchmark::State& state) {
    DataGlobe& data = Data();
    if (!data.ready(state)) {
        return;
    }
    std::int64_t labels = 0;
    for (auto _ : state) {
        data.spin();
        data.layOutCityLabels();
        labels += data.queue->count;
    }
    state.counters["labels"] = benchmark::Counter(static_cast<double>(labels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DataCityLabelLayout)->Unit(benchmark::kMicrosecond);

// A spin step with everything drawn: frame, city labels, grid and locator.
void BM_DataFullRedraw(benchmark::State& state) {
    DataGlobe& data = Data();
    if (!data.ready(state)) {
        return;
    }
    for (auto _ : state) {
        data.spin();
        data.redraw();
    }
}
BENCHMARK(BM_DataFullRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
