// MCI devices on the virtual clock: when MM_MCINOTIFY is posted and with which code,
// status answers during a play, opening errors, and the movie device's timeline.
#include "media_clock.h"
#include "movie_fixtures.h"
#include "platform/media/mci_avi.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using media_test::Posted;

// Nothing here creates windows for these handles; they only show up again in the posted messages.
// kMain is the default callback, and kOther goes to a second command so that a test can tell whose
// notification arrived.
const HWND kMain = HandleFromIndex<HWND>(5);
const HWND kOther = HandleFromIndex<HWND>(9);

// Commands go in through mciSendCommand, and the base fixture's sink collects what the devices
// post. A test moves time with advance(), which also polls the media layer, and then drains the
// messages with notes().
class Mci : public media_test::MediaClock {
protected:
    void SetUp() override {
        MediaClock::SetUp();
        wav = media_test::TempPath("tune.wav");
        // 8000 bytes of 8-bit mono at 8000 samples a second last 1000 ms, the figure behind the
        // times in the sound tests.
        media_test::WriteBytes(wav, media_test::WaveBytes(1, 8000, 8, 8000)); // one second
    }
    void TearDown() override {
        // Devices close while the base's message sink is still installed, since closing one during
        // a notified play posts an abort.
        mciSendCommand(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
        MediaClock::TearDown();
    }
    // Returns 0 when the open fails; the error code is passed on only if the caller gives a place
    // for it.
    MCIDEVICEID open(const std::string& path, MCIERROR* err = nullptr) {
        MCI_OPEN_PARMS p{};
        p.lpstrElementName = path.c_str();
        const MCIERROR e = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&p));
        if (err)
            *err = e;
        return e == 0 ? p.wDeviceID : 0;
    }
    // from and to count only when flags holds MCI_FROM or MCI_TO, so MCI_FROM with the defaults
    // plays from the start.
    MCIERROR play(MCIDEVICEID id, DWORD flags, HWND callback = kMain, DWORD from = 0, DWORD to = 0) {
        MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(callback), from, to};
        return mciSendCommand(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
    }
    MCIERROR simple(MCIDEVICEID id, UINT msg, DWORD flags = 0, HWND callback = kMain) {
        MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(callback)};
        return mciSendCommand(id, msg, flags, reinterpret_cast<DWORD_PTR>(&p));
    }
    DWORD_PTR status(MCIDEVICEID id, DWORD item) {
        MCI_STATUS_PARMS p{};
        p.dwItem = item;
        // A fatal assertion cannot be used in a function that returns a value, so a failed query
        // is recorded and the test goes on.
        EXPECT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p)), 0u);
        return p.dwReturn;
    }
    // The MM_MCINOTIFY codes posted so far, with their windows, then forgets them.
    std::vector<std::pair<HWND, WPARAM>> notes(MCIDEVICEID id) {
        std::vector<std::pair<HWND, WPARAM>> out;
        for (const Posted& m : posted) {
            // Every message collected must be a notification from this one device, so a test
            // drains one device before another may post.
            EXPECT_EQ(m.msg, MM_MCINOTIFY);
            EXPECT_EQ(m.lParam, static_cast<LPARAM>(id));
            out.emplace_back(m.hwnd, m.wParam);
        }
        posted.clear();
        return out;
    }
    using Notes = std::vector<std::pair<HWND, WPARAM>>;
    std::string wav;
};

TEST_F(Mci, NaturalEndIsSuccessfulExactlyWhenTheSoundEnds) {
    const MCIDEVICEID id = open(wav);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 1000u);
    ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM), 0u);
    EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    advance(400);
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), 400u);
    // 400 + 599 = 999 ms, one short of the end; the next single millisecond must bring the
    // notification.
    advance(599);
    EXPECT_TRUE(notes(id).empty());
    advance(1);
    EXPECT_EQ(notes(id), (Notes{{kMain, MCI_NOTIFY_SUCCESSFUL}}));
    EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
    advance(5000);
    EXPECT_TRUE(notes(id).empty()) << "one notification per play";
}

TEST_F(Mci, StopOrCloseDuringANotifiedPlayAborts) {
    struct Case {
        UINT command;
        DWORD flags;
        Notes want;
    };
    // Where the interrupting command asks for a notification too, the play's abort comes first and
    // the command's own success second.
    const Case cases[] = {
        {MCI_STOP, 0, {{kMain, MCI_NOTIFY_ABORTED}}},
        {MCI_STOP, MCI_WAIT, {{kMain, MCI_NOTIFY_ABORTED}}},
        {MCI_STOP, MCI_NOTIFY, {{kMain, MCI_NOTIFY_ABORTED}, {kOther, MCI_NOTIFY_SUCCESSFUL}}},
        {MCI_CLOSE, 0, {{kMain, MCI_NOTIFY_ABORTED}}},
        {MCI_PLAY, 0, {{kMain, MCI_NOTIFY_ABORTED}}},
        {MCI_SEEK, MCI_SEEK_TO_START, {{kMain, MCI_NOTIFY_ABORTED}}},
    };
    for (const Case& c : cases) {
        const MCIDEVICEID id = open(wav);
        ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM), 0u);
        advance(300);
        // A new play needs the larger play block. It is sent with MCI_FROM alone, without
        // MCI_NOTIFY, so the row's flags are not used.
        if (c.command == MCI_PLAY) {
            ASSERT_EQ(play(id, MCI_FROM, kOther), 0u);
        } else {
            ASSERT_EQ(simple(id, c.command, c.flags, kOther), 0u);
        }
        EXPECT_EQ(notes(id), c.want) << c.command;
        // Long enough for the restarted play to run its full 1000 ms, which must end silently
        // because it asked for no notification.
        advance(2000);
        EXPECT_TRUE(notes(id).empty()) << c.command;
        // In the MCI_CLOSE case the device is already gone, so the result of this call is not
        // checked.
        mciSendCommand(id, MCI_CLOSE, 0, 0);
        EXPECT_TRUE(notes(id).empty()) << "closing a stopped device notifies nothing";
    }
}

