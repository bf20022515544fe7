// PCM WAV files, read whole from an untrusted source: sounds are short, and the data
// is checked against the file before it is used.
#pragma once

#include "platform/media/byte_source.h"
#include "platform/media/pcm_voice.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::media {

struct WaveSound {
    PcmFormat format;
    std::shared_ptr<const std::vector<BYTE>> samples; // whole sample frames only
    std::uint64_t durationMs() const { return samples->size() * 1000 / format.bytesPerSec(); }
};

enum class WaveError { None, NotFound, NotWave, Unsupported, Damaged, TooLarge };

// Reads a RIFF WAVE file with a PCM "fmt " chunk (1 or 2 channels, 8 or 16 bits)
// and a "data" chunk that lies wholly inside the file.
WaveError ReadWave(const ByteSource* source, WaveSound& out);
WaveError ReadWaveFile(const std::string& path, WaveSound& out);

} // namespace platform::media
