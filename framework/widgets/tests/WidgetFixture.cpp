/*
 * Gives control tests a visible parent window, and helpers to make and read bitmaps, collect
 * queued commands and register slider thumbs. TearDown clears the main window link before the base
 * fixture is torn down.
 */
#include "framework/widgets/tests/WidgetFixture.h"

#include "framework/widgets/MainWindowLink.h"
#include "imaging/DIB.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <vector>

void WidgetTest::SetUp() {
    FrameworkTest::SetUp();
    ASSERT_TRUE(parent.Create(nullptr, WS_POPUP | WS_VISIBLE));
}

void WidgetTest::TearDown() {
    framework::SetMainWindowLink({});
    FrameworkTest::TearDown();
}

HBITMAP WidgetTest::SolidBitmap(int width, int height, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    // Made from the screen, because a new memory context holds a monochrome bitmap and would yield
    // another. The caller must delete the result.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT r{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

COLORREF WidgetTest::PixelOf(HBITMAP bitmap, int x, int y) {
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    COLORREF colour = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteDC(mem);
    return colour;
}

std::vector<MSG> WidgetTest::TakeCommands(HWND hwnd) {
    std::vector<MSG> commands;
    MSG msg{};
    // Empties the queue for the thread's windows, not just hwnd, so messages for others are
    // handled on the way. WM_QUIT is dropped.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == hwnd && msg.message == WM_COMMAND) {
            commands.push_back(msg);
            continue;
        }
        if (msg.message != WM_QUIT)
            DispatchMessage(&msg);
    }
    return commands;
}

void WidgetTest::RegisterThumbs() {
    const int sizes[3][3] = {{288, 32, 32}, {289, 16, 32}, {290, 16, 16}};
    for (const auto& [id, w, h] : sizes) {
        const int stride = (w + 3) & ~3;
        imgtest::Bytes bits(static_cast<std::size_t>(stride * h), 255);
        // For the 16 x 32 thumb this is byte 16 * 16 + 8 = 264.
        bits[static_cast<std::size_t>((h / 2) * stride + w / 2)] = 0;
        HDIB dib = imgtest::NewDib(8, w, h, bits);
        std::vector<BYTE> bytes;
        {
            // The scope ends the lock before the memory is freed.
            DibLock lock(dib);
            bytes = DibFileBytes(lock.get());
        }
        GlobalFree(dib);
        platform::RegisterResource("DIB", MAKEINTRESOURCE(id), bytes);
    }
}
