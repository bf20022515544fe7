// JPEG coding of 24-bit movie frames through libjpeg. Frames are bottom-up BGR rows,
// as in a 24-bit DIB.
#pragma once

#include "platform/types.h"

#include <memory>
#include <span>
#include <vector>

namespace platform::media {

// A decoder kept for the life of a frame decoder, so its set-up is paid once.
class JpegFrameDecoder {
public:
    JpegFrameDecoder();
    ~JpegFrameDecoder();
    JpegFrameDecoder(const JpegFrameDecoder&) = delete;
    JpegFrameDecoder& operator=(const JpegFrameDecoder&) = delete;

    // Decodes one JPEG image that must be exactly width x height; false on any error
    // in the data or a size that differs.
    bool decode(std::span<const BYTE> jpeg, int width, int height, BYTE* dst, std::size_t stride);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Encodes a frame at `quality` (1-100); empty when libjpeg fails.
std::vector<BYTE> EncodeJpegFrame(const BYTE* bgr, int width, int height, std::size_t stride, int quality);

} // namespace platform::media
