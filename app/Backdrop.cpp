// The star backdrop window.
#include "app/Backdrop.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace {

// The window's object is kept in its user data from creation to destruction.
LRESULT CALLBACK BlackOutWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive while CreateWindow is still running and after the destructor
    // has cleared it; those take the default handling.
    auto* backdrop = reinterpret_cast<BlackOutWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // Without a picture the default handling paints, and the class's black brush fills the window.
    if (msg == WM_PAINT && backdrop && backdrop->starsPicture()) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        backdrop->paint(dc, ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProc(window, msg, wParam, lParam);
}

} // namespace

BlackOutWindow::BlackOutWindow(HINSTANCE instance, TerroxWin* mainWindow)
    : instance(instance), mainWindow(mainWindow) {}

BlackOutWindow::~BlackOutWindow() {
    if (window && IsWindow(window)) {
        // Cleared first because DestroyWindow sends messages to the window procedure, which must
        // no longer reach an object being destroyed.
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    if (starsBitmap)
        DeleteObject(starsBitmap);
}

// Returns 1 when the new picture is in place. The old bitmap is deleted only after the new one has
// been made, so a failed load keeps the previous picture.
int BlackOutWindow::loadPicture(const char* fileName) {
    HDIB dib = ReadPicture(DataPath(fileName));
    if (!dib)
        return 0;
    HBITMAP bitmap = BitmapFromDib(dib, AppPaletteHandle(), DIB_RGB_COLORS, 0);
    GlobalFree(dib);
    if (!bitmap)
        return 0;
    if (starsBitmap)
        DeleteObject(starsBitmap);
    starsBitmap = bitmap;
    return 1;
}

int BlackOutWindow::CreateW() {
    // The result is not needed: with no picture the window is simply black.
    loadPicture("stars.bmp");
    if (!instance) {
        Error(3005, 0, "BlackOutWindow passed a NULL instance.");
        return 1;
    }
    // The class is registered once, on the first backdrop of the run.
    WNDCLASS wc{};
    if (!GetClassInfo(instance, "BlackOutWnd", &wc)) {
        // Reset so that nothing the failed lookup may have left behind gets into the registration.
        wc = WNDCLASS{};
        wc.lpfnWndProc = BlackOutWndProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "BlackOutWnd";
        if (!RegisterClass(&wc)) {
            Error(3005, 0, "Failed to register window class.");
            return 1;
        }
    }
    HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    window = CreateWindow("BlackOutWnd", "Terrox Background Window", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                          instance, nullptr);
    if (!window) {
        Error(3005, 0, "window failed to create.");
        return 1;
    }
    // From here on the window procedure can find this object, so the object must stay at this
    // address while the window lives.
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // A disabled window takes no mouse or keyboard input, so a click on the backdrop does not
    // activate it.
    EnableWindow(window, FALSE);
    return 1;
}

void BlackOutWindow::paint(HDC dc, const RECT& area) {
    if (starsBitmap)
        startupTileOntoDC(dc, area, starsBitmap);
}

void BlackOutWindow::show(int on) {
    if (!window)
        return;
    if (!on) {
        ShowWindow(window, SW_HIDE);
        return;
    }
    // Shown without activation, so the focus does not move to the backdrop.
    ShowWindow(window, SW_SHOWNA);
    if (mainWindow && mainWindow->getHwnd()) {
        // The main window is passed as the one to insert after, which puts the backdrop directly
        // behind it; position and size stay as they are.
        SetWindowPos(window, mainWindow->getHwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetActiveWindow(mainWindow->getHwnd());
    }
}

// Unlike show, this leaves the stacking order and the active window alone.
void BlackOutWindow::showWindow() {
    if (window)
        ShowWindow(window, SW_SHOWNA);
}

void BlackOutWindow::hideWindow() {
    if (window)
        ShowWindow(window, SW_HIDE);
}

// Paints only the window's border, in the given brush, with one thickness on all four sides.
void PaintWindowFrame(HWND window, HBRUSH brush, int dialogFrame) {
    HDC dc = GetWindowDC(window);
    if (!dc)
        return;
    RECT r;
    GetWindowRect(window, &r);
    // A window context has its origin at the window's own corner, so the screen rectangle is moved
    // there: (100, 50, 500, 350) becomes (0, 0, 400, 300).
    OffsetRect(&r, -r.left, -r.top);
    const int border = GetSystemMetrics(dialogFrame ? SM_CYDLGFRAME : SM_CYFRAME);
    // Takes the inside out of the clip area so that FillRect reaches only the edge. With a border
    // of 4, the area from (4, 4) to (396, 296) stays untouched.
    ExcludeClipRect(dc, r.left + border, r.top + border, r.right - border, r.bottom - border);
    FillRect(dc, &r, brush);
    ReleaseDC(window, dc);
}