TEST_F(Mci, AnotherCommandWithNotifySupersedesAndPauseKeepsTheNotification) {
    const MCIDEVICEID id = open(wav);
    ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM), 0u);
    advance(200);
    ASSERT_EQ(simple(id, MCI_PAUSE), 0u);
    EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PAUSE);
    advance(10000);
    EXPECT_TRUE(notes(id).empty()) << "paused: the play has not ended";
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), 200u);
    ASSERT_EQ(simple(id, MCI_RESUME), 0u);
    // 200 ms were played before the pause, so 799 more reach 999; the ten paused seconds do not
    // count.
    advance(799);
    EXPECT_TRUE(notes(id).empty());
    advance(1);
    EXPECT_EQ(notes(id), (Notes{{kMain, MCI_NOTIFY_SUCCESSFUL}}));

    ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM), 0u);
    MCI_STATUS_PARMS st{reinterpret_cast<DWORD_PTR>(kOther), 0, MCI_STATUS_MODE, 0};
    // The status query finishes at once, so both messages are there without advancing the clock:
    // first the play loses its notification, then the query reports its own success.
    ASSERT_EQ(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM | MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&st)), 0u);
    EXPECT_EQ(notes(id), (Notes{{kMain, MCI_NOTIFY_SUPERSEDED}, {kOther, MCI_NOTIFY_SUCCESSFUL}}));
    advance(1000);
    EXPECT_TRUE(notes(id).empty()) << "the superseded play notifies no more";
    EXPECT_EQ(simple(id, MCI_RESUME), 0u) << "resuming what is not paused is harmless";
}

TEST_F(Mci, WaitedPlayReturnsAtTheEndOnTheClock) {
    const MCIDEVICEID id = open(wav);
    const std::uint64_t start = platform::ClockMilliseconds();
    // There is no advance() here: the waited play itself moves the virtual clock to the end of the
    // sound.
    ASSERT_EQ(play(id, MCI_WAIT | MCI_NOTIFY | MCI_FROM), 0u);
    EXPECT_EQ(platform::ClockMilliseconds() - start, 1000u);
    EXPECT_EQ(notes(id), (Notes{{kMain, MCI_NOTIFY_SUCCESSFUL}}));
    // 250 to 500 takes 250 ms, so the total since start is 1250, and the position stays at 500
    // instead of rewinding.
    ASSERT_EQ(play(id, MCI_WAIT | MCI_FROM | MCI_TO, kMain, 250, 500), 0u);
    EXPECT_EQ(platform::ClockMilliseconds() - start, 1250u);
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), 500u);
}

TEST_F(Mci, OpeningAndCommandErrors) {
    MCIERROR err = 0;
    EXPECT_EQ(open("missing.wav", &err), 0u);
    EXPECT_EQ(err, MCIERR_FILE_NOT_FOUND);
    const std::string junk = media_test::TempPath("junk.wav");
    media_test::WriteBytes(junk, std::vector<BYTE>(100, 7));
    open(junk, &err);
    EXPECT_EQ(err, MCIERR_INVALID_FILE);
    // This file is never written, yet the error concerns the extension, so that is judged before
    // the file is looked for.
    open(media_test::TempPath("song.mid"), &err);
    EXPECT_EQ(err, MCIERR_EXTENSION_NOT_FOUND);
    MCI_OPEN_PARMS p{};
    p.lpstrDeviceType = "sequencer";
    p.lpstrElementName = wav.c_str();
    // The element is a valid WAV, so only the device type can cause this failure.
    EXPECT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&p)),
              MCIERR_INVALID_DEVICE_NAME);

    const MCIDEVICEID id = open(wav);
    EXPECT_EQ(play(id, MCI_FROM, kMain, 2000), MCIERR_OUTOFRANGE);
    EXPECT_EQ(mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, 0), MCIERR_NULL_PARAMETER_BLOCK);
    EXPECT_EQ(simple(id + 40, MCI_STOP), MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(mciSendCommand(id, MCI_CLOSE, 0, 0), 0u);
    EXPECT_EQ(simple(id, MCI_STOP), MCIERR_INVALID_DEVICE_ID);
    EXPECT_TRUE(posted.empty());
}

