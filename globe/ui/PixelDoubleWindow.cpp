/*
 * Runs the doubled globe view as a modal popup: run() lays out the globe, creates the window and
 * buttons, pumps messages until a closing one arrives, then puts the globe back at its fixed place
 * in the main window. The window procedure reaches the object through the static pointer that the
 * constructor sets. The feature flags stay in the main window; the toggle buttons mirror them and
 * ProcessCommand flips them there. During edge scrolling the picture is shifted at once, while the
 * globe's rectangle, pan zones and labels wait for finishScroll().
 */
#include "globe/ui/PixelDoubleWindow.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/GlobeErrors.h"
#include "globe/GridLines.h"
#include "globe/WaitCursor.h"
#include "globe/ZoomDriver.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/LabelPlotter.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/ImagingHost.h"
#include "platform/user.h"

#include <string>

// The most recently constructed object owns the window procedure; while this is null, messages get
// default handling.
PixelDoubleWindow* PixelDoubleWindow::current = nullptr;

namespace {

constexpr const char* kClassName = "pixeldouble";
constexpr int kButtonSize = 16;
constexpr int kZoomIn = 4, kZoomOut = 5, kClose = 14, kForward = 17;
constexpr int kJustGlobe = 140, kGridToggle = 141;
// Set together with the accelerators, which are loaded when the class is registered and kept for
// later runs.
bool gClassRegistered = false;
HACCEL gAccelerators = nullptr;

struct ToggleSpec {
    int id;
    int y;
    int up, down;
    std::uint32_t bit; // 0: "Just Globe"
};
// toggles_ is filled in this order, and toggle() and updateButtonStates() use one index for both,
// so the two must stay in step. The y values count down from the top of the stripe.
constexpr ToggleSpec kToggles[] = {
    {140, 40, 258, 259, 0},        {141, 59, 260, 261, 1u << 12}, {142, 75, 262, 263, 1u << 1},
    {143, 91, 264, 265, 1u << 5},  {144, 107, 275, 266, 1u << 6}, {145, 123, 267, 268, 1u << 7},
    {229, 139, 269, 270, 1u << 8}, {230, 155, 271, 272, 1u << 9}, {146, 171, 273, 274, 1u << 10},
};

LRESULT CALLBACK PixelDoubleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PixelDoubleWindow* w = PixelDoubleWindow::current;
    // run() stores the handle after CreateWindowEx returns, so it is still null for messages sent
    // during creation and they pass this test. Once it is set, messages for a different window go
    // to the default handler.
    if (!w || (w->getHwnd() && w->getHwnd() != hwnd))
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    // clang-format off
    case WM_PAINT: return w->Paint(msg, wParam, lParam);
    // Reports the background as erased, since paintBackground() fills it during WM_PAINT; a
    // separate erase would show as flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: return w->Process_SETCURSOR(msg, wParam, lParam);
    case WM_DRAWITEM: return w->ProcessDrawItem(msg, wParam, lParam);
    case WM_COMMAND: return w->ProcessCommand(msg, wParam, lParam);
    case WM_MOUSEMOVE: return w->Process_MOUSEMOVE(msg, wParam, lParam);
    case WM_LBUTTONDOWN: return w->ProcessLeftBD(msg, wParam, lParam);
    case WM_LBUTTONUP: return w->ProcessLeftBU(msg, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
        // clang-format on
    }
}

} // namespace

