// The bridge to the drawing layer: DCs on the screen surface for windows, regions,
// and the screen's pixels for the backend and screenshots.
#include "platform/user/screen_dc.h"

#include "platform/backend/backend.h"
#include "platform/backend/png.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/text_record.h"
#include "platform/user.h"
#include "platform/user/desktop.h"

namespace platform::user {

namespace {

gdi::Region ToGdi(const RectRegion& region) {
    gdi::Region out;
    for (const RECT& r : region.Rects())
        out = gdi::Region::Combine(out, gdi::Region::FromRect(r), RGN_OR);
    return out;
}

} // namespace

// The screen as a 24-bit frame (B, G, R), converted from 8 bits through the system
// palette when needed; `buffer` holds the pixels when a conversion was made.
backend::Frame ScreenFrame(std::vector<std::uint8_t>& buffer) {
    const gdi::Surface& s = gdi::Screen();
    if (s.bpp == 24 && !s.bottomUp)
        return backend::Frame{s.width, s.height, 24, s.stride, s.bits, nullptr};
    std::vector<std::uint32_t> rgb;
    gdi::ScreenToRgb(rgb);
    buffer.resize(rgb.size() * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        buffer[3 * i] = static_cast<std::uint8_t>(rgb[i]);
        buffer[3 * i + 1] = static_cast<std::uint8_t>(rgb[i] >> 8);
        buffer[3 * i + 2] = static_cast<std::uint8_t>(rgb[i] >> 16);
    }
    return backend::Frame{s.width, s.height, 24, static_cast<std::ptrdiff_t>(s.width) * 3, buffer.data(), nullptr};
}

void ConfigureScreenFor(const backend::Mode& mode) {
    gdi::SetSysColourHook([](int index) -> COLORREF { return GetSysColor(index); });
    // A fresh desktop starts from a fresh screen.
    gdi::ConfigureScreen(mode.width, mode.height, mode.bitsPerPixel);
    // Top-level windows hear of system palette changes, with the window that realized
    // (so that it can tell its own change from another's and not realize again). A
    // memory DC has no window; the change then comes from nobody's window.
    gdi::SetSystemPaletteChangedHook([](HDC realizer) {
        const HWND from = realizer ? WindowFromDC(realizer) : nullptr;
        for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
            PostMessage(top, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(from), 0);
    });
}

HDC OpenScreenDC(POINT origin, const RectRegion& clip) {
    return gdi::CreateSurfaceDC(gdi::ScreenSurface(), origin, ToGdi(clip));
}

void CloseScreenDC(HDC hdc) { gdi::ReleaseSurfaceDC(hdc); }

RectRegion RegionRects(HRGN hrgn) {
    RectRegion out;
    if (const gdi::Region* region = gdi::RegionFromHandle(hrgn))
        for (const RECT& r : region->Rects())
            out.Add(r);
    return out;
}

void SetRegionRects(HRGN hrgn, const RectRegion& region) {
    HRGN made = gdi::CreateRegionHandle(ToGdi(region));
    CombineRgn(hrgn, made, nullptr, RGN_COPY);
    DeleteObject(made);
}

void FillScreen(const RectRegion& area, COLORREF colour) {
    HDC hdc = OpenScreenDC(POINT{0, 0}, area);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT bounds = area.Bounds();
    FillRect(hdc, &bounds, brush);
    DeleteObject(brush);
    CloseScreenDC(hdc);
}

void FillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush) { FillRect(hdc, &rect, brush); }

HBRUSH DefaultControlColours(HDC hdc, UINT message) {
    const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int background = window ? COLOR_WINDOW : (message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_3DFACE);
    if (hdc) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(background));
    }
    return GetSysColorBrush(background);
}

void PresentScreen(backend::Backend& backend) {
    std::vector<std::uint8_t> buffer;
    backend.Present(ScreenFrame(buffer));
}

} // namespace platform::user

HBRUSH GetSysColorBrush(int index) {
    static HBRUSH brushes[COLOR_INFOBK + 1] = {};
    if (index < 0 || index > COLOR_INFOBK)
        return nullptr;
    if (!brushes[index])
        brushes[index] = CreateSolidBrush(GetSysColor(index));
    return brushes[index];
}

namespace platform {

bool SaveScreenshot(const std::string& path) {
    user::TheBackend();
    std::vector<std::uint8_t> buffer;
    return backend::WritePng(path, user::ScreenFrame(buffer));
}

void RecordDrawnText(bool on) { gdi::RecordTexts(on, on ? user::WindowAndAreaOfDC : nullptr); }

std::vector<DrawnText> DrawnTextOnScreen() {
    std::vector<DrawnText> out;
    for (const gdi::TextRecord& t : gdi::RecordedTexts(gdi::Screen()))
        out.push_back(DrawnText{t.window, t.text, t.shown, t.ink, t.room});
    return out;
}

COLORREF ScreenPixel(int x, int y) {
    user::TheBackend();
    const gdi::Surface& s = gdi::Screen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0xFFFFFFFF;
    return gdi::ColorrefFromRgb(s.ToRgb(s.Get(x, y)));
}

} // namespace platform
