// Wave output handles (waveOut*) and sndPlaySound, over clock-paced voices.
#include "platform/media/audio_output.h"
#include "platform/media/media_events.h"
#include "platform/media/pcm_voice.h"
#include "platform/media/wave_file.h"
#include "platform/mmsystem.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using platform::media::PcmFormat;
using platform::media::Voice;

// Each queued buffer travels through the voice as a 64-bit tag that is the address of its WAVEHDR.
// When the voice gives the tag back, finish() turns it into the header again, so the caller's
// header must stay at its address until WHDR_DONE is set.
class WaveOutDevice final : public platform::media::MediaClient {
public:
    WaveOutDevice(HWAVEOUT self, PcmFormat f, DWORD_PTR callback, DWORD_PTR instance, DWORD kind)
        : self_(self), voice_(f), callback_(callback), instance_(instance), kind_(kind) {
        // The voice runs from the start, so the first waveOutWrite needs no waveOutRestart before
        // it.
        voice_.play();
    }

    // A window gets a posted message with the handle in WPARAM, while a function is called
    // directly, before notify() returns. CALLBACK_NULL matches neither branch, so nothing is sent.
    void notify(UINT msg, DWORD_PTR param) {
        if (kind_ == CALLBACK_WINDOW) {
            platform::media::PostMediaMessage(reinterpret_cast<HWND>(callback_), msg, reinterpret_cast<WPARAM>(self_),
                                              static_cast<LPARAM>(param));
        } else if (kind_ == CALLBACK_FUNCTION && callback_ != 0) {
            reinterpret_cast<WAVEOUTPROC>(callback_)(self_, msg, instance_, param, 0);
        }
    }

    void write(WAVEHDR* h) {
        h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
        const std::size_t align = static_cast<std::size_t>(voice_.format().blockAlign());
        // Only whole sample frames are queued: with 16-bit stereo (align 4), a buffer of 1003
        // bytes gives 1000. A buffer shorter than one frame queues 0 bytes.
        const std::size_t bytes = h->dwBufferLength - h->dwBufferLength % align;
        voice_.queue(reinterpret_cast<const BYTE*>(h->lpData), bytes, reinterpret_cast<std::uint64_t>(h));
    }
    void finish(const std::vector<std::uint64_t>& tags) {
        for (const std::uint64_t t : tags) {
            auto* h = reinterpret_cast<WAVEHDR*>(t);
            // The flags change before the notification, so a callback function that gets
            // MM_WOM_DONE can already unprepare the header or write it again. Both calls refuse a
            // header still marked WHDR_INQUEUE.
            h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
            notify(MM_WOM_DONE, reinterpret_cast<DWORD_PTR>(h));
        }
    }
    void poll() override { finish(voice_.takeFinished()); }
    std::optional<std::uint64_t> deadline() const override { return voice_.nextDeadline(); }

    // Hands back what the voice still held as done, then takes the current byte count as the new
    // zero. If the count stands at 4000 here and later reaches 4600, position() gives 600.
    void reset() {
        finish(voice_.reset());
        positionBase_ = voice_.playedBytes();
    }
    Voice& voice() { return voice_; }
    std::uint64_t position() { return voice_.playedBytes() - positionBase_; }

private:
    HWAVEOUT self_;
    Voice voice_;
    DWORD_PTR callback_;
    DWORD_PTR instance_;
    DWORD kind_;
    std::uint64_t positionBase_ = 0;
};

// The device with handle index n sits in slot n - 1. A closed device leaves a null slot, so the
// other handles keep their meaning.
std::vector<std::unique_ptr<WaveOutDevice>>& Devices() {
    static auto* devices =
        new std::vector<std::unique_ptr<WaveOutDevice>>; // never destroyed: static objects call in at exit
    return *devices;
}

