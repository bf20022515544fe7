/*
 * Shows a city as a mosaic of movie tiles that can be dragged, scrolled and zoomed. CityView holds
 * the position and names the tiles, assembleFrame decodes them into one frame, and draw puts that
 * frame on the window. Input handlers change the view and then call afterMove, which assembles
 * only if the view asks for it. view_ is created last in the constructor, so a non-null view_
 * means that every earlier step worked.
 */
#include "globe/city/CityMap.h"

#include "Generic/Utils/ERROR/Error.h"
#include "globe/GlobeErrors.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/ModuleResources.h"
#include "globe/WaitCursor.h"
#include "imaging/AppPalette.h"
#include "platform/user.h"

#include <algorithm>
#include <string>

bool CityMap::markerSwitch = false;

namespace {

constexpr int kCityCursor = 179;

} // namespace

CityMap::CityMap(int tileId, const char* moviePath, HWND window, HINSTANCE instance) : window_(window) {
    // The map moves up by the main window's screen offset; with no main window it stays at 109.
    top_ = 109 - (theMainWindow ? theMainWindow->screenOffset() : 0);
    cursor = LoadCursor(instance, MAKEINTRESOURCE(kCityCursor));
    drawDib_ = DrawDibOpenAndSetPalette(AppPaletteHandle());
    // The high bit of GetKeyState means the key is down. The switch is static, so the newest map
    // sets it for all maps.
    markerSwitch = (GetKeyState(VK_CONTROL) & 0x8000) != 0;

    std::span<const std::uint8_t> bytes;
    const ResourceStep failed = LockModuleResource(instance, "TILE", tileId, bytes);
    if (failed == ResourceStep::Lock) {
        GlobeError(false, "Error locking resource in memory");
        // The constructor returns normally after a failure, so the destructor still runs and
        // releases whatever was opened by then.
        return;
    }
    if (failed != ResourceStep::None) {
        Error(3000, 0, "City resource");
        return;
    }
    CityTiles tiles;
    std::string problem;
    if (!ParseCityTiles(bytes, tiles, problem)) {
        GlobeError(false, "%s", problem.c_str());
        return;
    }
    const char* path = moviePath ? moviePath : "";
    if (AVIFileOpen(&file_, path, OF_READ, nullptr) != 0 ||
        AVIFileGetStream(file_, &stream_, streamtypeVIDEO, 0) != 0) {
        GlobeError(false, "Cannot open file - %s", path);
        return;
    }
    AVISTREAMINFO info{};
    AVIStreamInfo(stream_, &info, sizeof info);
    // The frame height serves as the tile size, and the view works in units of it.
    const int tileSize = info.rcFrame.bottom - info.rcFrame.top;
    decoder_ = QOR_AVIStreamOpenFrame(stream_, 8);
    if (!decoder_) {
        GlobeError(false, "Cannot retrieve frames from city's movie file");
        return;
    }
    initAVIFrameCursor(&cursor_, decoder_, stream_);
    view_ = std::make_unique<CityView>(tiles, tileSize);
    assembleFrame(true);
}

CityMap::~CityMap() {
    if (cursor)
        DestroyCursor(cursor);
    if (drawDib_)
        DrawDibClose(drawDib_);
    // Released in the reverse order of opening: rows, decoder, stream, then file.
    releaseAVIFrameCursorRows(&cursor_);
    if (decoder_)
        AVIStreamGetFrameClose(decoder_);
    if (stream_)
        AVIStreamRelease(stream_);
    if (file_)
        AVIFileRelease(file_);
}

RECT CityMap::mapArea() const { return {kCityMapLeft, top_, kCityMapLeft + kCityMapSize, top_ + kCityMapSize}; }

POINT CityMap::pointer() const {
    POINT p{};
    GetCursorPos(&p);
    if (window_)
        ScreenToClient(window_, &p);
    return p;
}

void CityMap::assembleFrame(bool force) {
    if (!view_)
        return;
    // Clamping comes first because it can change the position that needsAssembly judges.
    view_->clampView();
    if (!force && !view_->needsAssembly())
        return;
    const CityMosaic m = view_->assemble();
    BeginWait();
    // A drag that needs a new mosaic ends here: later mouse moves are ignored until the next
    // press.
    if (dragging_) {
        ReleaseCapture();
        dragging_ = false;
    }
    // The top left tile is fetched into the cursor first, and the other three are then combined
    // with it at the mosaic's offsets.
    getAVIFrame(&cursor_, m.topLeft);
    composeAVITileView(&cursor_, m.topRight, m.bottomLeft, m.bottomRight, m.offsetX, m.offsetY, 1, 1);
    EndWait();
    ++assemblies_;
    // The marker is drawn into the frame's pixels, so each new mosaic needs it again.
    drawMarker();
}

