// The sound card, through SDL audio: mixes the voices that play, at the program's own
// gain. Headless runs (TERROX_HEADLESS=1) and machines without a sound card get a null
// output that renders nothing; the voices' timing is the same either way.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform::media {

class Voice;

class AudioOutput {
public:
    static AudioOutput& instance();

    void attach(Voice* v);
    void detach(Voice* v);
    // True when a sound card renders the voices.
    bool hasDevice() const { return device_ != 0; }

    // The program's own gain: left channel in the low word, right in the high word,
    // 0xFFFF = full. Never the system's volume.
    void setVolume(DWORD leftRight) { volume_.store(leftRight); }
    DWORD volume() const { return volume_.load(); }

    // Mixes the playing voices into `frames` stereo frames of 16-bit samples at the
    // device rate (the sound card's thread calls it; tests may too).
    void mix(std::int16_t* out, int frames);
    static constexpr int kDeviceRate = 44100;

private:
    AudioOutput();
    ~AudioOutput();
    void openDevice();
    static void Callback(void* self, unsigned char* stream, int len);

    std::mutex lock_; // guards voices_ against the mixing thread
    std::vector<Voice*> voices_;
    std::atomic<DWORD> volume_{0xFFFFFFFF};
    std::uint32_t device_ = 0;
    bool tried_ = false;
    std::vector<BYTE> scratch_;
    std::vector<std::int32_t> accum_;
};

} // namespace platform::media
