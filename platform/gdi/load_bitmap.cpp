/*
 * Builds a device bitmap from a bitmap resource, which is a packed DIB: header, optional masks,
 * colour table, then pixels. The sizes the header implies are checked against the resource size
 * before pixels are copied through a temporary screen DC. Failure at a checked step gives a null
 * handle.
 */
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/dib_view.h"
#include "platform/kernel.h"

#include <cstring>

using namespace platform::gdi;

namespace {

// Bytes before the pixels of a packed DIB (header, masks, colour table), or -1 when
// they do not fit in `size` bytes. Nothing past `size` is read.
std::int64_t PackedPrefixBytes(const BYTE* data, DWORD size) {
    if (size < sizeof(DWORD))
        return -1;
    DWORD headerSize;
    // Copied out because resource bytes need not be aligned for direct access.
    std::memcpy(&headerSize, data, sizeof headerSize);
    std::int64_t prefix = 0;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        if (size < sizeof(BITMAPCOREHEADER))
            return -1;
        BITMAPCOREHEADER c;
        std::memcpy(&c, data, sizeof c);
        // Core headers use 3-byte colour entries: at 8 bits, 3 << 8 is 768, plus the 12-byte
        // header gives 780.
        prefix = headerSize + (c.bcBitCount <= 8 ? std::int64_t(3) << c.bcBitCount : 0);
    } else {
        if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size)
            return -1;
        BITMAPINFOHEADER h;
        std::memcpy(&h, data, sizeof h);
        // Bounds the colour count by the depth, for example 256 at 8 bits, before it goes into the
        // size sum.
        if (h.biBitCount > 32 || (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)))
            return -1;
        const bool bitfields = h.biCompression == BI_BITFIELDS;
        if (bitfields && headerSize > sizeof(BITMAPINFOHEADER) && headerSize < sizeof(BITMAPINFOHEADER) + 12)
            return -1; // masks inside a header too short to hold them
        // With a plain 40-byte header the three colour masks follow it as 12 extra bytes; longer
        // headers contain them.
        const bool separateMasks = bitfields && headerSize == sizeof(BITMAPINFOHEADER);
        prefix = headerSize + (separateMasks ? 12 : 0) + std::int64_t(DibTableEntries(h)) * 4;
    }
    return prefix <= size ? prefix : -1;
}

} // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResource(instance, name, RT_BITMAP);
    if (!found)
        return nullptr;
    const DWORD size = SizeofResource(instance, found);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    if (!data)
        return nullptr;
    const std::int64_t prefix = PackedPrefixBytes(data, size);
    if (prefix < 0)
        return nullptr;
    auto view = DibView::FromPacked(data, nullptr, DIB_RGB_COLORS);
    // The 64-bit product keeps a large stride times height from wrapping around and passing the
    // check.
    if (!view || prefix + std::int64_t(view->surface.stride) * view->surface.height > size)
        return nullptr;
    HDC screen = CreateSurfaceDC(ScreenSurface(), POINT{0, 0}, std::nullopt);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, view->surface.width, view->surface.height);
    // Zero copied lines count as failure, and the new bitmap is deleted so that it does not leak.
    if (bitmap && SetDIBits(screen, bitmap, 0, static_cast<UINT>(view->surface.height), data + prefix,
                            reinterpret_cast<const BITMAPINFO*>(data), DIB_RGB_COLORS) == 0) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    ReleaseSurfaceDC(screen);
    return bitmap;
}
