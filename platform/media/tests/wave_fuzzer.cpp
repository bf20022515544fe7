// libFuzzer target: any bytes as a WAV file, read and, when accepted, measured; the
// samples handed out must lie inside the data the file holds.
#include "platform/media/wave_file.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source = platform::media::MemorySource(std::vector<BYTE>(data, data + size));
    platform::media::WaveSound sound;
    if (platform::media::ReadWave(source.get(), sound) != platform::media::WaveError::None)
        return 0;
    if (!sound.samples || sound.samples->size() > size || sound.format.bytesPerSec() == 0)
        __builtin_trap();
    (void)sound.durationMs();
    return 0;
}
