/*
 * Exercises cursors and icons from resource bytes to what the desktop shows. Helpers build small
 * images and group directories in memory, and the tests register both, so that loading a group id
 * leads through its entry to the image id. Results are read back as screen pixels, as the decoded
 * image behind a handle, or as the pointer, title and icon held by the scripted backend. The
 * current cursor is shared state that several steps replace, so the order of the SetCursor and
 * ShowCursor calls matters.
 */
#include "platform/user/cursors.h"
#include "platform/user/desktop.h"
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
    // Loading the same system cursor again must give the same handle, so callers may compare
    // handles directly.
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
    // Clears the cursor first, so the value checked below can only come from handling the mouse
    // move. The point (50, 50) lies inside the 100 x 100 window.
    SetCursor(nullptr);
    platform::ScriptMouseMove(50, 50);
    Drain();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
}

// An 8x8 24-bit icon: the left half opaque red, the right half transparent.
std::vector<BYTE> IconImage() {
    // 40 header bytes, 8 colour rows of 24 bytes and 8 mask rows of 4 bytes: 264 in all. Rows are
    // padded to four bytes; 8 pixels of 3 bytes already fit, while the mask needs one byte of bits
    // and three of padding.
    std::vector<BYTE> image(40 + 8 * 24 + 8 * 4, 0);
    // The height is 16 for an 8-row icon because it counts the colour rows and the mask rows
    // together.
    BITMAPINFOHEADER h{40, 8, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(image.data(), &h, sizeof h);
    for (int y = 0; y < 8; ++y) {
        // Pixels are stored blue, green, red, so offset 2 is the red byte. For x = 3 in row 0 that
        // is byte 40 + 9 + 2 = 51.
        for (int x = 0; x < 4; ++x)
            image[40 + y * 24 + x * 3 + 2] = 255;
        image[40 + 8 * 24 + y * 4] = 0x0F; // AND mask: right four pixels keep the screen
    }
    return image;
}

// Builds a directory of 20 bytes: a 6-byte header and one 14-byte entry. Numbers are stored low
// byte first, so 264 image bytes become 8, 1 and id 901 becomes 0x85, 0x03. Just the low 16 bits
// of the size are written, so an image must stay below 65536 bytes.
std::vector<BYTE> IconGroup(WORD imageId, DWORD imageBytes) {
    std::vector<BYTE> g = {0,
                           0,
                           1,
                           0,
                           1,
                           0, // reserved, type 1 (icon), one entry
                           8,
                           8,
                           0,
                           0,
                           1,
                           0,
                           24,
                           0, // 8x8, planes 1, 24 bits
                           BYTE(imageBytes),
                           BYTE(imageBytes >> 8),
                           0,
                           0,
                           BYTE(imageId),
                           BYTE(imageId >> 8)};
    return g;
}

TEST_F(Cursors, ResourceIconsLoadWhenPresentAndDrawThroughTheirMask) {
    const auto image = IconImage();
    platform::RegisterResource(RT_ICON, MAKEINTRESOURCE(901), image);
    platform::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(900), IconGroup(901, static_cast<DWORD>(image.size())));
    // A non-null instance selects registered resources; a null one asks for the system's own icons
    // and cursors.
    const HINSTANCE inst = HandleFromIndex<HINSTANCE>(0x400000);
    const HICON icon = LoadIcon(inst, MAKEINTRESOURCE(900));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(inst, MAKEINTRESOURCE(899)), nullptr);
    EXPECT_EQ(LoadCursor(inst, MAKEINTRESOURCE(900)), nullptr) << "an icon is not a cursor";
    Drain();
    HDC screen = GetDC(nullptr);
    EXPECT_TRUE(DrawIcon(screen, 100, 100, icon));
    ReleaseDC(nullptr, screen);
    // DrawIcon stretches to the system icon size. At 32 x 32 each source pixel covers 4 x 4, so
    // offset 5 falls in column 1, which is red, and offset 25 in column 6, which is transparent.
    // Drawn at 8 x 8, neither point would be touched.
    EXPECT_EQ(platform::ScreenPixel(105, 110), RGB(255, 0, 0));
    EXPECT_EQ(platform::ScreenPixel(125, 110), GetSysColor(COLOR_BACKGROUND));
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(Cursors, ADamagedIconImageDrawsNothing) {
    auto image = IconImage();
    // Keeps the whole 40-byte header and 20 bytes of the first colour row. Loading still yields a
    // handle; the damage shows up when the icon is drawn.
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

// An 8x8 24-bit cursor with its hot spot at (3, 4): the left half opaque red, the right
// half's top rows transparent and its bottom rows inverting the screen.
std::vector<BYTE> CursorImage() {
    // A cursor image has the same layout as the icon, preceded by two 16-bit hot spot values,
    // hence the extra 4 bytes and the shifted offsets below.
    std::vector<BYTE> image(4 + 40 + 8 * 24 + 8 * 4, 0);
    image[0] = 3; // hot spot x, y
    image[2] = 4;
    BITMAPINFOHEADER h{40, 8, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(image.data() + 4, &h, sizeof h);
    BYTE* colour = image.data() + 4 + 40;
    BYTE* mask = colour + 8 * 24;
    for (int row = 0; row < 8; ++row) { // bottom row first
        for (int x = 0; x < 4; ++x)
            colour[row * 24 + x * 3 + 2] = 255;
        // Where the mask bit is set, the colour is XORed with the screen: white inverts it and
        // black leaves it alone. Rows 0 to 3 are the bottom half, so the white goes there.
        if (row < 4)
            for (int x = 4; x < 8; ++x)
                std::memset(colour + row * 24 + x * 3, 255, 3);
        mask[row * 4] = 0x0F;
    }
    return image;
}

TEST_F(Cursors, AResourceCursorIsShownByItsImageWithItsHotSpot) {
    const auto image = CursorImage();
    platform::RegisterResource(RT_CURSOR, MAKEINTRESOURCE(921), image);
    // Unlike an icon entry, a cursor entry holds width and height as 16-bit values. The id 921 is
    // stored as 0x99, 0x03.
    const std::vector<BYTE> group = {0,
                                     0,
                                     2,
                                     0,
                                     1,
                                     0, // reserved, type 2 (cursor), one entry
                                     8,
                                     0,
                                     16,
                                     0,
                                     1,
                                     0,
                                     24,
                                     0, // width 8, height 16 (both halves), planes, bits
                                     BYTE(image.size()),
                                     0,
                                     0,
                                     0,
                                     921 & 0xFF,
                                     921 >> 8};
    platform::RegisterResource(RT_GROUP_CURSOR, MAKEINTRESOURCE(920), group);
    const HCURSOR cursor = LoadCursor(HandleFromIndex<HINSTANCE>(0x400000), MAKEINTRESOURCE(920));
    ASSERT_NE(cursor, nullptr);
    const auto shown = platform::user::ImageFor(cursor);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 8);
    EXPECT_EQ(shown->height, 8);
    EXPECT_EQ(shown->hotX, 3);
    EXPECT_EQ(shown->hotY, 4);
    // The decoded pixels run from the top row down, the reverse of the resource, so (x, y) is at y
    // * 8 + x and the bottom right is 63.
    ASSERT_EQ(shown->argb.size(), 64u);
    EXPECT_EQ(shown->argb[0], 0xFFFF0000u) << "top left: opaque red";
    EXPECT_EQ(shown->argb[7], 0u) << "top right: the screen shows through";
    EXPECT_EQ(shown->argb[7 * 8 + 7], 0xFF000000u) << "bottom right inverts: drawn black";
    EXPECT_EQ(platform::user::ImageFor(LoadCursor(HandleFromIndex<HINSTANCE>(0x400000), MAKEINTRESOURCE(920)))->key,
              shown->key)
        << "the same image each time it is loaded";
    EXPECT_FALSE(platform::user::ImageFor(LoadCursor(nullptr, IDC_ARROW))) << "system cursors are the backend's";

    // A damaged image is no image: the backend shows its arrow instead.
    auto damaged = image;
    // Cuts inside the bitmap header, which would end at byte 44.
    damaged.resize(30);
    platform::RegisterResource(RT_CURSOR, MAKEINTRESOURCE(931), damaged);
    auto damagedGroup = group;
    // Bytes 18 and 19 hold the image id, so the copied directory now leads to the damaged image.
    damagedGroup[18] = 931 & 0xFF;
    damagedGroup[19] = 931 >> 8;
    platform::RegisterResource(RT_GROUP_CURSOR, MAKEINTRESOURCE(930), damagedGroup);
    const HCURSOR bad = LoadCursor(HandleFromIndex<HINSTANCE>(0x400000), MAKEINTRESOURCE(930));
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(platform::user::ImageFor(bad));

    // What the desktop's pointer shows follows SetCursor and ShowCursor.
    Top(0, 0, 10, 10);
    auto* desktop = platform::backend::ScriptOf(platform::user::TheBackend());
    ASSERT_NE(desktop, nullptr);
    SetCursor(cursor);
    EXPECT_EQ(desktop->ShownPointerImage(), shown->key);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_FALSE(desktop->ShownPointerImage());
    EXPECT_EQ(desktop->ShownPointer(), platform::backend::Pointer::Wait);
    SetCursor(bad);
    EXPECT_EQ(desktop->ShownPointer(), platform::backend::Pointer::Arrow);
    EXPECT_FALSE(desktop->ShownPointerImage());
    // ShowCursor keeps a count, so this call needs its matching TRUE below. A cursor set while
    // hidden is remembered and appears once the count is restored.
    ShowCursor(FALSE);
    SetCursor(cursor);
    EXPECT_EQ(desktop->ShownPointer(), platform::backend::Pointer::Hidden);
    ShowCursor(TRUE);
    EXPECT_EQ(desktop->ShownPointerImage(), shown->key);
    // A null cursor hides the pointer even though the show count allows one.
    SetCursor(nullptr);
    EXPECT_EQ(desktop->ShownPointer(), platform::backend::Pointer::Hidden);
}

TEST_F(Cursors, TheMainWindowGivesTheDesktopWindowItsTitleAndIcon) {
    const auto image = IconImage();
    platform::RegisterResource(RT_ICON, MAKEINTRESOURCE(941), image);
    platform::RegisterResource(RT_GROUP_ICON, MAKEINTRESOURCE(940), IconGroup(941, static_cast<DWORD>(image.size())));
    WNDCLASS wc{};
    wc.lpfnWndProc = &usertest::Recorder::Proc;
    wc.lpszClassName = "WithIcon";
    wc.hIcon = LoadIcon(HandleFromIndex<HINSTANCE>(0x400000), MAKEINTRESOURCE(940));
    ASSERT_NE(RegisterClass(&wc), 0);
    const auto expected = platform::user::ImageFor(wc.hIcon);
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->argb[0], 0xFFFF0000u);
    EXPECT_EQ(expected->argb[7], 0u);

    const HWND main =
        CreateWindowEx(0, "WithIcon", "Atlas", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    auto* desktop = platform::backend::ScriptOf(platform::user::TheBackend());
    ASSERT_NE(desktop, nullptr);
    ShowWindow(main, SW_SHOW);
    EXPECT_EQ(desktop->ShownTitle(), "Atlas");
    EXPECT_EQ(desktop->ShownIcon(), expected->key);
    // A title changed after the window is shown must reach the desktop window as well.
    SetWindowText(main, "Atlas - Political");
    EXPECT_EQ(desktop->ShownTitle(), "Atlas - Political");
    // A window it owns, or one without a caption, leaves the desktop window as it was.
    const HWND box = CreateWindowEx(0, "Logged", "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 50, 50, main,
                                    nullptr, nullptr, nullptr);
    const HWND plain = Top(0, 0, 20, 20);
    // The captionless window is active here, yet the title stays, so activation alone does not
    // hand over the desktop window's title.
    EXPECT_EQ(GetActiveWindow(), plain);
    EXPECT_EQ(desktop->ShownTitle(), "Atlas - Political");
    (void)box;
}

} // namespace
