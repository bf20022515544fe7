/*
 * Tests the parts of the backend layer that need no real display: parsing a mode from text, the
 * headless backend's scripted input, and screenshots written and read back as PNG. Time is virtual
 * in the input test, so events fall due only when the test moves the clock. The PNG tests work in
 * a temporary folder and compare exact bytes.
 */
#include "platform/backend/backend.h"
#include "platform/backend/png.h"
#include "platform/kernel.h"
#include "platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace platform::backend;

TEST(DesktopMode, ReadsSizeAndDepthAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool valid;
        int width, height, bits;
    };
    // A missing depth means 24, and the separator may be "x" or "X". The rejected texts cover an
    // unsupported depth, a missing side, trailing characters, zero, negative and oversized widths,
    // and empty text.
    const Case cases[] = {
        {"800x600", true, 800, 600, 24},
        {"640x480", true, 640, 480, 24},
        {"640X480x8", true, 640, 480, 8},
        {"1024x768x24", true, 1024, 768, 24},
        {"800x600x16", false, 0, 0, 0},
        {"800", false, 0, 0, 0},
        {"x600", false, 0, 0, 0},
        {"800x", false, 0, 0, 0},
        {"800x600y", false, 0, 0, 0},
        {"0x600", false, 0, 0, 0},
        {"-5x600", false, 0, 0, 0},
        {"99999x600", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto mode = ModeFromText(c.text);
        // An assertion rather than an expectation, since the fields below are compared only for a
        // mode that was expected.
        ASSERT_EQ(mode.has_value(), c.valid) << c.text;
        if (mode) {
            EXPECT_EQ(mode->width, c.width) << c.text;
            EXPECT_EQ(mode->height, c.height) << c.text;
            EXPECT_EQ(mode->bitsPerPixel, c.bits) << c.text;
        }
    }
}

TEST(HeadlessBackend, DeliversScriptedInputOnlyWhenDueAndInTimeOrder) {
    platform::UseVirtualClock(true);
    auto backend = CreateHeadless(Mode{});
    Script* script = ScriptOf(*backend);
    ASSERT_NE(script, nullptr);
    const std::uint64_t now = platform::ClockMilliseconds();
    // Added out of order on purpose: 'A' is due before 'B', and the press and release of 'B' share
    // one time, so they must keep the order in which they were added.
    script->Add(now + 50, Event{EventKind::KeyDown, 0, 0, 0, 'B'});
    script->Add(now + 10, Event{EventKind::KeyDown, 0, 0, 0, 'A'});
    script->Add(now + 50, Event{EventKind::KeyUp, 0, 0, 0, 'B'});
    EXPECT_EQ(backend->NextInputTime(), now + 10);

    std::vector<Event> got;
    backend->Poll(got);
    EXPECT_TRUE(got.empty());
    platform::AdvanceVirtualClock(10);
    backend->Poll(got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].virtualKey, 'A');
    // The clock now stands at 110 ms past the start, beyond both events of 'B'. Poll appends, so
    // 'A' is still at index 0.
    platform::AdvanceVirtualClock(100);
    backend->Poll(got);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].kind, EventKind::KeyDown);
    EXPECT_EQ(got[2].kind, EventKind::KeyUp);
    EXPECT_EQ(script->Pending(), 0u);
    EXPECT_FALSE(backend->NextInputTime());
}

TEST(HeadlessBackend, IsNotScriptableThroughAnOtherBackend) {
    // SDL's dummy video driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Where SDL cannot start even its dummy driver, the check is left out and the test passes.
    if (auto sdl = CreateSdl(Mode{64, 48, 24})) {
        EXPECT_EQ(ScriptOf(*sdl), nullptr);
    }
}

TEST(Screenshot, PngKeepsEveryPixelOfBothDepths) {
    const testsupport::TestFolder folder;
    const auto path = folder.File("both_depths.png");
    // 3x2 at 24 bits: rows of B, G, R with a padded stride.
    const std::uint8_t bgr[2][12] = {{255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9},
                                     {0, 0, 0, 255, 255, 255, 10, 20, 30, 9, 9, 9}};
    // The stride of 12 is 9 bytes of pixels plus 3 of padding. The padding holds 9s, so a writer
    // that ignored the stride would show them in the result.
    Frame frame{3, 2, 24, 12, &bgr[0][0], nullptr};
    ASSERT_TRUE(WritePng(path, frame));
    auto image = ReadPng(path);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    // The same pixels in R, G, B order: the first, B 255, is now 0, 0, 255, and the last, 10, 20,
    // 30, is 30, 20, 10.
    const std::vector<std::uint8_t> expected = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 30, 20, 10};
    EXPECT_EQ(image->rgb, expected);

    RGBQUAD palette[256] = {};
    palette[7] = RGBQUAD{1, 2, 3, 0};
    const std::uint8_t indices[1][4] = {{7, 0, 0, 0}};
    // One pixel of index 7, whose palette entry is blue 1, green 2, red 3, hence 3, 2, 1 when
    // read.
    Frame indexed{1, 1, 8, 4, &indices[0][0], palette};
    ASSERT_TRUE(WritePng(path, indexed));
    image = ReadPng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rgb, (std::vector<std::uint8_t>{3, 2, 1}));
}

TEST(Screenshot, UnwritableOrUnreadableFilesFailCleanly) {
    const std::uint8_t pixel[4] = {};
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", Frame{1, 1, 24, 4, pixel, nullptr}));
    const testsupport::TestFolder folder;
    EXPECT_FALSE(WritePng(folder.File("never.png"), Frame{0, 0, 24, 0, pixel, nullptr}));
    // An empty frame must be refused before the file is created, leaving nothing behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.png")));
    const auto path = folder.File("not_a_png.png");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // The text starts with the genuine PNG signature, so looking at the signature alone would
        // not reject it; the failure has to come from reading what follows.
        std::fputs("\x89PNG\r\n\x1a\n truncated", f);
        std::fclose(f);
    }
    EXPECT_FALSE(ReadPng(path));
    EXPECT_FALSE(ReadPng("/nonexistent-folder/x.png"));
}

} // namespace
