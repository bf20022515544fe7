// Small helpers for drawing tests: memory DCs over bitmaps of a chosen depth, and
// reading their pixels back as colours.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi/dc_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace gdi_test {

// A memory DC holding a w x h DIB section of `bpp` bits (top-down rows), with an
// optional colour table.
struct DibDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;

    DibDc(int w, int h, int bpp, const std::vector<RGBQUAD>& colours = {}) {
        std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER hdr{};
        hdr.biSize = sizeof hdr;
        hdr.biWidth = w;
        hdr.biHeight = -h;
        hdr.biPlanes = 1;
        hdr.biBitCount = static_cast<WORD>(bpp);
        hdr.biClrUsed = static_cast<DWORD>(colours.size());
        std::memcpy(info.data(), &hdr, sizeof hdr);
        if (!colours.empty())
            std::memcpy(info.data() + sizeof hdr, colours.data(), colours.size() * sizeof(RGBQUAD));
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    // A memory DC holding a device bitmap (`bpp` 1 gives monochrome).
    static DibDc Device(int w, int h, int bpp) {
        DibDc d;
        d.dc = CreateCompatibleDC(nullptr);
        d.bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bpp), nullptr);
        d.old = SelectObject(d.dc, d.bitmap);
        return d;
    }
    DibDc(DibDc&& o) noexcept : dc(o.dc), bitmap(o.bitmap), old(o.old), bits(o.bits) { o.dc = nullptr; }
    ~DibDc() {
        if (!dc)
            return;
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void Fill(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, 10000, 10000};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }

private:
    DibDc() = default;
};

inline std::vector<RGBQUAD> GreyTable(int n) {
    std::vector<RGBQUAD> t;
    for (int i = 0; i < n; ++i) {
        const BYTE v = static_cast<BYTE>(n == 1 ? 0 : i * 255 / (n - 1));
        t.push_back(RGBQUAD{v, v, v, 0});
    }
    return t;
}

} // namespace gdi_test
