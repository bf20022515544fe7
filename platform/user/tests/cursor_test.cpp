#include "recorder.h"

#include <cstring>

namespace {

class Cursors : public usertest::DesktopTest {};

TEST_F(Cursors, SystemCursorsAndIconsAreFixedHandlesAndSetCursorReturnsThePrevious) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_QUESTION), nullptr);
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_TRUE(DestroyCursor(wait));
}

TEST_F(Cursors, TheClassCursorIsSetOverTheClientArea) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &usertest::Recorder::Proc;
    wc.lpszClassName = "Waiting";
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(RegisterClass(&wc), 0);
    Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, "Waiting");
    Drain();
    SetCursor(nullptr);
    platform::ScriptMouseMove(50, 50);
    Drain();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
}

// An 8x8 24-bit icon: the left half opaque red, the right half transparent.
std::vector<BYTE> IconImage() {
    std::vector<BYTE> image(40 + 8 * 24 + 8 * 4, 0);
    BITMAPINFOHEADER h{40, 8, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(image.data(), &h, sizeof h);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 4; ++x)
            image[40 + y * 24 + x * 3 + 2] = 255;
        image[40 + 8 * 24 + y * 4] = 0x0F; // AND mask: right four pixels keep the screen
    }
    return image;
}

std::vector<BYTE> IconGroup(WORD imageId, DWORD imageBytes) {
    std::vector<BYTE> g = {0, 0, 1, 0, 1, 0,               // reserved, type 1 (icon), one entry
                           8, 8, 0, 0, 1, 0, 24, 0,         // 8x8, planes 1, 24 bits
                           BYTE(imageBytes), BYTE(imageBytes >> 8), 0, 0, BYTE(imageId), BYTE(imageId >> 8)};
    return g;
}

TEST_F(Cursors, ResourceIconsLoadWhenPresentAndDrawThroughTheirMask) {
    const auto image = IconImage();
    platform::RegisterResource(RT_ICON, MAKEINTRESOURCE(901), image);
    platform::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(900), IconGroup(901, static_cast<DWORD>(image.size())));
    const HINSTANCE inst = HandleFromIndex<HINSTANCE>(0x400000);
    const HICON icon = LoadIcon(inst, MAKEINTRESOURCE(900));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(899)), nullptr);
    EXPECT_EQ(LoadCursor(inst, MAKEINTRESOURCE(900)), nullptr) << "an icon is not a cursor";
    Drain();
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(DrawIcon(screen, 100, 100, icon));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(platform::ScreenPixel(105, 110), RGB(255, 0, 0));
    EXPECT_EQ(platform::ScreenPixel(125, 110), GetSysColor(COLOR_BACKGROUND));
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(Cursors, ADamagedIconImageDrawsNothing) {
    auto image = IconImage();
    image.resize(60); // cut inside the colour bits
    platform::RegisterResource(RT_ICON, MAKEINTRESOURCE(911), image);
    platform::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(910), IconGroup(911, 60));
    const HICON icon = LoadIcon(HandleFromIndex<HINSTANCE>(0x400000), MAKEINTRESOURCE(910));
    ASSERT_NE(icon, nullptr);
    Drain();
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(DrawIcon(screen, 100, 100, icon));
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(platform::ScreenPixel(105, 110), GetSysColor(COLOR_BACKGROUND));
}

} // namespace
