#include "platform/media/jpeg_frames.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace platform::media {
namespace {

struct ErrorManager {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}
// Warnings (a corrupt but readable stream) are not shown; the frame still decodes. Data that
// ends before the frame does is an error rather than a frame finished from nothing.
void QuietMessage(j_common_ptr) {}
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(cinfo);
}

void InstallErrors(ErrorManager& err) {
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = ErrorExit;
    err.mgr.output_message = QuietMessage;
    err.mgr.emit_message = EmitMessage;
}

// Even a frame of one flat colour takes a bit per 8 x 8 block in each scan: a frame claiming
// far more pixels per byte than that is refused before it is decoded.
constexpr std::size_t kMaxPixelsPerByte = 1024;

} // namespace

struct JpegFrameDecoder::State {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    bool created = false;
};

JpegFrameDecoder::JpegFrameDecoder() : state_(std::make_unique<State>()) {
    InstallErrors(state_->err);
    state_->cinfo.err = &state_->err.mgr;
    if (setjmp(state_->err.jump) == 0) {
        jpeg_create_decompress(&state_->cinfo);
        state_->created = true;
    }
}

JpegFrameDecoder::~JpegFrameDecoder() {
    if (state_->created)
        jpeg_destroy_decompress(&state_->cinfo);
}

bool JpegFrameDecoder::decode(std::span<const BYTE> jpeg, int width, int height, BYTE* dst, std::size_t stride) {
    if (!state_->created || jpeg.empty() || width <= 0 || height <= 0 ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxPixelsPerByte * jpeg.size())
        return false;
    jpeg_decompress_struct& cinfo = state_->cinfo;
    // Nothing with a destructor lives in this frame: an error longjmps back here.
    if (setjmp(state_->err.jump) != 0) {
        jpeg_abort_decompress(&cinfo);
        return false;
    }
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (static_cast<int>(cinfo.image_width) != width || static_cast<int>(cinfo.image_height) != height) {
        jpeg_abort_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGR;
    cinfo.quantize_colors = FALSE;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[4];
        const int first = static_cast<int>(cinfo.output_scanline);
        int n = 0;
        for (; n < 4 && first + n < height; ++n)
            rows[n] = dst + static_cast<std::size_t>(height - 1 - (first + n)) * stride; // top row last in memory
        jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n));
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

namespace {

bool Compress(jpeg_compress_struct& cinfo, ErrorManager& err, const BYTE* bgr, int width, int height,
              std::size_t stride, int quality, unsigned char** out, unsigned long* outSize) {
    if (setjmp(err.jump) != 0)
        return false;
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int top = static_cast<int>(cinfo.next_scanline);
        JSAMPROW row = const_cast<BYTE*>(bgr + static_cast<std::size_t>(height - 1 - top) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

std::vector<BYTE> EncodeJpegFrame(const BYTE* bgr, int width, int height, std::size_t stride, int quality) {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    InstallErrors(err);
    cinfo.err = &err.mgr;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<BYTE> result;
    if (setjmp(err.jump) == 0) {
        jpeg_create_compress(&cinfo);
        if (Compress(cinfo, err, bgr, width, height, stride, quality, &buffer, &size))
            result.assign(buffer, buffer + size);
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return result;
}

} // namespace platform::media
