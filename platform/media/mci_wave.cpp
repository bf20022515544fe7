// The "waveaudio" MCI device: one WAV file, positions in milliseconds.
#include "platform/media/mci_devices.h"
#include "platform/media/pcm_voice.h"
#include "platform/media/wave_file.h"

#include <memory>

namespace platform::media {
namespace {

// Works in bytes inside and milliseconds outside. Each play queues one range on the voice; the
// position comes from the voice's running count during a play and from stopByte_ otherwise.
class WaveAudioDevice final : public MciDevice {
public:
    WaveAudioDevice(MCIDEVICEID id, WaveSound sound) : MciDevice(id), sound_(std::move(sound)), voice_(sound_.format) {}

    DWORD length() const override { return toMs(sound_.samples->size()); }
    DWORD position() const override {
        // With startByte_ 88200, voiceBase_ 500000 and 544100 bytes played, the offset is 132300,
        // which is 1500 ms at 88200 bytes a second.
        return playing_ ? toMs(startByte_ + (voice_.playedBytes() - voiceBase_)) : toMs(stopByte_);
    }
    DWORD timeFormat() const override { return MCI_FORMAT_MILLISECONDS; }
    bool playing() const override { return playing_; }
    // The voice is left paused after a stop, so playing_ must be tested too or a stopped device
    // would report itself paused.
    bool paused() const override { return playing_ && voice_.paused(); }

    MCIERROR startPlay(DWORD from, DWORD to, DWORD_PTR) override {
        voice_.reset();
        startByte_ = toBytes(from);
        const std::uint64_t end = toBytes(to);
        // Taken before the new range is queued, so later counts minus this give the bytes of this
        // play alone.
        voiceBase_ = voice_.queuedEnd();
        voice_.queue(sound_.samples->data() + startByte_, static_cast<std::size_t>(end - startByte_), 0,
                     sound_.samples);
        voice_.play();
        playing_ = true;
        return 0;
    }
    void pausePlay() override { voice_.pause(); }
    void resumePlay() override { voice_.play(); }
    void stopPlay() override {
        // Leaves stopByte_ alone when idle, so a position set by seek() survives the stopPlay()
        // that comes before each start.
        if (!playing_)
            return;
        stopByte_ = startByte_ + (voice_.playedBytes() - voiceBase_);
        voice_.reset();
        voice_.pause();
        playing_ = false;
    }
    void seek(DWORD to) override { stopByte_ = toBytes(to); }
    bool advance(bool&) override {
        // Only one range is queued per play, so anything finished means the whole play is over.
        if (voice_.takeFinished().empty())
            return false;
        stopByte_ = startByte_ + (voice_.playedBytes() - voiceBase_);
        voice_.pause();
        playing_ = false;
        return true;
    }
    std::optional<std::uint64_t> nextEvent() const override { return voice_.nextDeadline(); }

private:
    // The 64-bit product matters: in 32 bits it would overflow beyond about 4.29 million bytes.
    DWORD toMs(std::uint64_t bytes) const { return static_cast<DWORD>(bytes * 1000 / sound_.format.bytesPerSec()); }
    // Milliseconds to a byte offset on a whole sample, within the sound.
    std::uint64_t toBytes(DWORD ms) const {
        const std::uint64_t align = static_cast<std::uint64_t>(sound_.format.blockAlign());
        // Dividing and multiplying by the block size rounds down to a whole sample: 3 ms at 176400
        // bytes a second is 529, which becomes 528 with 4-byte blocks.
        const std::uint64_t b = static_cast<std::uint64_t>(ms) * sound_.format.bytesPerSec() / 1000 / align * align;
        return std::min<std::uint64_t>(b, sound_.samples->size());
    }

    // Must stay declared before voice_, which is constructed from its format.
    WaveSound sound_;
    Voice voice_;
    bool playing_ = false;
    std::uint64_t startByte_ = 0; // where the play began
    std::uint64_t voiceBase_ = 0; // the voice's count when it began
    std::uint64_t stopByte_ = 0;  // the position while stopped
};

} // namespace

MCIERROR OpenWaveAudio(MCIDEVICEID id, const std::string& path, std::unique_ptr<MciDevice>& out) {
    WaveSound sound;
    // `out` is assigned only on success; errors not named here are reported as an invalid file.
    switch (ReadWaveFile(path, sound)) {
    case WaveError::None:
        out = std::make_unique<WaveAudioDevice>(id, std::move(sound));
        return 0;
    case WaveError::NotFound:
        return MCIERR_FILE_NOT_FOUND;
    case WaveError::TooLarge:
        return MCIERR_OUT_OF_MEMORY;
    default:
        return MCIERR_INVALID_FILE;
    }
}

} // namespace platform::media