PixelDoubleWindow::PixelDoubleWindow(HINSTANCE instance, MainWindowServices* mainWindow, int withForwardButton)
    : instance_(instance), main_(mainWindow), withForward_(withForwardButton) {
    current = this;
    const std::string path = imaging::DataFileName(GetScreenBitsPerPixel() == 8 ? "pdstri8.bmp" : "pdstri24.bmp");
    if (HDIB dib = DibFromFile(path.c_str())) {
        stripe_ = BitmapFromDib(dib, AppPaletteHandle(), DIB_RGB_COLORS, 0);
        // The bitmap made from the DIB is what the object keeps, so the DIB's memory is released
        // here.
        GlobalFree(dib);
    }
    if (!stripe_) {
        // The object still exists after this, with a null stripe_, and run() returns at once on
        // seeing that.
        Error(3006, 0, path.c_str());
        return;
    }
    BITMAP bm{};
    GetObject(stripe_, sizeof bm, &bm);
    // The layout for the screen is computed from this size, so it must be known before run().
    stripeSize_ = {bm.bmWidth, bm.bmHeight};
    cursor_ = LoadCursor(nullptr, IDC_ARROW);
}

PixelDoubleWindow::~PixelDoubleWindow() {
    if (stripe_)
        DeleteObject(stripe_);
    destroyButtons();
    // A newer window may have taken over the pointer, and it must not be cleared under that one.
    if (current == this)
        current = nullptr;
}

// Returns null for an unknown id and also while no buttons exist, that is before createButtons()
// and after destroyButtons().
DibToggleButton* PixelDoubleWindow::toggle(int id) {
    for (std::size_t i = 0; i < toggles_.size(); ++i)
        if (kToggles[i].id == id)
            return toggles_[i].get();
    return nullptr;
}

void PixelDoubleWindow::createButtons() {
    const POINT s = layout_.stripe;
    auto rect = [&](int dy) { return WindowRect(s.x, s.y + dy, kButtonSize, kButtonSize); };
    const DWORD style = WS_CHILD | WS_VISIBLE;
    GlobeRecord* globe = gCurrentGlobe;
    // A link of 0 or more in either direction brings both zoom buttons. A globe with neither link
    // gets none, which is why the pointers are tested for null elsewhere.
    if (globe && globe->description && (globe->currentRect().zoomIn >= 0 || globe->currentRect().zoomOut >= 0)) {
        zoomIn_ = std::make_unique<DibBitmapButton>(kZoomIn, 256, 254);
        zoomIn_->CreateW(getHwnd(), style, rect(391));
        zoomOut_ = std::make_unique<DibBitmapButton>(kZoomOut, 252, 253);
        zoomOut_->CreateW(getHwnd(), style, rect(410));
    }
    close_ = std::make_unique<DibBitmapButton>(kClose, 250, 251);
    close_->CreateW(getHwnd(), style, rect(337));
    if (withForward_) {
        forward_ = std::make_unique<DibBitmapButton>(kForward, 257, 255);
        forward_->CreateW(getHwnd(), style, rect(428));
    }
    for (const ToggleSpec& t : kToggles) {
        // The button has to be appended for each table row in turn, or the shared index would name
        // the wrong flag.
        auto button = std::make_unique<DibToggleButton>(0, t.id, t.up, t.down);
        button->CreateW(getHwnd(), style, rect(t.y));
        toggles_.push_back(std::move(button));
    }
    updateButtonStates();
}

// Called at the end of run() and again by the destructor; the second call finds null pointers and
// an empty vector. Each child window is destroyed while its object still exists.
void PixelDoubleWindow::destroyButtons() {
    for (auto* b : {zoomIn_.get(), zoomOut_.get(), close_.get(), forward_.get()})
        if (b && b->getHwnd())
            b->DestroyW();
    for (auto& t : toggles_)
        if (t->getHwnd())
            t->DestroyW();
    zoomIn_.reset();
    zoomOut_.reset();
    close_.reset();
    forward_.reset();
    toggles_.clear();
}

void PixelDoubleWindow::updateButtonStates() {
    const std::uint32_t bits = main_ ? (main_->featureBits & (kFeatureKindBits | kFeatureGrid)) : 0;
    for (std::size_t i = 0; i < toggles_.size(); ++i) {
        const ToggleSpec& t = kToggles[i];
        // The row without a bit is on exactly when none of the masked flags is set. With only 1 <<
        // 1 set, button 142 is on and button 140 is off.
        const int on = t.bit == 0 ? (bits == 0 ? 1 : 0) : ((bits & t.bit) ? 1 : 0);
        if (toggles_[i]->getState() != on)
            toggles_[i]->setState(on);
    }
}

