/*
 * The played position is worked out from the clock, not from what the sound device consumed: a
 * base position plus the bytes due since the base time, capped at the end of the queue. Queueing
 * onto a dry voice, playing, pausing and resetting each move that base, so the count carries on
 * without a jump. The audio thread enters through render, which reads the blocks and the last
 * published position under the lock; takeFinished and rebaseTo publish that position.
 */
#include "platform/media/pcm_voice.h"

#include "platform/kernel.h"
#include "platform/media/audio_output.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

Voice::Voice(PcmFormat format) : format_(format) {
    baseTime_ = platform::ClockMilliseconds();
    AudioOutput::instance().attach(this);
}

Voice::~Voice() { AudioOutput::instance().detach(this); }

std::uint64_t Voice::playedBytes() const {
    if (paused_)
        return basePosition_;
    const std::uint64_t now = platform::ClockMilliseconds();
    // A clock reading before baseTime_ counts as no time passed; the unsigned subtraction would
    // otherwise wrap to a huge value.
    const std::uint64_t elapsed = now > baseTime_ ? now - baseTime_ : 0;
    // At 22050 Hz, mono, 16 bits, 500 ms gives 500 * 44100 / 1000 = 22050 bytes. The cap holds a
    // dry voice at the end of its queue.
    return std::min(queuedEnd_, basePosition_ + elapsed * format_.bytesPerSec() / 1000);
}

// Takes lock_ itself, and the mutex is not recursive, so callers must not hold it.
void Voice::rebaseTo(std::uint64_t position, std::uint64_t now) {
    basePosition_ = position;
    baseTime_ = now;
    std::lock_guard<std::mutex> g(lock_);
    visiblePosition_ = position;
}

void Voice::queue(const BYTE* data, std::size_t bytes, std::uint64_t tag,
                  std::shared_ptr<const std::vector<BYTE>> owned) {
    // A voice that ran dry waits for this block rather than having played it already.
    const std::uint64_t played = playedBytes();
    if (played >= queuedEnd_)
        rebaseTo(queuedEnd_, platform::ClockMilliseconds());
    std::lock_guard<std::mutex> g(lock_);
    blocks_.push_back({data, bytes, queuedEnd_, tag, std::move(owned)});
    queuedEnd_ += bytes;
}

void Voice::play() {
    if (!paused_)
        return;
    paused_ = false;
    rebaseTo(basePosition_, platform::ClockMilliseconds());
    std::lock_guard<std::mutex> g(lock_);
    rendering_ = true;
}

void Voice::pause() {
    if (paused_)
        return;
    // Must come before paused_ is set: once paused, playedBytes returns the old base and the
    // progress since then would be lost.
    rebaseTo(playedBytes(), platform::ClockMilliseconds());
    paused_ = true;
    std::lock_guard<std::mutex> g(lock_);
    rendering_ = false;
}

std::vector<std::uint64_t> Voice::reset() {
    const std::uint64_t played = playedBytes();
    std::vector<std::uint64_t> tags;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (const Block& b : blocks_)
            tags.push_back(b.tag);
        blocks_.clear();
        // The next block starts at the position reached, not after the dropped sound.
        queuedEnd_ = played;
    }
    rebaseTo(played, platform::ClockMilliseconds());
    return tags;
}

std::vector<std::uint64_t> Voice::takeFinished() {
    const std::uint64_t played = playedBytes();
    std::vector<std::uint64_t> tags;
    std::lock_guard<std::mutex> g(lock_);
    visiblePosition_ = played;
    while (!blocks_.empty() && blocks_.front().start + blocks_.front().bytes <= played) {
        tags.push_back(blocks_.front().tag);
        blocks_.pop_front();
    }
    return tags;
}

std::optional<std::uint64_t> Voice::nextDeadline() const {
    if (paused_ || blocks_.empty())
        return std::nullopt;
    const Block& b = blocks_.front();
    const std::uint64_t end = b.start + b.bytes;
    // Counted from the base, not from the present position, because the result is added to
    // baseTime_.
    const std::uint64_t remaining = end > basePosition_ ? end - basePosition_ : 0;
    const std::uint64_t bps = format_.bytesPerSec();
    // With 100 bytes left at 44100 bytes per second this gives 3 ms (132 bytes played); rounding
    // down to 2 ms would give 88, with the block unfinished.
    return baseTime_ + (remaining * 1000 + bps - 1) / bps; // round up: the block is done by then
}

std::size_t Voice::render(BYTE* out, std::size_t bytes) {
    std::lock_guard<std::mutex> g(lock_);
    if (!rendering_)
        return 0;
    // Keep within a quarter second of the clock: never far behind, never past the queue.
    const std::uint64_t slack = format_.bytesPerSec() / 4;
    if (renderPosition_ + slack < visiblePosition_ || renderPosition_ > queuedEnd_)
        renderPosition_ = visiblePosition_;
    const std::size_t align = static_cast<std::size_t>(format_.blockAlign());
    // A position derived from milliseconds can fall inside a sample: 33 ms at 44100 bytes per
    // second is byte 1455, moved back to 1454 for 2-byte frames.
    renderPosition_ -= renderPosition_ % align;
    std::size_t done = 0;
    for (const Block& b : blocks_) {
        if (done == bytes)
            break;
        // Skips blocks already rendered; when one is used up, renderPosition_ equals the next
        // one's start, so a single request can span several.
        if (renderPosition_ >= b.start + b.bytes || renderPosition_ < b.start)
            continue;
        const std::size_t from = static_cast<std::size_t>(renderPosition_ - b.start);
        const std::size_t n = std::min(b.bytes - from, bytes - done);
        std::memcpy(out + done, b.data + from, n);
        done += n;
        renderPosition_ += n;
    }
    return done;
}

} // namespace platform::media
