// A city map display mode: the CityView over the city's tile movie, drawn into the
// 312 x 312 map area of the main window, zoomed, dragged and scrolled with the keys.
#pragma once

#include "globe/geometry/CityView.h"
#include "imaging/AviFrames.h"
#include "platform/vfw.h"

#include <memory>

class CityMap {
public:
    // Reads the "TILE" resource and opens the movie; failures are reported (fatal) and
    // leave a map that draws nothing.
    CityMap(int tileId, const char* moviePath, HWND window = nullptr, HINSTANCE instance = nullptr);
    virtual ~CityMap();
    CityMap(const CityMap&) = delete;
    CityMap& operator=(const CityMap&) = delete;

    bool ready() const { return view_ != nullptr && cursor_.frame != nullptr; }
    CityView* view() { return view_.get(); }
    int mapTop() const { return top_; }

    int paint(HDC hdc, const RECT* area);
    int redraw();
    int zoomIn();
    int zoomOut();
    HCURSOR getCursor() const;
    void processLeftDown();
    void processLeftUp();
    void processMouseMove();
    void scrollLeft();
    void scrollRight();
    void scrollUp();
    void scrollDown();

    // For tests and the data checks: how many mosaics have been assembled, and the drag.
    int assemblies() const { return assemblies_; }
    bool dragging() const { return dragging_; }
    AviFrameCursor* frames() { return &cursor_; }

    // Whether Ctrl was down when the last map was made (the marker switch).
    static bool markerSwitch;

private:
    void assembleFrame(bool force);
    void draw(HDC hdc);
    void drawMarker();
    void afterMove();
    RECT mapArea() const;
    POINT pointer() const;

    HWND window_ = nullptr;
    std::unique_ptr<CityView> view_;
    HCURSOR cursor = nullptr;
    HDRAWDIB drawDib_ = nullptr;
    PAVIFILE file_ = nullptr;
    PAVISTREAM stream_ = nullptr;
    PGETFRAME decoder_ = nullptr;
    AviFrameCursor cursor_{};
    POINT drag_{};
    bool dragging_ = false;
    int top_ = 109;
    int assemblies_ = 0;
};

// The testing aid's marker: a small fixed pattern of single pixels.
void DrawCityMarker(AviFrameCursor* cursor, int x, int y, int colour);