// Does no clipping itself: the frame may reach past the map area, so paint and afterMove set the
// clip region first.
void CityMap::draw(HDC hdc) {
    if (!view_ || !cursor_.frame)
        return;
    const BITMAPINFOHEADER* f = cursor_.frame;
    const POINT at = view_->drawOrigin(f->biWidth, f->biHeight, top_);
    DrawDibDraw(drawDib_, hdc, at.x, at.y, f->biWidth, f->biHeight, const_cast<BITMAPINFOHEADER*>(f), nullptr, 0, 0,
                f->biWidth, f->biHeight, 0);
}

void CityMap::drawMarker() {
    POINT pixel{};
    if (markerSwitch && cursor_.frame && view_ && view_->testPointInView(&pixel))
        DrawCityMarker(&cursor_, pixel.x, pixel.y, 0xFFFFFF);
}

int CityMap::paint(HDC hdc, const RECT* area) {
    // A null area stands for the whole client area; with no window either, the rectangle is empty
    // and nothing is drawn.
    RECT update = area ? *area : RECT{};
    if (!area && window_)
        GetClientRect(window_, &update);
    const RECT map = mapArea();
    RECT meet{};
    if (!IntersectRect(&meet, &update, &map))
        return 1;
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, map.left, map.top, map.right, map.bottom);
    draw(hdc);
    RestoreDC(hdc, saved);
    return 1;
}

void CityMap::afterMove() {
    // Without a device context the mosaic is still brought up to date, so a later paint shows the
    // right place.
    HDC dc = window_ ? GetDC(window_) : nullptr;
    if (!dc) {
        assembleFrame(false);
        return;
    }
    const int saved = SaveDC(dc);
    const RECT map = mapArea();
    IntersectClipRect(dc, map.left, map.top, map.right, map.bottom);
    assembleFrame(false);
    draw(dc);
    RestoreDC(dc, saved);
    ReleaseDC(window_, dc);
}

int CityMap::redraw() {
    HDC dc = window_ ? GetDC(window_) : nullptr;
    if (!dc)
        return 0;
    assembleFrame(false);
    paint(dc, nullptr);
    return ReleaseDC(window_, dc);
}

int CityMap::zoomIn() {
    if (!view_ || !view_->zoomIn())
        return 0;
    // Assembly is forced because the old mosaic belongs to the former zoom level; afterMove then
    // draws the new one.
    assembleFrame(true);
    afterMove();
    return 1;
}

int CityMap::zoomOut() {
    if (!view_ || !view_->zoomOut())
        return 0;
    assembleFrame(true);
    afterMove();
    return 1;
}

HCURSOR CityMap::getCursor() const { return cursor ? cursor : LoadCursor(nullptr, IDC_ARROW); }

void CityMap::processLeftDown() {
    drag_ = pointer();
    const RECT map = mapArea();
    if (PtInRect(&map, drag_)) {
        // The capture keeps mouse moves coming when the pointer leaves the window during the drag.
        if (window_)
            SetCapture(window_);
        dragging_ = true;
    }
}

void CityMap::processLeftUp() {
    ReleaseCapture();
    dragging_ = false;
}

void CityMap::processMouseMove() {
    if (!dragging_ || !view_)
        return;
    const POINT p = pointer();
    view_->dragBy(p.x - drag_.x, p.y - drag_.y);
    // Each move is measured from the one before, so the start point has to advance or the distance
    // would be counted twice.
    drag_ = p;
    afterMove();
}

void CityMap::scrollLeft() {
    if (view_) {
        view_->scroll(-1, 0);
        afterMove();
    }
}
void CityMap::scrollRight() {
    if (view_) {
        view_->scroll(1, 0);
        afterMove();
    }
}
void CityMap::scrollUp() {
    if (view_) {
        view_->scroll(0, -1);
        afterMove();
    }
}
void CityMap::scrollDown() {
    if (view_) {
        view_->scroll(0, 1);
        afterMove();
    }
}

void DrawCityMarker(AviFrameCursor* cursor, int x, int y, int colour) {
    // A pin head of three rows over a stem: about 19 pixels wide and 29 rows long.
    static const char* const kPattern[] = {
        "      #######      ", "    ##       ##    ", "  ##           ##  ",
        " #               # ", "#                 #", " #               # ",
        "  ##           ##  ", "    ##       ##    ", "      #######      ",
    };
    // The point (x, y) is the foot of the stem. For (100, 100) the head covers columns 91 to 109
    // and rows 72 to 80, and the stem runs from row 81 to 100.
    constexpr int kRows = sizeof kPattern / sizeof kPattern[0];
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; kPattern[r][c]; ++c)
            if (kPattern[r][c] == '#')
                PutFramePixel(cursor, x - 9 + c, y - 28 + r, colour);
    for (int r = kRows; r < 29; ++r)
        PutFramePixel(cursor, x, y - 28 + r, colour);
}
