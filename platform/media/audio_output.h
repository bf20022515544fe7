// The sound card, through SDL audio: mixes the voices that play, at the program's own
// gain. Headless runs (TERROX_HEADLESS=1) and machines without a sound card get a null
// output that renders nothing; the voices' timing is the same either way.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace platform::media {

// Where a sound output can be reached: the sound card devices' folder and the sockets of
// the sound servers that may play for the program.
struct SoundPlaces {
    std::string deviceFolder = "/dev/snd";
    std::vector<std::string> serverSockets;
};
// The host's places: /dev/snd, and the PulseAudio and PipeWire sockets of the session.
SoundPlaces HostSoundPlaces();
// True when a playback device ("pcm...p") is in the device folder, a server socket
// exists, or PULSE_SERVER names a server. Without one, the audio libraries are never
// opened, so they print none of their own errors.
bool SoundOutputReachable(const SoundPlaces& places);
// Says once, in one line on the standard error, that the program plays no sound.
void ReportSoundOff();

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