// Index 0 is refused before the subtraction, and the handle of a closed device finds a null slot,
// so both give nullptr.
WaveOutDevice* Find(HWAVEOUT h) {
    const std::uintptr_t i = HandleIndex(h);
    auto& d = Devices();
    return i >= 1 && i <= d.size() ? d[i - 1].get() : nullptr;
}

// The pointer must not be null. For 16-bit stereo the block must be 2 * (16 / 8) = 4 bytes. The
// bounds on channels, bits and rate also keep zero out of the divisions in write() and
// waveOutGetPosition.
bool ValidFormat(const WAVEFORMATEX* f) {
    return f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= 1000 &&
           f->nSamplesPerSec <= 192000 && f->nBlockAlign == f->nChannels * (f->wBitsPerSample / 8);
}

} // namespace

UINT waveOutGetNumDevs() { return 1; }

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback, DWORD_PTR dwInstance,
                     DWORD fdwOpen) {
    if (uDeviceID != 0 && uDeviceID != WAVE_MAPPER)
        return MMSYSERR_BADDEVICEID;
    if (pwfx == nullptr)
        return MMSYSERR_INVALPARAM;
    if (!ValidFormat(pwfx))
        return WAVERR_BADFORMAT;
    // A query ends here, before the handle pointer is looked at, so it may pass a null phwo and
    // opens nothing.
    if (fdwOpen & WAVE_FORMAT_QUERY)
        return MMSYSERR_NOERROR;
    if (phwo == nullptr)
        return MMSYSERR_INVALPARAM;
    const DWORD kind = fdwOpen & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_WINDOW && kind != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;

    auto& d = Devices();
    // The first empty slot is taken again before the list grows, so the handle value of a closed
    // device can come back for a new one.
    std::size_t slot = 0;
    while (slot < d.size() && d[slot])
        ++slot;
    if (slot == d.size())
        d.emplace_back();
    const HWAVEOUT h = HandleFromIndex<HWAVEOUT>(slot + 1);
    const PcmFormat f{pwfx->nChannels, static_cast<int>(pwfx->nSamplesPerSec), pwfx->wBitsPerSample};
    d[slot] = std::make_unique<WaveOutDevice>(h, f, dwCallback, dwInstance, kind);
    *phwo = h;
    // The device is in its slot and the handle is stored by now, so a callback function can use
    // both while it handles MM_WOM_OPEN.
    d[slot]->notify(MM_WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
    WaveOutDevice* dev = Find(hwo);
    if (dev == nullptr)
        return MMSYSERR_INVALHANDLE;
    // Finished buffers are handed back first, so that the idle test sees the voice as it is now.
    dev->poll();
    if (!dev->voice().idle())
        return WAVERR_STILLPLAYING;
    // The close message goes out while the handle is still valid; emptying the slot destroys the
    // device.
    dev->notify(MM_WOM_CLOSE, 0);
    Devices()[HandleIndex(hwo) - 1].reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    if (Find(hwo) == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (pwh == nullptr || cbwh < sizeof(WAVEHDR) || pwh->lpData == nullptr)
        return MMSYSERR_INVALPARAM;
    pwh->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    if (Find(hwo) == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (pwh == nullptr || cbwh < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // A header that was not prepared passes too, as clearing a clear bit changes nothing.
    pwh->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    WaveOutDevice* dev = Find(hwo);
    if (dev == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (pwh == nullptr || cbwh < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (!(pwh->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    // A header can be in the queue only once, since its flags and its address stand for a single
    // pending buffer.
    if (pwh->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    dev->write(pwh);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
    WaveOutDevice* dev = Find(hwo);
    if (dev == nullptr)
        return MMSYSERR_INVALHANDLE;
    // Buffers that finished before the pause are reported now.
    dev->poll();
    dev->voice().pause();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
    WaveOutDevice* dev = Find(hwo);
    if (dev == nullptr)
        return MMSYSERR_INVALHANDLE;
    dev->voice().play();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT hwo) {
    WaveOutDevice* dev = Find(hwo);
    if (dev == nullptr)
        return MMSYSERR_INVALHANDLE;
    dev->poll(); // buffers already played come back first, in order
    dev->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT cbmmt) {
    WaveOutDevice* dev = Find(hwo);
    if (dev == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (pmmt == nullptr || cbmmt < sizeof(MMTIME))
        return MMSYSERR_INVALPARAM;
    const std::uint64_t bytes = dev->position();
    const PcmFormat& f = dev->voice().format();
    switch (pmmt->wType) {
    case TIME_MS:
        // Multiplying first keeps the fraction of a second: at 176400 bytes per second, 88200
        // bytes give 500 ms, where dividing first would give 0.
        pmmt->u.ms = static_cast<DWORD>(bytes * 1000 / f.bytesPerSec());
        break;
    case TIME_SAMPLES:
        // A sample here is a whole frame across the channels: 88200 bytes of 16-bit stereo are
        // 22050.
        pmmt->u.sample = static_cast<DWORD>(bytes / static_cast<std::uint64_t>(f.blockAlign()));
        break;
    default: // other units are answered in bytes, and say so
        pmmt->wType = TIME_BYTES;
        pmmt->u.cb = static_cast<DWORD>(bytes);
        break;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume) {
    // The volume belongs to the shared AudioOutput, so a null handle is accepted and any other is
    // only checked for being open.
    if (hwo != nullptr && Find(hwo) == nullptr)
        return MMSYSERR_INVALHANDLE;
    if (pdwVolume == nullptr)
        return MMSYSERR_INVALPARAM;
    *pdwVolume = platform::media::AudioOutput::instance().volume();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
    if (hwo != nullptr && Find(hwo) == nullptr)
        return MMSYSERR_INVALHANDLE;
    // The handle does not narrow the change: the one shared volume is set.
    platform::media::AudioOutput::instance().setVolume(dwVolume);
    return MMSYSERR_NOERROR;
}

namespace {

// The one sound sndPlaySound plays.
struct SimpleSound final : platform::media::MediaClient {
    // Non-null means a sound is in progress; SND_NOSTOP and the synchronous wait both test it.
    std::unique_ptr<Voice> voice;
    void poll() override {
        // A sound is queued as one buffer, so the first finished tag means that all of it has
        // played.
        if (voice && !voice->takeFinished().empty())
            voice.reset();
    }
    std::optional<std::uint64_t> deadline() const override { return voice ? voice->nextDeadline() : std::nullopt; }
};
SimpleSound& Simple() {
    static auto* s = new SimpleSound; // never destroyed: static objects call in at exit
    return *s;
}

} // namespace

BOOL sndPlaySound(LPCSTR lpszSound, UINT fuSound) {
    SimpleSound& s = Simple();
    if (lpszSound == nullptr) {
        s.voice.reset();
        return TRUE;
    }
    if (fuSound & SND_MEMORY)
        return FALSE; // sounds come from files only
    if ((fuSound & SND_NOSTOP) && s.voice)
        return FALSE;
    platform::media::WaveSound sound;
    // The file is read before the current voice is touched, so a sound that cannot be loaded
    // leaves the playing one alone.
    if (platform::media::ReadWaveFile(lpszSound, sound) != platform::media::WaveError::None)
        return FALSE;
    // Replacing the voice destroys the previous one, which ends the sound it was playing.
    s.voice = std::make_unique<Voice>(sound.format);
    // No header waits for this buffer, so its tag is 0. The samples' owner is passed along because
    // an asynchronous sound goes on after the local variable is gone.
    s.voice->queue(sound.samples->data(), sound.samples->size(), 0, sound.samples);
    s.voice->play();
    // Without SND_ASYNC the call returns once the voice is gone, which poll() brings about when
    // the buffer finishes.
    if (!(fuSound & SND_ASYNC))
        platform::media::WaitForMedia([&] { return !s.voice; });
    return TRUE;
}
