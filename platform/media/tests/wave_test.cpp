// WAV files and wave output on the virtual clock: buffers come back as MM_WOM_DONE
// exactly when their sound has played, pausing holds them, resetting returns them.
#include "media_clock.h"
#include "movie_fixtures.h"
#include "platform/media/audio_output.h"
#include "platform/media/bytes.h"
#include "platform/media/wave_file.h"
#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

using media_test::MediaClock;
using media_test::WaveBytes;

TEST(WaveFile, ReadsPcmAndRefusesWhatItCannotPlay) {
    platform::media::WaveSound s;
    auto src = platform::media::MemorySource(WaveBytes(2, 11025, 16, 70560));
    ASSERT_EQ(platform::media::ReadWave(src.get(), s), platform::media::WaveError::None);
    EXPECT_EQ(s.format.channels, 2);
    EXPECT_EQ(s.format.samplesPerSec, 11025);
    // Two channels of 16 bits at 11025 Hz take 44100 bytes a second, and 70560 / 44100 is 1.6
    // seconds.
    EXPECT_EQ(s.durationMs(), 1600u);

    using platform::media::WaveError;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        WaveError want;
    };
    std::vector<BYTE> truncated = WaveBytes(1, 8000, 8, 1000);
    // The chunk still announces 1000 bytes while only 990 remain.
    truncated.resize(truncated.size() - 10);
    std::vector<BYTE> noFormat = WaveBytes(1, 8000, 8, 10);
    // Offset 12 is the first letter of the first chunk's id. Spoiling it makes the reader skip the
    // format as an unknown chunk, so it reaches the data with no format known.
    noFormat[12] = 'x';
    const Case cases[] = {
        {"empty", {}, WaveError::NotWave},
        {"not RIFF", std::vector<BYTE>(64, 'A'), WaveError::NotWave},
        {"compressed", WaveBytes(1, 8000, 4, 100, 2), WaveError::Unsupported},
        {"24-bit", WaveBytes(1, 8000, 24, 99), WaveError::Unsupported},
        {"six channels", WaveBytes(6, 8000, 16, 120), WaveError::Unsupported},
        {"truncated data", truncated, WaveError::Damaged},
        {"data before format", noFormat, WaveError::Damaged},
    };
    for (const Case& c : cases) {
        auto source = platform::media::MemorySource(c.bytes);
        EXPECT_EQ(platform::media::ReadWave(source.get(), s), c.want) << c.what;
    }
    // The cut falls in turn in the RIFF header, the chunk headers, the format and the samples.
    // Even at 53 bytes, with one sample missing, no shortened sound may be accepted.
    for (std::size_t n = 0; n < 54; ++n) { // every truncation of a 54-byte file
        std::vector<BYTE> b = WaveBytes(1, 8000, 8, 10);
        b.resize(n);
        auto source = platform::media::MemorySource(b);
        EXPECT_NE(platform::media::ReadWave(source.get(), s), WaveError::None) << n;
    }
}

// One byte per sample at 8000 Hz makes 8 bytes a millisecond, which the buffer lengths and
// positions below rely on: 800 bytes last 100 ms and 400 bytes last 50 ms.
WAVEFORMATEX Format8k() {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = 8000;
    f.nAvgBytesPerSec = 8000;
    f.nBlockAlign = 1;
    f.wBitsPerSample = 8;
    return f;
}

using WaveOut = MediaClock;

