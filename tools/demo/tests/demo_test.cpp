#include "platform/backend/png.h"
#include "platform/tests/TestFolder.h"
#include "tools/demo/demo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

Rgb At(const platform::backend::RgbImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return Rgb{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

Rgb Of(COLORREF c) { return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}; }

TEST(Demo, HeadlessRunTakesTheScriptedInputAndItsScreenshotShowsTheResult) {
    platform::ResetDesktop();
    const testsupport::TestFolder folder;
    const auto path = folder.File("demo.png");
    const demo::Result result = demo::Run(demo::Options{true, path});
    EXPECT_EQ(result.clicks, 1);
    EXPECT_EQ(result.keys, 1);
    EXPECT_EQ(result.lastChar, 'd');
    EXPECT_GE(result.ticks, 4);

    const auto image = platform::backend::ReadPng(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 800);
    ASSERT_EQ(image->height, 600);

    // The frame: 4-pixel sizing border, then the 19-pixel caption.
    const int clientX = demo::kFrameX + 4, clientY = demo::kFrameY + 4 + 19;
    EXPECT_EQ(At(*image, 5, 5), Of(GetSysColor(COLOR_BACKGROUND))) << "desktop";
    EXPECT_EQ(At(*image, demo::kFrameX + 300, demo::kFrameY + 10), Of(GetSysColor(COLOR_ACTIVECAPTION)))
        << "caption of the active window";
    EXPECT_EQ(At(*image, demo::kFrameX, demo::kFrameY + 100), Of(GetSysColor(COLOR_3DLIGHT))) << "outer frame";
    EXPECT_EQ(At(*image, clientX + 300, clientY + 5), Of(GetSysColor(COLOR_3DFACE))) << "class background";
    // The child took the click and shows its clicked colour.
    EXPECT_EQ(At(*image, clientX + demo::kButtonRect.left + 3, clientY + demo::kButtonRect.top + 3),
              Of(demo::kClickedColour));
    // The timer's bar is as long as the ticks counted, and no longer.
    const int barY = clientY + demo::kBarTop + demo::kBarHeight / 2;
    const int barEnd = clientX + demo::kButtonRect.left + demo::kBarStep * result.ticks;
    EXPECT_EQ(At(*image, barEnd - 1, barY), Of(demo::kBarColour));
    EXPECT_EQ(At(*image, barEnd, barY), Of(GetSysColor(COLOR_3DFACE)));
    platform::ResetDesktop();
}

// A run whose lines go to a file; `said` gets what it wrote there.
demo::Result LoggedRun(demo::Options options, const testsupport::TestFolder& folder, std::string* said) {
    const std::string logPath = folder.File("log.txt");
    options.log = std::fopen(logPath.c_str(), "wb");
    EXPECT_NE(options.log, nullptr);
    const demo::Result result = demo::Run(options);
    if (options.log)
        std::fclose(options.log);
    std::ifstream in(logPath, std::ios::binary);
    said->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

// A run the demo did not ask to be headless says why it is, and one whose window closes
// before its script ends (as a window on a display does) still writes its screenshot.
TEST(Demo, SaysWhyItRunsHeadlessAndTakesTheScreenshotWhenTheWindowCloses) {
    platform::ResetDesktop();
    const testsupport::TestFolder folder;
    std::string said;
    // The close timer comes after the scripted key and before the script's last move.
    const demo::Result result = LoggedRun(demo::Options{false, folder.File("closed.png"), 150}, folder, &said);
    EXPECT_TRUE(result.headless);
    EXPECT_EQ(result.keys, 1);
    EXPECT_TRUE(result.screenshotSaved);
    const auto image = platform::backend::ReadPng(folder.File("closed.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 800);
    EXPECT_NE(said.find("running headless (TERROX_HEADLESS is set)"), std::string::npos) << said;
    EXPECT_NE(said.find("screenshot written to " + folder.File("closed.png")), std::string::npos) << said;
    platform::ResetDesktop();
}

TEST(Demo, AScreenshotThatCannotBeWrittenIsReported) {
    platform::ResetDesktop();
    const testsupport::TestFolder folder;
    std::string said;
    const std::string path = folder.File("no-such-folder/shot.png");
    const demo::Result result = LoggedRun(demo::Options{true, path}, folder, &said);
    EXPECT_FALSE(result.screenshotSaved);
    EXPECT_NE(said.find("running headless (--headless was given)"), std::string::npos) << said;
    EXPECT_NE(said.find("could not write the screenshot to " + path), std::string::npos) << said;
    platform::ResetDesktop();
}

} // namespace
