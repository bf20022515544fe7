// Small movies for the tests, written through the layer's own writer.
#pragma once

#include "platform/media/avi_writer.h"
#include "platform/tests/TestFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace media_test {

// A fresh folder of this test process (ctest runs each test in a process of its own),
// removed at exit.
inline const std::filesystem::path& TempDir() {
    static const testsupport::TestFolder folder("terrox-media-");
    return folder.path();
}
inline std::string TempPath(const std::string& name) { return (TempDir() / name).string(); }

inline std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A palette whose entry i is (i, 255 - i, i * 7 mod 256).
inline std::array<RGBQUAD, 256> TestPalette() {
    std::array<RGBQUAD, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0};
    return p;
}

// Frame f of a test movie as bottom-up DIB rows: flat areas (which RLE packs) with
// a noisy band (which it cannot), different in every frame.
inline std::vector<BYTE> TestFrame(int w, int h, int bits, int f) {
    const std::size_t stride = WIDTHBYTES(static_cast<DWORD>(w * bits));
    std::vector<BYTE> px(stride * static_cast<std::size_t>(h), 0);
    std::uint32_t seed = 12345u + static_cast<std::uint32_t>(f) * 977u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool noisy = y >= h / 3 && y < h / 2;
            const BYTE v = noisy ? static_cast<BYTE>(seed >> 16) : static_cast<BYTE>((x / 8 + y / 8 + f) * 13);
            BYTE* p = px.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * (bits / 8);
            for (int c = 0; c < bits / 8; ++c)
                p[c] = static_cast<BYTE>(v + c * 50);
        }
    return px;
}

// Writes a movie of `frames` test frames; returns its path.
inline std::string WriteTestMovie(const std::string& name, platform::AviVideoSettings v, int frames,
                                  const platform::AviAudioSettings* audio = nullptr,
                                  const std::vector<BYTE>* pcm = nullptr) {
    const std::string path = TempPath(name);
    platform::AviWriter w;
    if (!w.open(path, v, audio))
        return {};
    for (int f = 0; f < frames; ++f) {
        if (!w.addFrame(TestFrame(v.width, v.height, v.bitsPerPixel, f).data()))
            return {};
        if (pcm != nullptr) {
            // Interleave the sound in uneven pieces so reads cross chunk boundaries.
            const std::size_t block = static_cast<std::size_t>(audio->channels) * (audio->bitsPerSample / 8);
            const std::size_t piece = (pcm->size() / block / static_cast<std::size_t>(frames)) * block;
            const std::size_t from = piece * static_cast<std::size_t>(f);
            const std::size_t to = f + 1 == frames ? pcm->size() : from + piece;
            if (!w.addAudio({pcm->data() + from, to - from}))
                return {};
        }
    }
    return w.close() ? path : std::string();
}

} // namespace media_test