// Follows two 100 ms buffers through one device. The posted list holds the open message first,
// then one done message per buffer in the order written, so its size tells how far playback has
// come.
TEST_F(WaveOut, BuffersComeBackWhenPlayedAndPauseHoldsThem) {
    const HWND wnd = HandleFromIndex<HWND>(42);
    const WAVEFORMATEX f = Format8k();
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(wnd), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].msg, MM_WOM_OPEN);
    EXPECT_EQ(posted[0].hwnd, wnd);
    EXPECT_EQ(posted[0].wParam, reinterpret_cast<WPARAM>(h));

    std::vector<char> data(800, 0x40); // 100 ms each
    WAVEHDR a{}, b{};
    for (WAVEHDR* w : {&a, &b}) {
        w->lpData = data.data();
        w->dwBufferLength = 800;
        // A header must be prepared before it can be written; the refused write must not queue it,
        // or the timing below would shift.
        EXPECT_EQ(waveOutWrite(h, w, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
        ASSERT_EQ(waveOutPrepareHeader(h, w, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, w, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(waveOutUnprepareHeader(h, &a, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    // The deadline is the end of the first buffer, 100 ms away, not the end of the whole queue at
    // 200 ms.
    EXPECT_EQ(platform::NextMediaDeadline(), platform::ClockMilliseconds() + 100);

    // Stepping to 99 ms and then by one more pins the message to the exact millisecond the buffer
    // ends.
    advance(99);
    EXPECT_EQ(posted.size(), 1u);
    advance(1);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].msg, MM_WOM_DONE);
    EXPECT_EQ(posted[1].lParam, reinterpret_cast<LPARAM>(&a));
    EXPECT_TRUE(a.dwFlags & WHDR_DONE);
    EXPECT_FALSE(a.dwFlags & WHDR_INQUEUE);

    advance(50);
    ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
    // The clock runs on for five seconds, but the position stays at 100 + 50 = 150 ms, and the
    // half-played second buffer still keeps the device from closing.
    advance(5000);
    EXPECT_EQ(posted.size(), 2u) << "paused: nothing plays";
    MMTIME t{};
    t.wType = TIME_MS;
    ASSERT_EQ(waveOutGetPosition(h, &t, sizeof(t)), MMSYSERR_NOERROR);
    EXPECT_EQ(t.u.ms, 150u);
    EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);

    ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
    // Only the 50 ms left of the second buffer remain after the restart. The position then counts
    // both buffers, 200 ms or 1600 samples, without the paused time.
    advance(50);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[2].lParam, reinterpret_cast<LPARAM>(&b));
    t.wType = TIME_SAMPLES;
    waveOutGetPosition(h, &t, sizeof(t));
    EXPECT_EQ(t.u.sample, 1600u);

    EXPECT_EQ(waveOutUnprepareHeader(h, &a, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_FALSE(a.dwFlags & WHDR_PREPARED);
    ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(posted.back().msg, MM_WOM_CLOSE);
    // The second header is still prepared, so it is the closed handle that is refused.
    EXPECT_EQ(waveOutWrite(h, &b, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOut, ResetReturnsEveryBufferAndStartsThePositionAgain) {
    const WAVEFORMATEX f = Format8k();
    HWAVEOUT h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, 0, &f, 7, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    std::vector<char> data(400);
    WAVEHDR w[3]{};
    for (WAVEHDR& x : w) {
        x.lpData = data.data();
        x.dwBufferLength = 400;
        waveOutPrepareHeader(h, &x, sizeof(WAVEHDR));
        waveOutWrite(h, &x, sizeof(WAVEHDR));
    }
    advance(60); // the first is done by 50 ms
    ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // One open message plus three done messages: the first buffer finished by itself at 50 ms, and
    // the reset handed back the other two, in the order written.
    ASSERT_EQ(posted.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(posted[static_cast<std::size_t>(i) + 1].lParam, reinterpret_cast<LPARAM>(&w[i]));
    MMTIME t{};
    t.wType = TIME_BYTES;
    waveOutGetPosition(h, &t, sizeof(t));
    // Without the reset the position would be 60 ms, or 480 bytes.
    EXPECT_EQ(t.u.cb, 0u);
    EXPECT_FALSE(platform::NextMediaDeadline().has_value());
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, OpenChecksFormatDeviceAndFlags) {
    WAVEFORMATEX f = Format8k();
    HWAVEOUT h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, 3, &f, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    // A query only asks whether the format is supported, so it needs no place to store a handle.
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    // One channel of 8 bits makes a 1-byte frame, so a block align of 2 contradicts the other
    // fields.
    f.nBlockAlign = 2;
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    f = Format8k();
    f.wFormatTag = 2;
    EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    EXPECT_TRUE(posted.empty());
}

TEST_F(WaveOut, VolumeIsTheProgramsOwnGain) {
    DWORD v = 0;
    // The low word is the left channel and the high word the right; 13107 is a fifth of 65535. The
    // null handle addresses the program's gain with no device open.
    ASSERT_EQ(waveOutSetVolume(nullptr, 13107 | (13107u << 16)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutGetVolume(nullptr, &v), MMSYSERR_NOERROR);
    EXPECT_EQ(v, 13107 | (13107u << 16));
    EXPECT_EQ(waveOutGetVolume(HandleFromIndex<HWAVEOUT>(999), &v), MMSYSERR_INVALHANDLE);
    // Full volume is put back because the gain is not tied to a device that closes with the test.
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

TEST_F(WaveOut, SynchronousSoundWaitsOnTheClockAndNullStops) {
    const std::string path = media_test::TempPath("beep.wav");
    media_test::WriteBytes(path, WaveBytes(1, 8000, 8, 2400)); // 300 ms
    const std::uint64_t start = platform::ClockMilliseconds();
    EXPECT_TRUE(sndPlaySound(path.c_str(), SND_SYNC));
    // The synchronous call moves the virtual clock by the length of the sound before it returns,
    // while the asynchronous one below returns with the end still 300 ms ahead.
    EXPECT_EQ(platform::ClockMilliseconds() - start, 300u);
    EXPECT_TRUE(sndPlaySound(path.c_str(), SND_ASYNC));
    EXPECT_EQ(platform::NextMediaDeadline(), platform::ClockMilliseconds() + 300);
    EXPECT_TRUE(sndPlaySound(nullptr, 0));
    EXPECT_FALSE(platform::NextMediaDeadline().has_value());
    EXPECT_FALSE(sndPlaySound("no_such.wav", SND_ASYNC));
}

} // namespace

namespace {

// The mixer as the sound card's thread runs it: samples at the device rate, both
// channels from a mono voice, the program's gain applied, nothing while paused.
TEST_F(WaveOut, MixerResamplesAndAppliesTheGain) {
    platform::media::Voice voice({1, 11025, 16});
    std::vector<BYTE> pcm;
    for (int i = 0; i < 11025; ++i)
        media_test::PutU16(pcm, static_cast<WORD>(i * 2)); // a rising ramp
    voice.queue(pcm.data(), pcm.size(), 0);
    auto& out = platform::media::AudioOutput::instance();
    std::vector<std::int16_t> mixed(2 * 8);
    // Nothing has started the voice yet. This call must not use up samples either, since the ramp
    // is expected from its first value after play().
    out.mix(mixed.data(), 8);
    EXPECT_EQ(mixed, std::vector<std::int16_t>(16, 0)) << "a paused voice is silent";

    voice.play();
    waveOutSetVolume(nullptr, 0x7FFF | (0xFFFFu << 16)); // left at half
    out.mix(mixed.data(), 8);
    // Four device frames per source sample: 0, 0, 0, 0, 2, 2, 2, 2.
    for (int i = 0; i < 8; ++i) {
        const int source = (i / 4) * 2;
        EXPECT_EQ(mixed[2 * i + 1], source) << i;
        // Integer division drops the fraction: 2 * 0x7FFF / 0xFFFF gives 0 on the left, while the
        // right channel keeps 2.
        EXPECT_EQ(mixed[2 * i], source * 0x7FFF / 0xFFFF) << i;
    }
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

} // namespace
