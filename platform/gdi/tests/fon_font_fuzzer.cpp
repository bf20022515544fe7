// libFuzzer target: any bytes as a font file (.fon or .fnt), added as the program adds
// its own, then asked for at several heights, measured, drawn and removed.
#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("fuzz.fon", data, size);
    if (AddFontResource(path.c_str()) <= 0)
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = 16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // The seeds name their face "Tiny Test"; mutations that keep the name reach the glyphs.
    for (int height : {0, 8, 10, 16, -12}) {
        HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, "Tiny Test");
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        INT widths[256] = {};
        GetCharWidth(dc, 0, 255, widths);
        SIZE extent{};
        const char text[] = "AB\x80\xff az";
        GetTextExtentPoint32(dc, text, sizeof text - 1, &extent);
        TextOut(dc, 0, 0, text, sizeof text - 1);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    RemoveFontResource(path.c_str());
    return 0;
}
