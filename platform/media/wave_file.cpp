/*
 * Walks the chunks of a RIFF file from offset 12 until it meets the sample data, and hands back a
 * format with a shared buffer of samples. The format chunk has to come before the data, because
 * the frame size it gives decides how many bytes are kept; other chunks are skipped. The output is
 * written only on success, so after an error the caller's sound is unchanged.
 */
#include "platform/media/wave_file.h"

#include "platform/media/bytes.h"
#include "platform/mmsystem.h"

#include <array>

namespace platform::media {
namespace {

constexpr std::uint64_t kMaxWaveBytes = 256u << 20;
constexpr int kMaxRate = 192000;

} // namespace

WaveError ReadWave(const ByteSource* source, WaveSound& out) {
    if (source == nullptr)
        return WaveError::NotFound;
    const std::uint64_t size = source->size();
    std::array<BYTE, 12> riff{};
    if (!source->readAt(0, riff) || ReadU32(riff, 0) != MAKEFOURCC('R', 'I', 'F', 'F') ||
        ReadU32(riff, 8) != MAKEFOURCC('W', 'A', 'V', 'E'))
        return WaveError::NotWave;
    // The RIFF size excludes its own 8-byte header. Chunks past that size are ignored, and a size
    // larger than the source is cut to it.
    const std::uint64_t end = std::min<std::uint64_t>(size, 8 + std::uint64_t{ReadU32(riff, 4)});

    bool haveFormat = false;
    PcmFormat format;
    std::uint64_t pos = 12;
    while (pos + 8 <= end) {
        std::array<BYTE, 8> h{};
        if (!source->readAt(pos, h))
            return WaveError::Damaged;
        const FOURCC id = ReadU32(h, 0);
        const std::uint64_t bytes = ReadU32(h, 4);
        const std::uint64_t data = pos + 8;
        if (id == MAKEFOURCC('f', 'm', 't', ' ')) {
            std::array<BYTE, 16> f{};
            if (bytes < f.size() || data + f.size() > size || !source->readAt(data, f))
                return WaveError::Damaged;
            const WORD tag = ReadU16(f, 0);
            format.channels = ReadU16(f, 2);
            // Clamping to one above the limit keeps a huge rate from turning negative as an int,
            // while it still fails the range check below.
            format.samplesPerSec = static_cast<int>(std::min<DWORD>(ReadU32(f, 4), kMaxRate + 1));
            const WORD blockAlign = ReadU16(f, 12);
            format.bitsPerSample = ReadU16(f, 14);
            if (tag != WAVE_FORMAT_PCM || format.channels < 1 || format.channels > 2 ||
                (format.bitsPerSample != 8 && format.bitsPerSample != 16) || format.samplesPerSec < 1000 ||
                format.samplesPerSec > kMaxRate || blockAlign != format.blockAlign())
                return WaveError::Unsupported;
            haveFormat = true;
        } else if (id == MAKEFOURCC('d', 'a', 't', 'a')) {
            if (!haveFormat)
                return WaveError::Damaged;
            if (data + bytes > size)
                return WaveError::Damaged; // truncated file
            // Checked before the buffer is allocated, so the size field cannot demand more than
            // the limit.
            if (bytes > kMaxWaveBytes)
                return WaveError::TooLarge;
            // Drops a partial last frame: with 4-byte frames, 10 bytes become 8. The format check
            // has already ruled out a zero divisor.
            const std::size_t whole =
                static_cast<std::size_t>(bytes - bytes % static_cast<std::uint64_t>(format.blockAlign()));
            auto samples = std::make_shared<std::vector<BYTE>>(whole);
            if (!source->readAt(data, *samples))
                return WaveError::Damaged;
            out.format = format;
            out.samples = std::move(samples);
            return WaveError::None;
        }
        // Chunks start at even offsets, so an odd length is followed by one padding byte: 5 bytes
        // of data at 20 put the next chunk at 26.
        pos = data + bytes + (bytes & 1);
    }
    return WaveError::Damaged;
}

WaveError ReadWaveFile(const std::string& path, WaveSound& out) {
    const auto source = OpenFileSource(path);
    if (!source)
        return WaveError::NotFound;
    return ReadWave(source.get(), out);
}

} // namespace platform::media
