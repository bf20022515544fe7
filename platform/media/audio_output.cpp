/*
 * Mixes the attached voices into one 16-bit stereo stream and feeds it to the sound card through
 * SDL. The first attach tries to open the device; from then on SDL's audio thread enters through
 * Callback, and mix pulls samples from each voice. The voice list is shared between the callers'
 * threads and that audio thread, so lock_ covers it. Without a device the voices are still listed,
 * but no callback asks them for samples.
 */
#include "platform/media/audio_output.h"

#include "platform/media/pcm_voice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::media {

SoundPlaces HostSoundPlaces() {
    SoundPlaces places;
    // With the variable unset or empty no socket is listed, and only the device folder is left to
    // look in.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        places.serverSockets.push_back(std::string(runtime) + "/pulse/native");
        places.serverSockets.push_back(std::string(runtime) + "/pipewire-0");
    }
    return places;
}

bool SoundOutputReachable(const SoundPlaces& places) {
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server)
        return true;
    // The error code overloads keep a missing or unreadable path from throwing; such a path counts
    // as not there.
    std::error_code error;
    for (const std::string& socket : places.serverSockets)
        if (std::filesystem::exists(socket, error))
            return true;
    for (std::filesystem::directory_iterator it(places.deviceFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // ALSA names a playback device like pcmC0D0p and a capture device like pcmC0D0c, so the
        // last letter decides.
        if (name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p')
            return true;
    }
    return false;
}

void ReportSoundOff() {
    static bool said = false;
    if (said)
        return;
    said = true;
    std::fputs("Sound is off: no sound card was found.\n", stderr);
}

AudioOutput& AudioOutput::instance() {
    // Never destroyed: voices held by other static objects detach from it at exit.
    static AudioOutput* output = new AudioOutput;
    return *output;
}

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() {
    // A zero id also means the audio subsystem is not held, because openDevice gives it back when
    // opening fails.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioOutput::openDevice() {
    // Set before anything can fail, so that later attach calls do not repeat a failed attempt.
    tried_ = true;
    const char* headless = std::getenv("TERROX_HEADLESS");
    // Any value but "0" means headless. This return prints nothing, since silence was asked for.
    if (headless != nullptr && std::strcmp(headless, "0") != 0)
        return;
    if (!SoundOutputReachable(HostSoundPlaces()) || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportSoundOff();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    // The last argument allows no changes, so SDL converts to the wanted format itself. That is
    // why have is not looked at and mix can count on 44100 Hz stereo.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO); // no sound card: stay silent
        ReportSoundOff();
        return;
    }
    // SDL opens a device paused; the callback starts only after this.
    SDL_PauseAudioDevice(device_, 0);
}

void AudioOutput::attach(Voice* v) {
    if (!tried_)
        openDevice();
    std::lock_guard<std::mutex> g(lock_);
    voices_.push_back(v);
}

void AudioOutput::detach(Voice* v) {
    // mix holds the same lock while it uses the voices, so once detach returns the mixing thread
    // no longer touches v. A voice's render must not call attach or detach, as the mutex is not
    // recursive.
    std::lock_guard<std::mutex> g(lock_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
}

void AudioOutput::Callback(void* self, unsigned char* stream, int len) {
    // One stereo frame is 2 channels of 2 bytes, so 4096 bytes make 1024 frames.
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

// Mixes every voice into `frames` stereo frames: each voice's samples are taken at the
// nearest source position for the device rate, scaled by its own gain and then by the
// program's.
void AudioOutput::mix(std::int16_t* out, int frames) {
    accum_.assign(static_cast<std::size_t>(frames) * 2, 0);
    {
        std::lock_guard<std::mutex> g(lock_);
        for (Voice* v : voices_) {
            const PcmFormat& f = v->format();
            // Rounded up so the last output frame still has a source: 1023 frames at 22050 Hz need
            // 511.5, so 512 are asked for.
            const std::size_t srcFrames = static_cast<std::size_t>(
                (static_cast<std::int64_t>(frames) * f.samplesPerSec + kDeviceRate - 1) / kDeviceRate);
            scratch_.resize(srcFrames * static_cast<std::size_t>(f.blockAlign()));
            const std::size_t got =
                v->render(scratch_.data(), scratch_.size()) / static_cast<std::size_t>(f.blockAlign());
            const std::int64_t voiceGain = v->gain();
            for (int i = 0; i < frames; ++i) {
                // At 22050 Hz output frames 0 and 1 take source frame 0, and 2 and 3 take frame 1.
                const std::size_t s =
                    static_cast<std::size_t>(static_cast<std::int64_t>(i) * f.samplesPerSec / kDeviceRate);
                // The voice gave fewer frames than asked; the rest of its share stays silent
                // because accum_ starts at zero.
                if (s >= got)
                    break;
                for (int c = 0; c < 2; ++c) {
                    // A mono voice has only channel 0, which goes to both sides.
                    const std::size_t ch = static_cast<std::size_t>(std::min(c, f.channels - 1));
                    const BYTE* p = scratch_.data() + s * static_cast<std::size_t>(f.blockAlign());
                    // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes
                    // 32512.
                    const int sample = f.bitsPerSample == 8
                                           ? (p[ch] - 128) << 8
                                           : static_cast<std::int16_t>(p[2 * ch] | (p[2 * ch + 1] << 8));
                    accum_[static_cast<std::size_t>(i) * 2 + static_cast<std::size_t>(c)] +=
                        static_cast<std::int32_t>(sample * voiceGain / 0xFFFF);
                }
            }
        }
    }
    const DWORD vol = volume_.load();
    const std::int64_t gain[2] = {vol & 0xFFFF, vol >> 16};
    for (std::size_t i = 0; i < accum_.size(); ++i) {
        const std::int64_t v = accum_[i] * gain[i & 1] / 0xFFFF;
        // Clamped only after all voices are summed: two at 32767 give 65534, which is cut to 32767
        // rather than wrapping to -2.
        out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
    }
}

} // namespace platform::media