// The main window's globe position and the globe's own screen rectangle must name the same square,
// so they are changed together. The camera is marked dirty because that rectangle has changed.
void PixelDoubleWindow::applyLayoutToGlobe() {
    const RECT& sq = layout_.square;
    if (main_)
        main_->globePosition = {sq.left, sq.top};
    if (gCurrentGlobe) {
        SetGlobeScreenRect(gCurrentGlobe, sq);
        gCurrentGlobe->cameraDirty = 1;
    }
}

void PixelDoubleWindow::run() {
    if (!stripe_)
        return;
    WNDCLASS existing{};
    // The flag alone does not prove that this instance knows the class, so Windows is asked as
    // well; if either test fails the class is registered.
    if (!gClassRegistered || !GetClassInfo(instance_, kClassName, &existing)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = PixelDoubleWndProc;
        wc.hInstance = instance_;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kClassName;
        if (!RegisterClass(&wc)) {
            GlobeError(false, "Failed to register window class.");
            return;
        }
        gClassRegistered = true;
        gAccelerators = LoadAccelerators(instance_, MAKEINTRESOURCE(136));
    }
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    layout_ = PixelDoubleLayout::ForScreen(w, h, stripeSize_);
    // Done before the window exists, so that the first paint already finds the globe in the
    // doubled square.
    applyLayoutToGlobe();
    const PanZoneLimits z = layout_.startPanZones();
    SetGlobePanZones(z.x1, z.x2, z.y1, z.y2);
    const EdgeMargins m = layout_.startMargins();
    SetGlobeEdgeMargins(m.top, m.bottom, m.left, m.right);

    HWND hwnd = CreateWindowEx(WS_EX_LEFT, kClassName, "doubled window", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                               instance_, nullptr);
    if (!hwnd) {
        GlobeError(false, "Pixel-Doubled window failed to create.");
        return;
    }
    // Must come before createButtons(), which uses the stored handle as the parent of the buttons.
    setHwnd(hwnd);
    createButtons();
    if (main_) {
        // The frame is fetched first because the grid lines are then drawn over it; fetching it
        // afterwards would lose them.
        main_->getModeSpecificAVIFrame(main_->frameCursor, main_->currentFrame);
        HDC dc = main_->getGlobeDC();
        main_->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
        main_->releaseGlobeDC(dc);
        if (main_->featureBits & kFeatureGrid)
            DrawGridLines(main_->frameCursor, main_->featureBits, main_->globeFeaturesShown);
    }
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    ShowWindow(hwnd, SW_SHOW);
    ErrorSetWindow(hwnd);

    for (bool running = true; running;) {
        // Runs once per turn, before a message is taken, so it also runs ahead of the first
        // message.
        if (main_)
            main_->LoopFunction();
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage returns posted messages, while sent ones go straight to the window
            // procedure. A request to close therefore has to be posted to end this loop.
            if (msg.message == WM_DESTROY || msg.message == WM_CLOSE || msg.message == WM_QUIT ||
                msg.message == WM_SYSCOMMAND) {
                if (msg.message == WM_QUIT)
                    PostQuitMessage(static_cast<int>(msg.wParam)); // the main loop still ends
                running = false;
                continue;
            }
            if (!gAccelerators || !TranslateAccelerator(hwnd, gAccelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } else {
            // Sleeps until new input arrives, so an idle view does not spin.
            WaitMessage();
        }
    }

    // Errors are pointed back at the main window before the popup they were tied to is destroyed.
    ErrorSetWindow(main_ ? main_->windowHandle() : nullptr);
    destroyButtons();
    DestroyWindow(hwnd);
    setHwnd(nullptr);
    // With a zero offset the globe returns to 44,108 to 356,420. The pan zones below mark the
    // middle third of that 312 square: 44 + 104 = 148 and 44 + 208 = 252 across, 212 and 316 down.
    const int top = 108 - (main_ ? main_->screenOffset() : 0);
    if (main_)
        main_->globePosition = {44, top};
    if (gCurrentGlobe) {
        SetGlobeScreenRect(gCurrentGlobe, RECT{44, top, 44 + 312, top + 312});
        gCurrentGlobe->cameraDirty = 1;
    }
    SetGlobePanZones(148, 252, top + 104, top + 208);
    SetGlobeEdgeMargins(16, 16, 16, 16);
}

void PixelDoubleWindow::edgeScroll(int x, int y) {
    if (!layout_.scrollable)
        return;
    // Must be read before the flag is set at the end: the first step of a scroll needs extra
    // drawing.
    const bool first = !scrollPending_;
    const POINT moved = layout_.edgeScroll(x, y);
    // The layout did not move this time, so a scroll in progress is completed.
    if (moved.x == 0 && moved.y == 0) {
        finishScroll();
        return;
    }
    // The picture about to be shifted is drawn without labels; finishScroll() draws the full globe
    // again at the final place.
    if (first && main_) {
        HDC dc = main_->getGlobeDC();
        main_->drawGlobeWithoutLabels(dc);
        main_->releaseGlobeDC(dc);
    }
    // The screen moves with the square; the uncovered strip is painted afresh.
    if (getHwnd()) {
        ScrollWindow(getHwnd(), moved.x, moved.y, nullptr, nullptr);
        // Paints the uncovered strip now instead of waiting for the message loop, so the next step
        // shifts a complete picture.
        UpdateWindow(getHwnd());
    }
    scrollPending_ = true;
}

void PixelDoubleWindow::finishScroll() {
    // Without a pending scroll this does nothing, so callers need not check first.
    if (!scrollPending_)
        return;
    // The feature list below is updated for the globe's rectangle, so the new layout has to be
    // applied before it.
    applyLayoutToGlobe();
    const PanZoneLimits z = layout_.panZones();
    SetGlobePanZones(z.x1, z.x2, z.y1, z.y2);
    const EdgeMargins m = layout_.margins();
    SetGlobeEdgeMargins(m.top, m.bottom, m.left, m.right);
    if (main_) {
        HDC dc = main_->getGlobeDC();
        main_->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
        main_->drawGlobe(dc);
        main_->releaseGlobeDC(dc);
    }
    scrollPending_ = false;
}

void PixelDoubleWindow::paintBackground(HDC hdc, const RECT& area) {
    FillRect(hdc, &area, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HDC memory = CreateCompatibleDC(hdc);
    HPALETTE palette = AppPaletteHandle();
    HPALETTE oldPalette = palette ? SelectPalette(memory, palette, FALSE) : nullptr;
    if (palette && GetScreenBitsPerPixel() == 8)
        RealizePalette(memory);
    HGDIOBJ old = SelectObject(memory, stripe_);
    if (!old) {
        GlobeError(false, "Error selecting bitmap in pxldbl ::PaintBackground");
    } else {
        BitBlt(hdc, layout_.stripe.x, layout_.stripe.y, stripeSize_.cx, stripeSize_.cy, memory, 0, 0, SRCCOPY);
        // The stripe must leave the memory context before that is deleted; a bitmap still selected
        // into a context cannot be deleted later.
        SelectObject(memory, old);
    }
    if (oldPalette)
        SelectPalette(memory, oldPalette, FALSE);
    DeleteDC(memory);
}

LRESULT PixelDoubleWindow::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(getHwnd(), &ps);
    const int saved = SaveDC(hdc);
    // The stripe is copied whole and the globe drawn whole, so the clip keeps both inside the area
    // to be repainted until RestoreDC lifts it.
    IntersectClipRect(hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    // Comes before the globe because it fills the area with black.
    paintBackground(hdc, ps.rcPaint);
    if (main_)
        main_->drawGlobe(hdc);
    RestoreDC(hdc, saved);
    EndPaint(getHwnd(), &ps);
    return 0;
}

LRESULT PixelDoubleWindow::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    switch (id) {
    case kZoomIn:
    case 135:
    case kZoomOut:
    case 136:
        BeginWait();
        // Ids 4 and 135 pass 1 to zoom in; 5 and 136 pass 0 to zoom out.
        ZoomGlobeStep(main_, id == kZoomIn || id == 135 ? 1 : 0, kRedrawAll, 1, 1);
        EndWait();
        return 0;
    case kClose:
    case 3400:
        // Posted, not sent, so that the loop in run() takes it from the queue and ends.
        PostMessage(getHwnd(), WM_CLOSE, 0, 0);
        return 0;
    case kForward:
    case kJustGlobe:
        // The main window carries these out; the view stays open unless a closing message follows.
        if (main_ && main_->windowHandle())
            PostMessage(main_->windowHandle(), WM_COMMAND, wParam, lParam);
        return 0;
    default:
        break;
    }
    for (const ToggleSpec& t : kToggles) {
        if (t.id != id || t.bit == 0)
            continue;
        // Without a feature list the flags stay as they are, and the call after this block sets
        // the buttons to match them.
        if (main_ && main_->hasFeatureList) {
            main_->featureBits ^= t.bit;
            main_->setDisplayMenuChecks(main_->featureBits);
            // Switching the grid off needs a fresh frame, since the lines were drawn into the old
            // one. The flag has already been flipped, so a clear bit here means it was just
            // switched off.
            if (id == kGridToggle && !main_->distanceMeasure && !(main_->featureBits & kFeatureGrid))
                main_->getModeSpecificAVIFrame(main_->frameCursor, main_->currentFrame);
            main_->redrawGlobeFeatures(id);
        }
        updateButtonStates();
        return 0;
    }
    return WindowObject::ProcessCommand(msg, wParam, lParam);
}

LRESULT PixelDoubleWindow::Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The cursor is just remembered here; Process_SETCURSOR is what shows it.
    cursor_ = GetGlobeModeCursor(cursorState_, gCurrentGlobe, cursor_, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return DefWindowProc(getHwnd(), msg, wParam, lParam);
}

LRESULT PixelDoubleWindow::Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    // wParam names the window under the pointer. When that is a child button, the globe no longer
    // counts as pressed.
    if (reinterpret_cast<HWND>(wParam) != getHwnd())
        cursorState_.globePressed = false;
    const int hit = LOWORD(lParam);
    if (hit == HTCLIENT || hit == HTMENU) {
        SetCursorUnlessWaiting(cursor_);
        // A nonzero result stops further handling, so the default arrow does not replace the
        // cursor.
        return 1;
    }
    return DefWindowProc(getHwnd(), msg, wParam, lParam);
}

LRESULT PixelDoubleWindow::ProcessDrawItem(UINT, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    const int id = static_cast<int>(wParam);
    for (auto* b : {zoomIn_.get(), zoomOut_.get(), close_.get(), forward_.get()})
        if (b && b->getId() == id)
            return b->drawItem(item);
    if (DibToggleButton* t = toggle(id))
        return t->drawItem(item);
    // Zero tells the sender that no button with this id drew itself.
    return 0;
}

LRESULT PixelDoubleWindow::ProcessLeftBD(UINT, WPARAM, LPARAM lParam) {
    // The popup has no frame and starts at 0,0, so its client coordinates are also screen
    // coordinates and are passed on unchanged.
    if (main_)
        main_->GlobeLBDown(lParam);
    return 0;
}

LRESULT PixelDoubleWindow::ProcessLeftBU(UINT, WPARAM, LPARAM lParam) {
    if (main_)
        main_->GlobeLBUp(lParam);
    return 0;
}
