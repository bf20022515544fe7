// The calls every kind of GDI object shares: deleting, describing, stock lookups.
#include "platform/gdi/dc.h"
#include "platform/gdi/font_object.h"
#include "platform/gdi/palette.h"

#include <cstring>

using namespace platform::gdi;

namespace {

// A null buffer is a size query and ignores size. A buffer smaller than T gets nothing, not a
// truncated copy, and the result is 0; in a larger one the bytes past sizeof(T) stay untouched.
template <typename T> int CopyOut(const T& value, int size, LPVOID out) {
    if (!out)
        return sizeof(T);
    if (size < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(out, &value, sizeof(T));
    return sizeof(T);
}

BITMAP DescribeBitmap(const Bitmap& b) {
    const Surface& s = *b.surface;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = s.width;
    bm.bmHeight = s.height;
    bm.bmWidthBytes = s.stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(s.bpp);
    // The pixel address is given out for DIB sections alone; other bitmaps report null here.
    bm.bmBits = b.dibSection ? s.bits : nullptr;
    return bm;
}

DIBSECTION DescribeSection(const Bitmap& b) {
    const Surface& s = *b.surface;
    DIBSECTION ds{};
    ds.dsBm = DescribeBitmap(b);
    // DescribeBitmap reported the surface's own stride; it is replaced by the row size computed
    // with an alignment of 4, the same figure the image size below is built from.
    ds.dsBm.bmWidthBytes = static_cast<LONG>(RowBytes(s.width, s.bpp, 4));
    // The sign of the height carries the row order: a bottom-up surface of 100 rows gives 100, a
    // top-down one -100. The image size uses the plain height.
    ds.dsBmih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                 s.width,
                                 s.bottomUp ? s.height : -s.height,
                                 1,
                                 static_cast<WORD>(s.bpp),
                                 BI_RGB,
                                 static_cast<DWORD>(RowBytes(s.width, s.bpp, 4) * s.height),
                                 0,
                                 0,
                                 static_cast<DWORD>(s.colours.size()),
                                 0};
    return ds;
}

} // namespace

BOOL DeleteObject(HGDIOBJ h) {
    GdiObject* o = FindObject(HandleIndex(h));
    if (!o || o->kind == ObjectKind::Dc)
        return FALSE;
    // Stock objects report success yet stay in the table. This comes before the selection count,
    // so a stock object in use is not marked for deletion.
    if (o->stock)
        return TRUE;
    if (o->selections > 0) {
        // A bitmap in use by a DC stays; other objects go when their DC lets them go.
        if (o->kind == ObjectKind::Bitmap)
            return FALSE;
        // The object stays in the table and its handle still resolves; the flag records the
        // request.
        o->deletePending = true;
        return TRUE;
    }
    RemoveObject(HandleIndex(h));
    return TRUE;
}

int GetObject(HGDIOBJ h, int size, LPVOID out) {
    GdiObject* o = FindObject(HandleIndex(h));
    if (!o)
        return 0;
    switch (o->kind) {
    case ObjectKind::Bitmap: {
        const Bitmap& b = *static_cast<Bitmap*>(o);
        // A section is described in full only if the buffer can hold it. A query with size 0 falls
        // through to the plain BITMAP and returns that smaller size.
        if (b.dibSection && size >= static_cast<int>(sizeof(DIBSECTION)))
            return CopyOut(DescribeSection(b), size, out);
        return CopyOut(DescribeBitmap(b), size, out);
    }
    case ObjectKind::Brush:
        return CopyOut(static_cast<Brush*>(o)->log, size, out);
    case ObjectKind::Pen:
        return CopyOut(static_cast<Pen*>(o)->log, size, out);
    case ObjectKind::Font:
        return CopyOut(static_cast<Font*>(o)->log, size, out);
    case ObjectKind::Palette:
        // A palette is described by its entry count alone, as a two-byte WORD.
        return CopyOut(static_cast<WORD>(static_cast<Palette*>(o)->entries.size()), size, out);
    // DCs and regions have no description to copy.
    default:
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ h) {
    GdiObject* o = FindObject(HandleIndex(h));
    if (!o)
        return 0;
    switch (o->kind) {
    // clang-format off
    case ObjectKind::Dc: return static_cast<DeviceContext*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Palette: return OBJ_PAL;
    case ObjectKind::Region: return OBJ_REGION;
        // clang-format on
    }
    return 0;
}

// Brush origins are applied when drawing and palettes are matched on use, so there is
// nothing to reset; the call only checks its handle.
BOOL UnrealizeObject(HGDIOBJ h) {
    GdiObject* o = FindObject(HandleIndex(h));
    return o && (o->kind == ObjectKind::Brush || o->kind == ObjectKind::Palette) ? TRUE : FALSE;
}
