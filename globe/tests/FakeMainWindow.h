// A main window stand-in for the globe drawing code: it holds a real 8-bit globe frame
// and records each step the code asks of it.
#pragma once

#include "globe/geometry/MainWindowServices.h"
#include "imaging/AviFrames.h"
#include "imaging/DIB.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace testdata {

// Constructing one makes it the current main window and its globe the current globe; destroying it
// clears both, so two must not be alive at once. The globe is not owned and has to outlive the
// window.
class FakeMainWindow : public MainWindowServices {
public:
    explicit FakeMainWindow(GlobeRecord* globe, int depth = 8) {
        gCurrentGlobe = globe;
        theMainWindow = this;
        dib = CreateDib(depth, 312, 312);
        // The memory stays locked for the object's life, which keeps the frame pointer and the row
        // pointers built from it valid.
        cursor.frame = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        BuildFrameRows(&cursor);
        frameCursor = &cursor;
        globe->globeRect = {44, 108, 356, 420};
        // The rectangle has just changed, so the camera must be worked out again before its next
        // use.
        globe->cameraDirty = 1;
        clearFrame();
    }
    ~FakeMainWindow() override {
        std::free(cursor.rows);
        // The block has to be unlocked before it is freed.
        GlobalUnlock(dib);
        GlobalFree(dib);
        theMainWindow = nullptr;
        gCurrentGlobe = nullptr;
    }

    // Sets each byte of the image, so at 24 bits the result is a grey with all three parts equal
    // to value.
    void clearFrame(BYTE value = 7) { std::memset(DibBits(cursor.frame), value, DibImageSize(cursor.frame)); }
    // The frame pixel at (x, y), y from the top.
    int pixel(int x, int y) const { return GetFramePixel(const_cast<AviFrameCursor*>(&cursor), x, y); }
    // The value has the form pixel() returns: a palette index at 8 bits, 0xRRGGBB at 24.
    int countPixels(int value) const {
        int n = 0;
        for (int y = 0; y < 312; ++y)
            for (int x = 0; x < 312; ++x)
                n += pixel(x, y) == value ? 1 : 0;
        return n;
    }

    // Decodes nothing: it notes the frame number and wipes the picture back to 7, so anything
    // drawn earlier is gone, as after a real fetch.
    AviFrameCursor* getModeSpecificAVIFrame(AviFrameCursor* c, std::int32_t frame) override {
        fetched.push_back(frame);
        clearFrame();
        return c;
    }
    void updateGlobeFeatureList(HDC, GlobeRecord*, int flags) override { featureFlags.push_back(flags); }
    // Notes the zoom level at the moment of the call, so a test can follow a zoom step by step.
    void drawGlobe(HDC) override { drawn.push_back(gCurrentGlobe->zoomLevel); }
    void drawGlobeWithoutLabels(HDC) override { ++drawnWithoutLabels; }
    void updateSlaveGlobe(GlobeRecord*, HDC) override { ++slaveUpdates; }
    void updatePiconNavButtons() override { ++piconUpdates; }
    HDC getGlobeDC() override { return nullptr; }
    void releaseGlobeDC(HDC) override {}
    void drawDistanceMeasure(int) override { ++distanceDraws; }
    void showInfoText(const char* text) override { infoText = text; }

    HDIB dib = nullptr;
    AviFrameCursor cursor{};
    std::vector<std::int32_t> fetched;
    std::vector<int> featureFlags;
    std::vector<int> drawn;
    int drawnWithoutLabels = 0;
    int slaveUpdates = 0;
    int piconUpdates = 0;
    int distanceDraws = 0;
    std::string infoText;
};

} // namespace testdata
