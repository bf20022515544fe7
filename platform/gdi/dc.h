// Device contexts: the drawing state over a surface.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gdi {

struct Bitmap : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Bitmap;
    Bitmap() : GdiObject(kKind) {}
    std::shared_ptr<Surface> surface;
    bool dibSection = false;
    HDC selectedInto = nullptr;
};

struct Brush : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Brush;
    Brush() : GdiObject(kKind) {}
    LOGBRUSH log{};
    std::shared_ptr<Surface> pattern; // BS_PATTERN / BS_DIBPATTERN: a private copy
};

struct Pen : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Pen;
    Pen() : GdiObject(kKind) {}
    LOGPEN log{};
};

// The part of a DC's state that SaveDC keeps.
struct DcState {
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF bkColour = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    std::optional<Region> clip; // in DC device coordinates; none: no user clip
};

// Device capabilities a DC reports when they differ from the surface's own (printers).
using DeviceCapsOverride = std::map<int, int>;

struct DeviceContext : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Dc;
    DeviceContext() : GdiObject(kKind) {}
    HDC self = nullptr;
    bool memory = false;              // a memory DC: draws on its selected bitmap
    std::shared_ptr<Surface> surface; // what it draws on now
    POINT origin{0, 0};               // where device (0,0) lies on the surface
    std::optional<Region> visible;    // surface coordinates; none: the whole surface
    DeviceCapsOverride caps;
    std::shared_ptr<void> printerJob; // a printer DC's job, which ends with the DC
    bool paletteBackground = false;   // how the selected palette is realized
    DcState state;
    std::vector<DcState> saved;

    // The pixels drawing may touch, in surface coordinates.
    const Region& Clip();
    void InvalidateClip() { clipValid_ = false; }

private:
    Region clip_;
    bool clipValid_ = false;
};

DeviceContext* FindDc(HDC hdc);
HDC DcHandle(const DeviceContext* dc);
Bitmap* FindBitmap(HGDIOBJ h);
Bitmap* SelectedBitmap(DeviceContext& dc);

// Whether the DC draws on the 8-bit screen, whose colours come from the system palette.
bool IsPaletteDevice(const DeviceContext& dc);

// The 1x1 monochrome bitmap a fresh memory DC holds.
HGDIOBJ DefaultBitmapHandle();
// Drops one selection of an object, deleting it when a deletion was asked meanwhile.
void Deselect(HGDIOBJ h);
void SelectInto(HGDIOBJ h);
// Makes a DC of either kind and returns its handle.
HDC AddDc(std::unique_ptr<DeviceContext> dc);

} // namespace platform::gdi