TEST(MciErrors, TextsAreCutToTheBufferAndUnknownCodesFail) {
    char text[256];
    EXPECT_TRUE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, text, sizeof(text)));
    EXPECT_GT(std::strlen(text), 10u);
    char small[8];
    EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, small, sizeof(small)));
    // Seven characters and the terminator fill the eight bytes.
    EXPECT_EQ(std::strlen(small), 7u);
    EXPECT_FALSE(mciGetErrorString(12345, text, sizeof(text)));
    // The buffer still held the first message, so an empty string shows that a failed lookup
    // clears it.
    EXPECT_STREQ(text, "");
}

TEST_F(Mci, MovieDeviceKeepsFrameTimeAndPlaysItsSoundTrack) {
    platform::AviVideoSettings v;
    v.palette = media_test::TestPalette();
    v.width = 16;
    v.height = 16;
    v.rate = 10; // 10 frames a second
    platform::AviAudioSettings a;
    a.channels = 1;
    a.samplesPerSec = 8000;
    a.bitsPerSample = 8;
    std::vector<BYTE> pcm(8000, 0x80); // one second, as long as the ten frames
    const std::string movie = media_test::WriteTestMovie("movie.avi", v, 10, &a, &pcm);
    ASSERT_FALSE(movie.empty());
    const MCIDEVICEID id = open(movie);
    ASSERT_NE(id, 0u);
    // The movie device counts in frames, so this is 10 and not 1000 ms.
    EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 10u);
    EXPECT_EQ(status(id, MCI_STATUS_TIME_FORMAT), MCI_FORMAT_FRAMES);

    std::vector<DWORD> shown;
    platform::media::FindAviDevice(id)->setFrameShown([&](DWORD f) {
        shown.push_back(f);
        return true;
    });
    ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM), 0u);
    advance(450);
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), 4u);
    advance(549);
    EXPECT_TRUE(notes(id).empty());
    advance(1);
    EXPECT_EQ(notes(id), (Notes{{kMain, MCI_NOTIFY_SUCCESSFUL}}));
    // Each advance() polls once, so only the frame due at that moment is shown: 0 at the start, 4
    // at 450 ms, 9 at 999 ms. The frames between are skipped, and the end adds none.
    EXPECT_EQ(shown, (std::vector<DWORD>{0, 4, 9}));

    shown.clear();
    platform::media::WaitForMedia([] { return false; }); // nothing pending: returns at once
    ASSERT_EQ(play(id, MCI_WAIT | MCI_FROM | MCI_TO, kMain, 2, 6), 0u);
    // The end frame is exclusive: playing 2 to 6 shows four frames and leaves the position at 6.
    EXPECT_EQ(shown, (std::vector<DWORD>{2, 3, 4, 5})) << "a waited play shows every frame";
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), 6u);

    MCI_SEEK_PARMS seek{0, 3};
    ASSERT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
    EXPECT_EQ(status(id, MCI_STATUS_POSITION), 3u);
    seek.dwTo = 11;
    // The refused seek must leave the position at 3, because the drawing below expects frame 3.
    EXPECT_EQ(mciSendCommand(id, MCI_SEEK, MCI_TO, reinterpret_cast<DWORD_PTR>(&seek)), MCIERR_OUTOFRANGE);

    // The frame at the position, drawn into a context's rectangle.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi{};
    // The negative height makes the bitmap top-down, so its first row in memory is the top one.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    // The rectangle is 16 by 16, the movie's own size, so pixels can be compared one to one
    // without scaling.
    MCI_DGV_UPDATE_PARMS up{0, RECT{8, 8, 24, 24}, dc};
    EXPECT_EQ(
        mciSendCommand(id, MCI_UPDATE, MCI_WAIT | MCI_DGV_UPDATE_HDC | MCI_DGV_RECT, reinterpret_cast<DWORD_PTR>(&up)),
        0u);
    const std::vector<BYTE> frame = media_test::TestFrame(16, 16, 8, 3);
    const auto pal = media_test::TestPalette();
    const BYTE* px = static_cast<const BYTE*>(bits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const RGBQUAD want = pal[frame[static_cast<std::size_t>(15 - y) * 16 + x]]; // bottom-up source
            // Rows are 120 bytes wide, so the picture's first pixel lies at 8 * 120 + 3 * 8 = 984.
            const BYTE* p = px + static_cast<std::size_t>(8 + y) * WIDTHBYTES(40 * 24) + 3 * (8 + x);
            // Bytes are stored blue, green, red. Red alone is enough, since the test palette's red
            // equals the entry's index.
            ASSERT_EQ(p[2], want.rgbRed) << x << "," << y;
        }
    EXPECT_EQ(px[2], 0) << "outside the rectangle nothing is drawn";
    EXPECT_EQ(mciSendCommand(id, MCI_UPDATE, MCI_DGV_UPDATE_HDC, 0), MCIERR_NULL_PARAMETER_BLOCK);
    // The bitmap has to leave the context before it is deleted, as GDI does not delete a selected
    // one.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

} // namespace
