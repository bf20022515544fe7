/*
 * Feeds samples from an AVI stream to a wave-out device through a ring of buffers held by one
 * Streamer object, which the free functions at the end call. A play opens the device when needed,
 * registers the object as the message sink and fills the free buffers. From then on each
 * buffer-done message reaches onBufferDone, which lowers the queued count and fills again, so
 * playback runs on returning messages rather than on a thread. When the end sample has been read
 * and no buffer is still out, the fill itself closes the device.
 */
#include "media/player/AviAudio.h"

#include "framework/AviAudioStream.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct Buffer {
    WAVEHDR header{};
    std::vector<char> data;
};

class Streamer final : public AviAudioSink {
public:
    bool open(HWND window, PAVISTREAM s);
    int play(HWND window, PAVISTREAM s, LONG start, LONG end);
    void stop();
    void onBufferDone(WPARAM, LPARAM) override {
        // waveOutReset in stop() hands back the queued buffers, and their messages can arrive
        // after the device is closed; they must not start a fill.
        if (out_ == nullptr)
            return;
        queued_ = std::max(queued_ - 1, 0);
        fill();
    }
    LONG time() const;

    // Doubles as the open flag: non-null exactly while the device is usable, so failed opens and
    // stop() must set it back to null.
    HWAVEOUT out_ = nullptr;
    bool streaming_ = false;
    PAVISTREAM stream_ = nullptr;
    LONG sampleSize_ = 0;
    LONG samplesPerSec_ = 0;
    LONG bytesPerSec_ = 0;
    LONG playStart_ = 0, readPos_ = 0, end_ = 0;
    int bufferCount_ = 0;
    int queued_ = 0;
    // The ring slot to write next. Buffers come back in the order they were written, so this slot
    // is free whenever queued_ is below bufferCount_.
    int next_ = 0;
    std::array<Buffer, kAviAudioMaxBuffers> buffers_;

private:
    bool openDevice(HWND window, const WAVEFORMATEX* format);
    bool fill();
    void releaseBuffers();
};

Streamer streamer;

bool Streamer::openDevice(HWND window, const WAVEFORMATEX* format) {
    const auto tryOpen = [&] {
        return waveOutOpen(&out_, WAVE_MAPPER, format, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW) ==
               MMSYSERR_NOERROR;
    };
    if (tryOpen())
        return true;
    // The device may be busy with another sound of the program: stop those and try again.
    sndPlaySound(nullptr, SND_SYNC);
    if (tryOpen())
        return true;
    out_ = nullptr;
    return false;
}

