// A whole redraw of the globe as a zoom step makes it: the frame fetched from a 24-bit
// movie, coloured by country from the click-map movie, labelled, gridded, with a
// distance path, and drawn with its labels into a memory DC.
#include "globe/GridLines.h"
#include "globe/ZoomDriver.h"
#include "globe/colouring/CountryFrames.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/labels/LabelDrawing.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/tests/TestDescriptions.h"
#include "globe/tests/TestPlaces.h"
#include "imaging/AviFrames.h"
#include "imaging/ImagingHost.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/gdi.h"
#include "platform/media/avi_writer.h"

#include <benchmark/benchmark.h>

namespace {

// Times ZoomGlobeStep, one whole redraw per iteration, against a memory DC. WriteMovie makes both
// input movies in the temporary folder, and BenchWindow supplies the window services for fetching,
// colouring, labelling and drawing. The window is tied to the redraw code through globals such as
// gCurrentGlobe, theMainWindow, frameCursor and labelQueue, so it has to exist before the distance
// measure and the timed loop. The frame cursor and the DC have to outlive it, because it only
// borrows them.
constexpr int kSide = 312;

void WriteMovie(const std::string& path, int bits, BYTE base) {
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = v.height = kSide;
    v.bitsPerPixel = bits;
    v.codec = bits == 8 ? platform::AviCodec::Rle8 : platform::AviCodec::Raw;
    for (int i = 0; i < 256; ++i)
        v.palette[static_cast<std::size_t>(i)] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    writer.open(path, v);
    // Frames are packed without row padding. That fits DIB rows because 312 and 936 bytes are both
    // multiples of four; another kSide could need a stride.
    std::vector<BYTE> px(static_cast<std::size_t>(kSide) * kSide * (bits / 8));
    for (int f = 0; f < 4; ++f) {
        // At 8 bits the value rises by one every 997 bytes, giving long runs from 1 to 101 and
        // never 0; base is ignored. At 24 bits each byte lies in base to base + 49, so 60 to 109
        // for base 60.
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<BYTE>(bits == 8 ? 1 + (i / 997 + f) % 200 : base + (i * 7 + f) % 50);
        writer.addFrame(px.data());
    }
    writer.close();
}

// The main window's redraw steps, done for real. It stands in for the main window while it
// exists: a program another benchmark started gets its window and globe back afterwards.
class BenchWindow : public MainWindowServices {
public:
    // The old globe and window are saved in the initialiser list, before the body overwrites those
    // globals.
    BenchWindow(GlobeRecord* globe, AviFrameCursor* frames, HDC dc)
        : dc_(dc), previousGlobe_(gCurrentGlobe), previousWindow_(theMainWindow) {
        gCurrentGlobe = globe;
        theMainWindow = this;
        frameCursor = frames;
        featureBits = kFeatureGrid | (1u << kPlaceCities);
        modeDistanceFlag = modeInfoTextFlag = 1;
        context_.globe = globe;
        queue_ = CreatePlaceLabelQueue();
        labelQueue = queue_;
    }
    ~BenchWindow() override {
        FreePlaceLabelQueue(queue_);
        theMainWindow = previousWindow_;
        gCurrentGlobe = previousGlobe_;
    }
    AviFrameCursor* getModeSpecificAVIFrame(AviFrameCursor* c, std::int32_t frame) override {
        invalidateAVIFrame(c); // every step decodes afresh, as a new view does
        getAVIFrame(c, frame);
        return DrawCountryColouredFrame(c, frame, kPoliticalColourTables);
    }
    // The queue is emptied first, so labels from the preceding step do not pile up in it.
    void updateGlobeFeatureList(HDC dc, GlobeRecord*, int) override {
        ClearPlaceLabelQueue(queue_);
        plotPlaceLabels(queue_, dc, 1u << kPlaceCities, context_);
    }
    void drawGlobe(HDC dc) override {
        const BITMAPINFOHEADER* f = frameCursor->frame;
        // Source and destination are both 312 square, so nothing is scaled. The corner 44, 108
        // must agree with globeRect in the benchmark. Labels are drawn afterwards to lie on top.
        StretchDIBits(dc, 44, 108, kSide, kSide, 0, 0, kSide, kSide, DibBits(f), reinterpret_cast<const BITMAPINFO*>(f),
                      DIB_RGB_COLORS, SRCCOPY);
        DrawPlaceLabelQueue(dc, queue_, POINT{0, 0});
    }
    void drawGlobeWithoutLabels(HDC) override {}
    void updateSlaveGlobe(GlobeRecord*, HDC) override {}
    void updatePiconNavButtons() override {}
    HDC getGlobeDC() override { return dc_; }
    void releaseGlobeDC(HDC) override {}
    void drawDistanceMeasure(int showText) override { DrawDistanceMeasure(this, showText); }

private:
    HDC dc_;
    GlobeRecord* previousGlobe_;
    MainWindowServices* previousWindow_;
    LabelPlotContext context_;
    // Owned: made in the constructor and freed in the destructor, unlike dc_, which the caller
    // deletes.
    PlaceLabelQueue* queue_;
};

void BM_FullGlobeRedraw24(benchmark::State& state) {
    imaging::Host host;
    host.fileName = [](const char* name) { return imgtest::TempPath(name); };
    host.screenBitsPerPixel = [] { return 24; };
    imaging::SetHost(std::move(host));
    AVIFileInit();
    WriteMovie(imgtest::TempPath("globe24.avi"), 24, 60);
    WriteMovie(imgtest::TempPath("gcountry.avi"), 8, 0);
    std::vector<BYTE> clut(kPoliticalClutMinimumSize);
    // Only even offsets from 8 are filled; the other bytes stay zero. Offset 20 gives 260, which
    // is stored as 4.
    for (std::size_t i = 8; i < clut.size(); i += 2)
        clut[i] = static_cast<BYTE>(i * 13);
    imgtest::WriteFile(imgtest::TempPath("POLICLUT.STS"), clut);
    testdata::PutPlaceTables();

    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    AVIFileOpen(&file, imgtest::TempPath("globe24.avi").c_str(), OF_READ, nullptr);
    AVIFileGetStream(file, &stream, streamtypeVIDEO, 0);
    PGETFRAME decoder = QOR_AVIStreamOpenFrame(stream, 24);
    AviFrameCursor frames{};
    initAVIFrameCursor(&frames, decoder, stream);

    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2002, 0, 0, 0);
    globe->globeRect = {44, 108, 44 + kSide, 108 + kSide};
    globe->cameraDirty = 1;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 640, 480);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    {
        // The inner scope ends the window's life while its DC, cursor and globe still exist.
        BenchWindow win(globe.get(), &frames, dc);
        PlaceLabel origin{};
        origin.id = 3;
        origin.kind = kPlaceCities;
        CreateDistanceMeasure(&win, nullptr, 0, 0, &origin);
        win.distanceMeasure->setEndPoint({DegreesToAngle(40), DegreesToAngle(30)}, "End", -1);
        for (auto _ : state) {
            // Zoom in and out by turns: each step is one full redraw.
            ZoomGlobeStep(&win, globe->zoomLevel == 0 ? 1 : 0, kRedrawAll, 1, 1);
        }
        DeleteDistanceMeasure(&win);
    }
    // The bitmap must leave the DC before DeleteObject, which cannot delete a selected bitmap.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    // The cursor's rows go first, then the decoder, its stream and the file. AVIFileExit follows
    // once these are released.
    releaseAVIFrameCursorRows(&frames);
    AVIStreamGetFrameClose(decoder);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
    CloseCountryFrames();
    AVIFileExit();
    imaging::SetHost(imaging::Host{});
}
BENCHMARK(BM_FullGlobeRedraw24)->Unit(benchmark::kMillisecond);

} // namespace
