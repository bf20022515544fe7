#include "globe/GlobeOutline.h"

#include "globe/geometry/GlobeMovement.h"

#include "TestDescriptions.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 64 x 64 24-bit memory DC, black, for the locator globe at (0, 0).
struct LocatorCanvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;

    LocatorCanvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 64;
        info.bmiHeader.biHeight = -64;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        std::memset(bits, 0, 64 * 64 * 3);
    }
    ~LocatorCanvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    int WhitePixels() const {
        int n = 0;
        const auto* p = static_cast<const std::uint8_t*>(bits);
        for (int i = 0; i < 64 * 64; ++i) {
            n += p[3 * i] == 255 && p[3 * i + 1] == 255 && p[3 * i + 2] == 255;
        }
        return n;
    }
};

TEST(GlobeOutline, TheMastersViewIsOutlinedOnTheLocator) {
    auto master = testdata::MakeGlobeWithSlave(0, 0, 3);
    master->slave->globeRect = {0, 0, 64, 64};
    SetGlobeScreenRect(master->slave.get(), {0, 0, 64, 64});
    master->slave->cameraDirty = 1;
    MoveGlobeToLatLong(master.get(), DegreesToAngle(20), DegreesToAngle(10));
    ASSERT_EQ(master->slave->outlineValid, 1);
    LocatorCanvas canvas;
    HGDIOBJ penBefore = GetCurrentObject(canvas.dc, OBJ_PEN);
    DrawSlaveGlobeOutline(canvas.dc, master->slave.get());
    EXPECT_GT(canvas.WhitePixels(), 8);
    EXPECT_LT(canvas.WhitePixels(), 200); // a thin outline, not a filled area
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), penBefore);
}

} // namespace
