// The structure of an AVI file as read from an untrusted source: its streams with their
// headers and formats, and an index of every data chunk. Only headers and the index are
// held in memory; chunk data is read on request.
#pragma once

#include "platform/media/byte_source.h"
#include "platform/vfw.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::media {

// Flags of index entries, as idx1 stores them.
constexpr DWORD AVIIF_LIST = 0x00000001;
constexpr DWORD AVIIF_KEYFRAME = 0x00000010;

// Bounds that keep a hostile header from asking for huge allocations.
constexpr std::size_t kMaxStreams = 64;
constexpr std::uint32_t kMaxFormatBytes = 1u << 20;

struct AviChunk {
    std::uint64_t dataOffset; // first data byte (after the 8-byte chunk header)
    std::uint32_t size;
    std::uint32_t flags;
};

struct AviStreamData {
    AVISTREAMINFOA info{};                  // dwLength already matches the chunks present
    std::vector<BYTE> format;               // strf: BITMAPINFOHEADER and palette, or WAVEFORMATEX
    std::vector<AviChunk> chunks;           // video: one per frame; audio: blocks of samples
    std::uint32_t sampleBytes = 0;          // audio: bytes per sample (block align)
    std::vector<std::uint64_t> bytesBefore; // audio: stream bytes before chunk i
};

class AviContainer {
public:
    // Reads the headers and the index (idx1, or a scan of the movi list when idx1 is
    // missing or does not fit the file). AVIERR_OK or the reason the file was refused.
    static HRESULT Parse(std::unique_ptr<ByteSource> source, std::shared_ptr<const AviContainer>& out);

    const std::vector<AviStreamData>& streams() const { return streams_; }
    // Reads `out.size()` bytes of the chunk from its start; AVIERR_FILEREAD when the
    // chunk does not lie inside the file.
    HRESULT read(const AviChunk& chunk, std::uint32_t skip, std::span<BYTE> out) const;

private:
    explicit AviContainer(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
    struct Walk;
    std::unique_ptr<ByteSource> source_;
    std::vector<AviStreamData> streams_;
};

} // namespace platform::media
