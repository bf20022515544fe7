// The "avivideo" MCI device: an AVI movie, positions in frames, its sound track played
// alongside. Frames are shown by the window the movie plays in; the device keeps the
// time and tells that window which frame is due.
#include "platform/media/mci_avi.h"
#include "platform/kernel.h"
#include "platform/media/mci_devices.h"
#include "platform/media/pcm_voice.h"
#include "platform/vfw.h"

#include <algorithm>
#include <memory>

namespace platform::media {

namespace {
// The sound track is read this far ahead of the clock, half a second at a time.
constexpr std::uint64_t kAudioLeadMs = 1000;
// Two blocks fill the lead when a play starts, and another is read once less than a second is left
// queued.
constexpr std::uint64_t kAudioBlockMs = 500;
} // namespace

// Takes over the caller's reference to the file, which the destructor releases. audio_ and voice_
// are set together or both stay null, so later code tests voice_ before using either.
AviVideoDevice::AviVideoDevice(MCIDEVICEID id, PAVIFILE file) : MciDevice(id), file_(file) {
    AVIFileGetStream(file_, &video_, streamtypeVIDEO, 0);
    AVISTREAMINFO info{};
    AVIStreamInfo(video_, &info, sizeof(info));
    frames_ = static_cast<DWORD>(std::max<LONG>(AVIStreamLength(video_), 0));
    // Rate over scale is frames per second, as in 30000 / 1001 for 29.97. Both are used as
    // divisors later, so a zero is replaced here.
    rate_ = info.dwRate == 0 ? 15 : info.dwRate;
    scale_ = info.dwScale == 0 ? 1 : info.dwScale;
    frameRect_ = info.rcFrame;

    PAVISTREAM audio = nullptr;
    if (AVIFileGetStream(file_, &audio, streamtypeAUDIO, 0) == AVIERR_OK) {
        WAVEFORMATEX wf{};
        LONG size = sizeof(wf);
        // The first 16 bytes hold every field tested here. The block alignment must match channels
        // and sample size, 4 bytes for 16-bit stereo, because feedAudio() sizes its buffers from
        // them.
        if (AVIStreamReadFormat(audio, 0, &wf, &size) == AVIERR_OK && size >= 16 && wf.wFormatTag == WAVE_FORMAT_PCM &&
            (wf.nChannels == 1 || wf.nChannels == 2) && (wf.wBitsPerSample == 8 || wf.wBitsPerSample == 16) &&
            wf.nSamplesPerSec >= 1000 && wf.nSamplesPerSec <= 192000 &&
            wf.nBlockAlign == wf.nChannels * (wf.wBitsPerSample / 8)) {
            audio_ = audio;
            voice_ = std::make_unique<Voice>(
                PcmFormat{wf.nChannels, static_cast<int>(wf.nSamplesPerSec), wf.wBitsPerSample});
        } else {
            AVIStreamRelease(audio); // a track in another format stays silent
        }
    }
}

// The frame decoder was opened on video_ and the voice plays data from audio_, so both go before
// the streams, and the file goes last.
AviVideoDevice::~AviVideoDevice() {
    if (decoder_)
        AVIStreamGetFrameClose(decoder_);
    if (drawDib_)
        DrawDibClose(drawDib_);
    voice_.reset();
    if (audio_)
        AVIStreamRelease(audio_);
    if (video_)
        AVIStreamRelease(video_);
    AVIFileRelease(file_);
}

// Multiplies in 64 bits before dividing, and rounds down: 100 frames at 30000 / 1001 give 3336 ms.
std::uint64_t AviVideoDevice::frameMs(DWORD frames) const {
    return static_cast<std::uint64_t>(frames) * scale_ * 1000 / rate_;
}

// Time played since from_, leaving out pauses: 800 ms before a pause and 200 ms since resuming
// give 1000.
std::uint64_t AviVideoDevice::elapsed() const {
    if (!playing_)
        return 0;
    if (paused_)
        return elapsedBeforePause_;
    return elapsedBeforePause_ + (platform::ClockMilliseconds() - resumedAt_);
}

// From frame 10 at 15 frames a second, 1000 ms gives frame 25. While playing, the result is held
// at to_ - 1, or at from_ for an empty range.
DWORD AviVideoDevice::position() const {
    if (!playing_)
        return stopFrame_;
    const std::uint64_t f = from_ + elapsed() * rate_ / (static_cast<std::uint64_t>(scale_) * 1000);
    return static_cast<DWORD>(std::min<std::uint64_t>(f, to_ > from_ ? to_ - 1 : from_));
}

MCIERROR AviVideoDevice::startPlay(DWORD from, DWORD to, DWORD_PTR flags) {
    from_ = from;
    to_ = to;
    fullScreen_ = (flags & MCI_MCIAVI_PLAY_FULLSCREEN) != 0;
    playing_ = true;
    paused_ = false;
    elapsedBeforePause_ = 0;
    resumedAt_ = platform::ClockMilliseconds();
    // No frame has this number, so the first call to advance() shows one even if the play starts
    // where the last one stopped.
    shownFrame_ = static_cast<DWORD>(-1);
    if (voice_) {
        voice_->reset();
        const AVISTREAMINFO info = audioInfo();
        // The sample under the first frame: the same moment in the sound track's time.
        nextSample_ = static_cast<LONG>(static_cast<std::uint64_t>(frameMs(from)) * info.dwRate /
                                        (static_cast<std::uint64_t>(info.dwScale) * 1000)) +
                      AVIStreamStart(audio_);
        endSample_ = static_cast<LONG>(static_cast<std::uint64_t>(frameMs(to)) * info.dwRate /
                                       (static_cast<std::uint64_t>(info.dwScale) * 1000)) +
                     AVIStreamStart(audio_);
        // A track shorter than the movie ends the sound early. As an example of the positions
        // above, frame 30 at 15 frames a second is 2000 ms, which is sample 44100 at 22050 Hz,
        // counted from the stream's start.
        endSample_ = std::min(endSample_, AVIStreamStart(audio_) + AVIStreamLength(audio_));
        feedAudio();
        voice_->play();
    }
    return 0;
}

AVISTREAMINFO AviVideoDevice::audioInfo() const {
    AVISTREAMINFO info{};
    AVIStreamInfo(audio_, &info, sizeof(info));
    if (info.dwScale == 0)
        info.dwScale = 1;
    return info;
}

// Called at the start of a play and again from advance(). It tops the queue up to the lead, which
// is measured in bytes, and stops at endSample_.
void AviVideoDevice::feedAudio() {
    if (!voice_)
        return;
    voice_->takeFinished();
    const PcmFormat& f = voice_->format();
    const std::uint64_t lead = f.bytesPerSec() * kAudioLeadMs / 1000;
    while (nextSample_ < endSample_ && voice_->queuedEnd() - voice_->playedBytes() < lead) {
        const LONG want =
            std::min<LONG>(endSample_ - nextSample_,
                           static_cast<LONG>(static_cast<std::uint64_t>(f.samplesPerSec) * kAudioBlockMs / 1000));
        auto block = std::make_shared<std::vector<BYTE>>(static_cast<std::size_t>(want) *
                                                         static_cast<std::size_t>(f.blockAlign()));
        LONG bytes = 0, samples = 0;
        if (AVIStreamRead(audio_, nextSample_, want, block->data(), static_cast<LONG>(block->size()), &bytes,
                          &samples) != AVIERR_OK ||
            samples <= 0) {
            nextSample_ = endSample_; // a damaged track ends the sound, not the movie
            break;
        }
        // A read may return less than was asked for. The buffer is cut to what arrived, and
        // nextSample_ moves by the samples read, so the rest is fetched on the next pass.
        block->resize(static_cast<std::size_t>(bytes));
        // The shared pointer goes along with the raw bytes because the local one ends with this
        // pass.
        voice_->queue(block->data(), block->size(), 0, block);
        nextSample_ += samples;
    }
}

void AviVideoDevice::pausePlay() {
    // Must come before paused_ is set, since elapsed() then returns the stored value and the time
    // since the last resume would be lost.
    elapsedBeforePause_ = elapsed();
    paused_ = true;
    if (voice_)
        voice_->pause();
}

void AviVideoDevice::resumePlay() {
    resumedAt_ = platform::ClockMilliseconds();
    paused_ = false;
    if (voice_)
        voice_->play();
}

void AviVideoDevice::stopPlay() {
    if (!playing_)
        return;
    // position() has to be read while playing_ is still true; afterwards it returns the old
    // stopFrame_.
    stopFrame_ = position();
    playing_ = paused_ = false;
    if (voice_) {
        voice_->reset();
        voice_->pause();
    }
}

// Returns true when the play has ended or a frame could not be shown. failed is set here but not
// cleared, so the caller must pass it in as false.
bool AviVideoDevice::advance(bool& failed) {
    if (paused_)
        return false;
    feedAudio();
    const bool ended = elapsed() >= frameMs(to_ - from_);
    const DWORD frame = position();
    // Shows the frame due now; frames that fell due between two calls are skipped, which keeps the
    // picture in time with the clock.
    if (frameShown_ && frame != shownFrame_) {
        shownFrame_ = frame;
        if (!frameShown_(frame))
            failed = true;
    }
    if (!ended && !failed)
        return false;
    // A play that ran out rests at to_, one past the last frame shown, while a failed one rests at
    // the frame that failed.
    stopFrame_ = ended ? to_ : frame;
    playing_ = false;
    if (voice_) {
        voice_->reset();
        voice_->pause();
    }
    return true;
}

std::optional<std::uint64_t> AviVideoDevice::nextEvent() const {
    // Resumed at clock 5000 with 800 ms already played, the play counts as started at 4200.
    const std::uint64_t start = resumedAt_ - elapsedBeforePause_; // clock time of from_
    std::uint64_t next = start + frameMs(to_ - from_);
    if (frameShown_) { // the next frame is due sooner than the end
        // The frame after the one last shown: a frame that fell due unseen is due now.
        const DWORD f = shownFrame_ == static_cast<DWORD>(-1) ? from_ : shownFrame_ + 1;
        // The first whole millisecond at which frame f is due.
        const std::uint64_t due = (static_cast<std::uint64_t>(f - from_) * scale_ * 1000 + rate_ - 1) / rate_;
        // Rounding up avoids waking too soon: at 30 frames a second frame 1 is due at 34 ms, as
        // position() still gives frame 0 at 33. Once f reaches to_, no frame is left and the end
        // time stands.
        if (f < to_)
            next = std::min(next, start + due);
    }
    if (voice_) // keep the sound track fed
        if (const auto v = voice_->nextDeadline(); v)
            next = std::min(next, *v);
    return next;
}

// The decoder is opened on first use and kept; a failed open is tried again on the next call. The
// returned DIB belongs to the decoder, so callers must not free it.
BITMAPINFOHEADER* AviVideoDevice::frameDib(DWORD frame) {
    if (decoder_ == nullptr)
        decoder_ = AVIStreamGetFrameOpen(video_, nullptr);
    if (decoder_ == nullptr)
        return nullptr;
    return static_cast<LPBITMAPINFOHEADER>(AVIStreamGetFrame(decoder_, static_cast<LONG>(frame)));
}

bool AviVideoDevice::drawFrame(HDC hdc, const RECT& dst, DWORD frame) {
    if (drawDib_ == nullptr)
        drawDib_ = DrawDibOpen();
    BITMAPINFOHEADER* dib = frameDib(frame);
    if (dib == nullptr || drawDib_ == nullptr)
        return false;
    return DrawDibDraw(drawDib_, hdc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, dib, nullptr, 0, 0,
                       -1, -1, 0) != FALSE;
}

MCIERROR AviVideoDevice::extraStatus(DWORD item, DWORD_PTR& value) const {
    if (item != MCI_DGV_STATUS_VOLUME)
        return MciDevice::extraStatus(item, value);
    value = volume_;
    return 0;
}

MCIERROR AviVideoDevice::extraCommand(UINT msg, DWORD_PTR flags, DWORD_PTR param) {
    if (msg == MCI_SETAUDIO) {
        const auto* p = reinterpret_cast<const MCI_DGV_SETAUDIO_PARMS*>(param);
        if (p == nullptr)
            return MCIERR_NULL_PARAMETER_BLOCK;
        if (!(flags & MCI_DGV_SETAUDIO_ITEM) || !(flags & MCI_DGV_SETAUDIO_VALUE))
            return MCIERR_MISSING_PARAMETER;
        if (p->dwItem != MCI_DGV_SETAUDIO_VOLUME)
            return MCIERR_UNSUPPORTED_FUNCTION;
        if (p->dwValue > 1000)
            return MCIERR_OUTOFRANGE;
        // Stored even when there is no voice, so a status query still reports it. The gain scales
        // 0-1000 to 0-0xFFFF: 500 becomes 32767.
        volume_ = p->dwValue;
        if (voice_)
            voice_->setGain(volume_ * 0xFFFF / 1000);
        return 0;
    }
    if (msg != MCI_UPDATE)
        return MciDevice::extraCommand(msg, flags, param);
    const auto* p = reinterpret_cast<const MCI_DGV_UPDATE_PARMS*>(param);
    if (p == nullptr)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_DGV_UPDATE_HDC) || p->hDC == nullptr)
        return MCIERR_MISSING_PARAMETER;
    // With a rectangle the frame fills it; without, it sits at the context's origin.
    const RECT dst = (flags & MCI_DGV_RECT)
                         ? p->rc
                         : RECT{0, 0, frameRect_.right - frameRect_.left, frameRect_.bottom - frameRect_.top};
    // After a full play position() can equal the frame count, so it is held to the last frame: 150
    // of 150 draws frame 149.
    return drawFrame(p->hDC, dst, std::min(position(), frames_ == 0 ? 0 : frames_ - 1)) ? 0 : MCIERR_FILE_READ;
}

MCIERROR OpenAviVideo(MCIDEVICEID id, const std::string& path, std::unique_ptr<MciDevice>& out) {
    PAVIFILE file = nullptr;
    const HRESULT hr = AVIFileOpen(&file, path.c_str(), 0, nullptr);
    if (hr == AVIERR_FILEOPEN)
        return MCIERR_FILE_NOT_FOUND;
    if (hr != AVIERR_OK)
        return MCIERR_INVALID_FILE;
    PAVISTREAM video = nullptr;
    if (AVIFileGetStream(file, &video, streamtypeVIDEO, 0) != AVIERR_OK) {
        AVIFileRelease(file);
        return MCIERR_INVALID_FILE;
    }
    // The stream was fetched to prove that the file has video; the device gets its own reference.
    // The file reference passes to the device.
    AVIStreamRelease(video);
    out = std::make_unique<AviVideoDevice>(id, file);
    return 0;
}

// Gives null for an id that is not open and for a device of another type.
AviVideoDevice* FindAviDevice(MCIDEVICEID id) { return dynamic_cast<AviVideoDevice*>(FindMciDevice(id)); }

} // namespace platform::media