bool Streamer::open(HWND window, PAVISTREAM s) {
    // An open device keeps its stream: another stream takes effect once stop() has run.
    if (out_ != nullptr)
        return true;
    if (s == nullptr)
        return false;
    AVISTREAMINFO info{};
    if (AVIStreamInfo(s, &info, sizeof(info)) != AVIERR_OK)
        return false;
    // The bounds let fill() divide by the sample size and fit at least one whole sample in a
    // buffer.
    if (info.dwSampleSize < 1 || info.dwSampleSize > static_cast<DWORD>(kAviAudioBufferBytes))
        return false;
    LONG formatSize = 0;
    AVIStreamReadFormat(s, 0, nullptr, &formatSize);
    // A PCM format can be stored without the last field of WAVEFORMATEX, so the block is at least
    // that size and zero-filled.
    std::vector<BYTE> format(
        std::max<std::size_t>(static_cast<std::size_t>(std::max<LONG>(formatSize, 0)), sizeof(WAVEFORMATEX)), 0);
    if (AVIStreamReadFormat(s, 0, format.data(), &formatSize) != AVIERR_OK)
        return false;
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(format.data());
    stream_ = s;
    sampleSize_ = static_cast<LONG>(info.dwSampleSize);
    samplesPerSec_ = static_cast<LONG>(wave->nSamplesPerSec);
    bytesPerSec_ = static_cast<LONG>(wave->nAvgBytesPerSec);
    if (!openDevice(window, wave))
        return false;
    bufferCount_ = 0;
    for (Buffer& b : buffers_) {
        b.data.assign(kAviAudioBufferBytes, 0);
        b.header = WAVEHDR{};
        b.header.lpData = b.data.data();
        b.header.dwBufferLength = kAviAudioBufferBytes;
        b.header.dwFlags = WHDR_DONE;
        if (waveOutPrepareHeader(out_, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            break;
        ++bufferCount_;
    }
    // With two buffers one can play while the other is refilled. bufferCount_ counts the prepared
    // headers from slot 0, so releaseBuffers() unprepares exactly those.
    if (bufferCount_ < 2) {
        releaseBuffers();
        waveOutClose(out_);
        out_ = nullptr;
        return false;
    }
    streaming_ = false;
    queued_ = 0;
    next_ = 0;
    AviAudioStreamSetSink(this);
    return true;
}

int Streamer::play(HWND window, PAVISTREAM s, LONG start, LONG end) {
    if (!open(window, s))
        return 0;
    if (start == -1)
        start = AVIStreamStart(stream_);
    if (end == -1)
        end = AVIStreamStart(stream_) + AVIStreamLength(stream_);
    if (start >= end)
        return 1;
    // A new play pauses the device first, so sound starts after the buffers are filled. During a
    // play start is ignored and the end moves; buffers already written still play.
    if (!streaming_) {
        waveOutPause(out_);
        playStart_ = readPos_ = start;
        streaming_ = true;
    }
    end_ = end;
    fill();
    // fill() closes the device when nothing is queued and the end is already reached.
    if (out_ != nullptr)
        waveOutRestart(out_);
    return 1;
}

bool Streamer::fill() {
    // With 4-byte samples a buffer holds 16384 / 4 = 4096 samples, so a range of 10000 goes out as
    // 4096, 4096 and 1808 samples, the last one 7232 bytes long.
    const LONG perBuffer = kAviAudioBufferBytes / sampleSize_;
    while (queued_ < bufferCount_ && readPos_ < end_) {
        Buffer& b = buffers_[static_cast<std::size_t>(next_)];
        const LONG count = std::min(end_ - readPos_, perBuffer);
        LONG bytes = 0, samples = 0;
        if (AVIStreamRead(stream_, readPos_, count, b.data.data(), kAviAudioBufferBytes, &bytes, &samples) !=
                AVIERR_OK ||
            samples < count)
            return false;
        b.header.dwBufferLength = static_cast<DWORD>(bytes);
        if (waveOutWrite(out_, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
            return false;
        readPos_ += count;
        ++queued_;
        next_ = (next_ + 1) % bufferCount_;
    }
    if (queued_ == 0 && readPos_ >= end_)
        stop(); // everything up to the end has played
    return true;
}

void Streamer::releaseBuffers() {
    for (int i = 0; i < bufferCount_; ++i)
        waveOutUnprepareHeader(out_, &buffers_[static_cast<std::size_t>(i)].header, sizeof(WAVEHDR));
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    for (Buffer& b : buffers_)
        std::vector<char>().swap(b.data);
    bufferCount_ = 0;
}

void Streamer::stop() {
    if (out_ == nullptr)
        return;
    // The order matters: the reset takes the buffers back from the driver, after which the headers
    // can be unprepared, and the close needs a device with nothing queued.
    waveOutReset(out_);
    streaming_ = false;
    releaseBuffers();
    waveOutClose(out_);
    out_ = nullptr;
    queued_ = 0;
    if (AviAudioStreamSink() == this)
        AviAudioStreamSetSink(nullptr);
}

// Gives the position in the stream, start sample included: a play from sample 22050 at 22050 Hz
// with 11025 samples played gives 33075 * 1000 / 22050 = 1500 ms.
LONG Streamer::time() const {
    if (!streaming_ || out_ == nullptr || samplesPerSec_ <= 0)
        return -1;
    MMTIME t{};
    t.wType = TIME_SAMPLES;
    if (waveOutGetPosition(out_, &t, sizeof(t)) != MMSYSERR_NOERROR)
        return -1;
    LONG played = 0;
    // A driver may answer in another unit than the one asked for and says so in wType; bytes are
    // converted through the average byte rate.
    if (t.wType == TIME_SAMPLES)
        played = static_cast<LONG>(t.u.sample);
    else if (t.wType == TIME_BYTES && bytesPerSec_ > 0)
        played = static_cast<LONG>(static_cast<long long>(t.u.cb) * samplesPerSec_ / bytesPerSec_);
    else
        return -1;
    return static_cast<LONG>(static_cast<long long>(playStart_ + played) * 1000 / samplesPerSec_);
}

} // namespace

int AviAudioPlay(HWND window, PAVISTREAM stream, LONG start, LONG end) {
    return streamer.play(window, stream, start, end);
}
void AviAudioStop() { streamer.stop(); }
LONG AviAudioSampleRate() { return streamer.samplesPerSec_; }
LONG AviAudioTime() { return streamer.time(); }
bool AviAudioIsOpen() { return streamer.out_ != nullptr; }
bool AviAudioIsStreaming() { return streamer.streaming_; }
int AviAudioQueued() { return streamer.queued_; }
int AviAudioBufferCount() { return streamer.bufferCount_; }
