// The label measure remembers each text's extent: what it gives must be what the device
// measures in the DC's font at that moment, whichever font that is.
#include "globe/labels/LabelText.h"

#include "platform/gdi.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

const char* const kTexts[] = {"Paris", "Rio de Janeiro", "Ulaanbaatar", "W", ""};

SIZE DeviceExtent(HDC dc, const char* text) {
    SIZE s{-1, -1};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
}

// Every text measures as the device measures it now.
void ExpectDeviceExtents(HDC dc) {
    for (const char* text : kTexts) {
        const SIZE got = MeasureLabelText(dc, text), device = DeviceExtent(dc, text);
        EXPECT_EQ(got.cx, device.cx) << text;
        EXPECT_EQ(got.cy, device.cy) << text;
    }
}

class LabelTextExtents : public testing::Test {
protected:
    void SetUp() override {
        ForgetLabelTextExtents();
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    }
    void TearDown() override {
        SelectObject(dc, old);
        for (HFONT f : fonts) {
            DeleteObject(f);
        }
        DeleteDC(dc);
        ForgetLabelTextExtents();
    }
    HFONT Font(int height, const char* face = "Terrox 10") {
        HFONT f = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             PROOF_QUALITY, VARIABLE_PITCH, face);
        fonts.push_back(f);
        return f;
    }

    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    std::vector<HFONT> fonts;
};

TEST_F(LabelTextExtents, FollowTheFontSelectedAndTheFontMadeInPlaceOfADeletedOne) {
    HFONT small = Font(-10), large = Font(-20);
    SelectObject(dc, small);
    ExpectDeviceExtents(dc);
    ExpectDeviceExtents(dc); // now from what was remembered
    const SIZE smallParis = MeasureLabelText(dc, "Paris");

    SelectObject(dc, large);
    ExpectDeviceExtents(dc);
    EXPECT_GT(MeasureLabelText(dc, "Paris").cx, smallParis.cx);

    SelectObject(dc, small);
    EXPECT_EQ(MeasureLabelText(dc, "Paris").cx, smallParis.cx);

    // A new font may take the handle of the one deleted before it.
    SelectObject(dc, old);
    DeleteObject(small);
    std::erase(fonts, small);
    SelectObject(dc, Font(-15));
    ExpectDeviceExtents(dc);
    EXPECT_NE(MeasureLabelText(dc, "Paris").cx, smallParis.cx);
}

// Adding a font file can change the face a name gives; removing it changes it back.
TEST_F(LabelTextExtents, FollowFontFilesAddedAndRemoved) {
    const char* bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!std::filesystem::exists(bold)) {
        GTEST_SKIP() << bold << " is not installed";
    }
    SelectObject(dc, Font(-12, "DejaVu Sans"));
    const SIZE regular = MeasureLabelText(dc, "Johannesburg");
    ASSERT_GT(AddFontResource(bold), 0);
    ExpectDeviceExtents(dc);
    EXPECT_NE(MeasureLabelText(dc, "Johannesburg").cx, regular.cx); // the added bold face answers to the name
    ASSERT_TRUE(RemoveFontResource(bold));
    ExpectDeviceExtents(dc);
    EXPECT_EQ(MeasureLabelText(dc, "Johannesburg").cx, regular.cx);
}

} // namespace
