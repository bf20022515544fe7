// The built pictures on a headless screen: a country's picon and a mode picon blended on
// the panel, and a country's postcard pages, each saved as a screenshot of the window.
// They must show real pictures: many colours, not a blank panel or page.
#include "media/pictures/POSTCARD/Postcards.h"
#include "media/pictures/Picons.h"
#include "media/tests/MediaFixture.h"

#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Draws picons and postcard pages from a real data set into a 640 by 480 back bitmap and judges
// them by counting distinct colours. DataFolder finds the data set, and every test is skipped when
// it isn't there. Each test builds a picture, counts colours in the rectangle it should fill, then
// copies the bitmap to the window and saves the screen. The thresholds are low on purpose: they
// tell a picture from a flat fill but don't pin down its contents.
fs::path DataFolder() {
    // A variable that is set but empty counts as unset, and the path compiled into the test is
    // used.
    if (const char* env = std::getenv("TERROX_TEST_DATA"); env && *env)
        return env;
    return TERROX_TEST_DATA;
}

// Owns the back bitmap and a grey palette, in which index i is the grey of level i.
class PictureScreensTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // One movie stands for the whole data set. The skip returns before the bitmap and palette
        // are made, but TearDown still runs, so it has to check both handles for null.
        if (!fs::exists(DataFolder() / "avi" / "flag.avi"))
            GTEST_SKIP() << "no test data set";
        back = imgtest::FilledBitmap(640, 480, RGB(20, 30, 60));
        std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        for (int i = 0; i < 256; ++i)
            log->palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        palette = CreatePalette(log);
    }
    void TearDown() override {
        if (back)
            DeleteObject(back);
        if (palette)
            DeleteObject(palette);
        MediaFixture::TearDown();
    }
    std::string data(const std::string& name) const { return (DataFolder() / name).string(); }
    // Colours in a rectangle of the back bitmap.
    std::size_t colours(int x, int y, int w, int h) const {
        // Samples every second pixel both ways, 80 by 42 points for a picon of 160 by 84. The
        // result is a lower bound: a colour found only between the samples is not counted.
        std::set<COLORREF> seen;
        for (int j = y; j < y + h; j += 2)
            for (int i = x; i < x + w; i += 2)
                seen.insert(imgtest::BitmapPixel(back, i, j));
        return seen.size();
    }
    // Copies the back bitmap to the window and saves the screen.
    void screenshot(const std::string& name) {
        HDC dc = GetDC(main);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, back);
        BitBlt(dc, 0, 0, 640, 480, memory, 0, 0, SRCCOPY);
        // The back bitmap must be selected out before its memory context goes, as the tests go on
        // drawing into it.
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(main, dc);
        const std::string file = path(name);
        EXPECT_TRUE(platform::SaveScreenshot(file));
        EXPECT_GT(fs::file_size(file), 1000u);
        // A folder named by TERROX_SCREENSHOT_DIR keeps a copy to look at.
        if (const char* keep = std::getenv("TERROX_SCREENSHOT_DIR"); keep && *keep)
            fs::copy_file(file, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }
    HBITMAP back = nullptr;
    HPALETTE palette = nullptr;
};

TEST_F(PictureScreensTest, PiconsOfACountryAndOfAModeShowTheirPictures) {
    media::PiconFrames flags(data("avi/flag.avi"), data("avi/flagmask.avi"));
    media::PiconFrames modes(data("avi/exhib.avi"), data("avi/exhbmask.avi"));
    // A picon has two consecutive frames, so this asks for at least 150 flag pairs. The 92 mode
    // frames make 46 pairs.
    EXPECT_GE(flags.pictureCount(), 2 * 150);
    EXPECT_EQ(modes.pictureCount(), 92);
    HBITMAP under = imgtest::FilledBitmap(160, 84, RGB(20, 30, 60));
    media::PiconRecord country;
    // First frame of pair 60, counted from 0; frame 50 further down is likewise the first of pair
    // 25.
    country.frame = 2 * 60;
    country.modeId = media::kPostcardsMode;
    media::Picon flag(country, &flags, {main, back, under, palette}, 450, 260, 160, 84);
    ASSERT_EQ(flag.Build(0, 0), 1);
    // The panel was one flat colour and the under bitmap has the same one, so a picon that drew
    // nothing would count as 1.
    EXPECT_GT(colours(450, 260, 160, 84), 3u);
    screenshot("country-picon.png");
    media::PiconRecord london;
    london.frame = 50;
    london.modeId = 2502;
    media::Picon mode(london, &modes, {main, back, under, palette}, 450, 260, 160, 84);
    ASSERT_EQ(mode.Build(0, 1), 1);
    EXPECT_GT(colours(450, 260, 160, 84), 20u); // the Earth from above, not a blank
    screenshot("mode-picon.png");
    DeleteObject(under);
}

TEST_F(PictureScreensTest, APostcardPageShowsItsTextFlagAndCaption) {
    media::PostcardHost host;
    host.window = main;
    host.backBitmap = back;
    host.palette = palette;
    // Postcard paths are built with backslashes, as in "postcard\\Alabama\\", so they are turned
    // round before the data folder is put in front.
    host.resolve = [](const std::string& bare) {
        std::string p = bare;
        std::replace(p.begin(), p.end(), '\\', '/');
        return (DataFolder() / p).string();
    };
    std::vector<std::string> captions;
    // The newest entry is the caption now showing. The vector is captured by reference and is
    // declared before the set, so it outlives it.
    host.showInfoText = [&](const std::string& t) { captions.push_back(t); };
    // A row of 416 pixels takes 1248 bytes, already a multiple of four, so the buffer needs no row
    // padding.
    HDIB area = imgtest::NewDib(24, 416, 312, imgtest::Bytes(416 * 3 * 312, 40));
    auto set = media::PostcardSet::Open("France", 0, host, area, nullptr);
    ASSERT_TRUE(set);
    set->draw(nullptr);
    ASSERT_FALSE(captions.empty());
    EXPECT_NE(captions.back().find("France"), std::string::npos);
    EXPECT_GE(colours(0, 108, 240, 200), 2u);  // text over the background
    EXPECT_GT(colours(247, 133, 160, 80), 2u); // the small flag
    screenshot("postcard-text.png");
    // A folder may come without a movie; its photograph check is then left out instead of failing.
    if (set->hasMovie()) {
        // Pages 0 to 2 are text, so page 3 is the first photograph.
        set->show(3, nullptr); // the view from above
        EXPECT_NE(captions.back().find("seen from above"), std::string::npos);
        EXPECT_GT(colours(0, 108, 416, 312), 20u);
        screenshot("postcard-photograph.png");
    }
    set->show(set->pages().lastPage(), nullptr);
    EXPECT_EQ(captions.back(), "");
    // The flag box is centred in the page area, which starts at (0, 108) and is 416 by 312: 16
    // pixels remain left and right, 28 above and below.
    EXPECT_GT(colours(16, 136, 384, 256), 2u);
    screenshot("postcard-flag.png");
    // Opening the name directly proves that it has already been resolved to a real path and that
    // the file exists.
    std::FILE* profile = std::fopen(set->textFileName().c_str(), "rb");
    ASSERT_NE(profile, nullptr);
    std::fclose(profile);
}

} // namespace
