// Writes AVI movies that the layer's reader decodes: one video stream with an 8-bit
// palette (uncompressed or RLE8) or 24 bits (uncompressed or JPEG frames), and an
// optional PCM sound track. Every frame is a key frame, so any frame can be fetched
// without its neighbours. The sample-data builder makes all its movies with it.
//
//   platform::AviWriter w;
//   platform::AviVideoSettings v;
//   v.width = v.height = 312; v.bitsPerPixel = 8; v.codec = platform::AviCodec::Rle8;
//   v.palette = appPalette;
//   if (!w.open("out/gcountry.avi", v)) fail(w.error());
//   for (...) w.addFrame(bottomUpRows);
//   if (!w.close()) fail(w.error());
#pragma once

#include "platform/types.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class AviCodec {
    Raw,  // BI_RGB, 8 or 24 bits
    Rle8, // BI_RLE8, 8 bits only: lossless and small for flat index pictures
    Jpeg, // one JPEG image per frame, 24 bits only: lossy, for large true-colour movies
};

struct AviVideoSettings {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8; // 8 (with `palette`) or 24
    AviCodec codec = AviCodec::Raw;
    int jpegQuality = 90; // 1-100
    DWORD rate = 15;      // frames per second = rate / scale
    DWORD scale = 1;
    std::array<RGBQUAD, 256> palette{};
    std::string name; // stream name, optional
};

struct AviAudioSettings {
    WORD channels = 1;
    DWORD samplesPerSec = 22050;
    WORD bitsPerSample = 16; // 8 (unsigned) or 16 (signed little-endian)
};

class AviWriter {
public:
    AviWriter() = default;
    // A writer dropped before a successful close() removes its partial file.
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates `path` (a host path) and writes the headers. False with error() set
    // when the settings are invalid or the file cannot be written.
    bool open(const std::string& path, const AviVideoSettings& video, const AviAudioSettings* audio = nullptr);
    // Appends a frame of `width` x `height` pixels: bottom-up rows (as in a DIB) of
    // bitsPerPixel, `stride` bytes apart; 0 means the DIB stride (rows padded to 4 bytes).
    bool addFrame(const BYTE* pixels, std::size_t stride = 0);
    // Appends PCM sound (whole sample frames) to the sound track.
    bool addAudio(std::span<const BYTE> pcm);
    // Writes the index and the final header; the movie is complete only after this.
    bool close();

    const std::string& error() const { return error_; }
    DWORD frameCount() const { return frames_; }

private:
    struct IndexEntry {
        FOURCC id;
        DWORD offset; // from the "movi" type field
        DWORD size;
    };
    bool fail(std::string message);
    bool writeChunk(FOURCC id, std::span<const BYTE> data);
    std::vector<BYTE> headers() const;

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    AviVideoSettings video_;
    bool hasAudio_ = false;
    AviAudioSettings audio_;
    std::uint64_t moviStart_ = 0; // file position of the "movi" type field
    std::uint64_t position_ = 0;
    DWORD frames_ = 0;
    std::uint64_t audioBytes_ = 0;
    DWORD largestChunk_ = 0;
    std::vector<IndexEntry> index_;
    std::vector<BYTE> scratch_;
};

} // namespace platform
