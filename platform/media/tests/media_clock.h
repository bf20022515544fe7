// A test fixture on the virtual clock that catches the layer's posted messages, and
// WAV file bytes for the sound tests.
#pragma once

#include "platform/media/bytes.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <vector>

namespace media_test {

using platform::media::PutU16;
using platform::media::PutU32;

struct Posted {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Catches the layer's messages and runs on the virtual clock.
class MediaClock : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseVirtualClock(true);
        platform::SetMediaMessageSink([this](HWND h, UINT m, WPARAM w, LPARAM l) { posted.push_back({h, m, w, l}); });
    }
    void TearDown() override {
        platform::SetMediaMessageSink({});
        platform::UseVirtualClock(false);
    }
    void advance(std::uint64_t ms) {
        platform::AdvanceVirtualClock(ms);
        platform::PollMedia();
    }
    std::vector<Posted> posted;
};

// A PCM WAV file of `dataBytes` bytes of ramp samples.
inline std::vector<BYTE> WaveBytes(WORD channels, DWORD rate, WORD bits, std::size_t dataBytes, WORD tag = 1) {
    std::vector<BYTE> b;
    const WORD align = static_cast<WORD>(channels * bits / 8);
    auto four = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<BYTE>(s[i]));
    };
    four("RIFF");
    PutU32(b, static_cast<DWORD>(36 + dataBytes));
    four("WAVE");
    four("fmt ");
    PutU32(b, 16);
    PutU16(b, tag);
    PutU16(b, channels);
    PutU32(b, rate);
    PutU32(b, rate * align);
    PutU16(b, align);
    PutU16(b, bits);
    four("data");
    PutU32(b, static_cast<DWORD>(dataBytes));
    for (std::size_t i = 0; i < dataBytes; ++i)
        b.push_back(static_cast<BYTE>(i));
    return b;
}

} // namespace media_test
