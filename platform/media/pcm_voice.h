// One sound being played: a queue of PCM blocks that plays at the pace of the layer's
// clock (real or virtual). Completion is decided by the clock alone, so headless runs
// and runs with a sound card behave the same; the audio output only renders what the
// clock says is playing.
#pragma once

#include "platform/types.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::media {

struct PcmFormat {
    int channels = 1;
    int samplesPerSec = 22050;
    int bitsPerSample = 16; // 8 unsigned or 16 signed
    int blockAlign() const { return channels * (bitsPerSample / 8); }
    std::uint64_t bytesPerSec() const { return static_cast<std::uint64_t>(samplesPerSec) * blockAlign(); }
};

class Voice {
public:
    explicit Voice(PcmFormat format);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    const PcmFormat& format() const { return format_; }
    // The voice's own gain, 0 (silent) to 0xFFFF (as recorded); the mixer applies it
    // on top of the program's gain.
    void setGain(DWORD gain) { gain_.store(std::min<DWORD>(gain, 0xFFFF)); }
    DWORD gain() const { return gain_.load(); }

    // Appends a block; `data` must stay valid until the block is finished or reset.
    // `owned`, when given, keeps the data alive instead.
    void queue(const BYTE* data, std::size_t bytes, std::uint64_t tag,
               std::shared_ptr<const std::vector<BYTE>> owned = nullptr);
    void play();
    void pause();
    bool paused() const { return paused_; }
    // Drops every block (played or not) and returns their tags, oldest first; the
    // position keeps counting from where it was.
    std::vector<std::uint64_t> reset();

    // Bytes played since the voice began, at the clock's present time.
    std::uint64_t playedBytes() const;
    // Bytes queued in all since the voice began.
    std::uint64_t queuedEnd() const { return queuedEnd_; }
    bool idle() const { return blocks_.empty(); }
    // Removes and returns the tags of blocks the clock has played to the end.
    std::vector<std::uint64_t> takeFinished();
    // Clock time (ms) at which the oldest queued block ends, while playing.
    std::optional<std::uint64_t> nextDeadline() const;

    // For the audio output's thread: copies up to `bytes` of not yet rendered sound
    // into `out` (returns the count), starting near the clock's position.
    std::size_t render(BYTE* out, std::size_t bytes);

private:
    struct Block {
        const BYTE* data;
        std::size_t bytes;
        std::uint64_t start; // position of its first byte
        std::uint64_t tag;
        std::shared_ptr<const std::vector<BYTE>> owned;
    };
    void rebaseTo(std::uint64_t position, std::uint64_t now);

    PcmFormat format_;
    std::deque<Block> blocks_;
    std::uint64_t queuedEnd_ = 0;
    bool paused_ = true;
    std::uint64_t basePosition_ = 0; // played bytes at baseTime_
    std::uint64_t baseTime_ = 0;
    // Shared with the rendering thread.
    mutable std::mutex lock_;
    bool rendering_ = false; // playing, as the rendering thread sees it
    std::uint64_t renderPosition_ = 0;
    std::uint64_t visiblePosition_ = 0; // playedBytes() as last seen by this thread
    std::atomic<DWORD> gain_{0xFFFF};
};

} // namespace platform::media
