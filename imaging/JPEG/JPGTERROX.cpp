#include "imaging/JPEG/JPGTERROX.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/ImagingReports.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

constexpr const char* kSource = "JPEG/JPGTERROX";

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->back, 1);
}

// Warnings and traces of the library: a damaged stream still decodes, and the program has
// nothing to ask the user about it. Data that ends before the picture does is an error: the
// library would go on making the rest of the picture out of nothing, however large it claims to be.
void JpegEmitMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(info);
}

// Even a picture of one flat colour takes a bit per 8 x 8 block in each scan, so a stream
// claiming far more pixels than this per byte is not a picture the bytes can hold.
constexpr long long kMaxPixelsPerByte = 1024;
// What a stream of unknown length (a pipe) counts as.
constexpr long long kUnknownLength = -1;

// Where the decoded rows go: the DIB being filled and, at 8 bits, the dither state.
class DibOutput {
public:
    DibOutput(int depth, int width, int height) : depth_(depth), width_(width), height_(height) {}
    ~DibOutput() {
        if (lpbi_)
            GlobalUnlock(dib_);
        if (dib_)
            GlobalFree(dib_);
    }
    DibOutput(const DibOutput&) = delete;
    DibOutput& operator=(const DibOutput&) = delete;

    // The failure text, or null when the output is ready.
    const char* start() {
        if (depth_ == 8) {
            palette_ = AppPaletteEntries();
            table_ = palette_ ? LoadedPalTable() : nullptr;
            if (!table_)
                return "8-bit JPEG decoding needs the application palette and its lookup table";
        }
        dib_ = CreateDib(depth_, width_, height_);
        lpbi_ = dib_ ? static_cast<BITMAPINFOHEADER*>(GlobalLock(dib_)) : nullptr;
        if (!lpbi_)
            return "there is no memory for the decoded picture";
        bits_ = DibBits(lpbi_);
        stride_ = DibStride(width_, depth_);
        if (depth_ == 8) {
            lpbi_->biClrUsed = 256;
            RGBQUAD* colours = DibColours(lpbi_);
            for (int i = 0; i < 256; ++i)
                colours[i] = RGBQUAD{palette_[i].peBlue, palette_[i].peGreen, palette_[i].peRed, 0};
            // One error row per picture, as wide as the picture, so that every picture
            // decodes the same whatever came before it.
            error_.assign(static_cast<std::size_t>(width_) * 3, 0);
        }
        return nullptr;
    }

    // One row of RGB samples as the decoder delivers them.
    JSAMPLE* rowBuffer() {
        row_.resize(static_cast<std::size_t>(width_) * 3);
        return row_.data();
    }

    void putRow(const JSAMPLE* rgb) {
        if (rowsWritten_ >= height_)
            return;
        BYTE* row = bits_ + stride_ * static_cast<std::size_t>(height_ - 1 - rowsWritten_);
        if (depth_ == 24)
            putRow24(rgb, row);
        else
            putRow8(rgb, row);
        ++rowsWritten_;
    }

    // Hands the finished DIB to the caller.
    HDIB release() {
        GlobalUnlock(dib_);
        lpbi_ = nullptr;
        HDIB dib = dib_;
        dib_ = nullptr;
        return dib;
    }

private:
    void putRow24(const JSAMPLE* rgb, BYTE* row) const {
        for (int j = 0; j < width_; ++j) {
            row[3 * j] = rgb[3 * j + 2];
            row[3 * j + 1] = rgb[3 * j + 1];
            row[3 * j + 2] = rgb[3 * j];
        }
    }

    void putRow8(const JSAMPLE* rgb, BYTE* row) {
        int r = 0, g = 0, b = 0;
        signed char* e = error_.data();
        for (int j = 0; j < width_; ++j, e += 3) {
            r = std::clamp(r + rgb[3 * j] + e[0], 0, 255);
            g = std::clamp(g + rgb[3 * j + 1] + e[1], 0, 255);
            b = std::clamp(b + rgb[3 * j + 2] + e[2], 0, 255);
            const BYTE p = table_[PalTableIndex(r, g, b)];
            row[j] = p;
            // Half of the error goes on to the right, half down to the next row.
            r = (r - palette_[p].peRed) / 2;
            g = (g - palette_[p].peGreen) / 2;
            b = (b - palette_[p].peBlue) / 2;
            e[0] = static_cast<signed char>(r);
            e[1] = static_cast<signed char>(g);
            e[2] = static_cast<signed char>(b);
        }
    }

    int depth_, width_, height_;
    HDIB dib_ = nullptr;
    BITMAPINFOHEADER* lpbi_ = nullptr;
    BYTE* bits_ = nullptr;
    std::size_t stride_ = 0;
    int rowsWritten_ = 0;
    const PALETTEENTRY* palette_ = nullptr;
    const BYTE* table_ = nullptr;
    std::vector<signed char> error_;
    std::vector<JSAMPLE> row_;
};

// Normalises the requested depth; 0 when it is refused.
int TargetDepth(int depth) {
    if (depth == 15 || depth == 16 || depth > 24)
        depth = 24;
    if (depth != 8 && depth != 24) {
        ErrorReport(kSource, 588, "JPEG decompression requires 8 or 24-bit target (got %d)", depth);
        return 0;
    }
    return depth;
}

void ReportJpeg(const std::string& why) { imaging::ReportPictureProblem("JPEG picture not decoded: " + why + "."); }

// Runs the decoder over a source set up by `attach`.
template <typename Attach> HDIB Run(const int depth, const long long inputBytes, Attach attach) {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegEmitMessage;
    err.pub.trace_level = 0;
    // Everything that must be released when the library jumps back lives outside the
    // jump's reach: the output is a pointer set up only after the header was read.
    DibOutput* volatile output = nullptr;
    if (setjmp(err.back)) {
        delete output;
        jpeg_destroy_decompress(&info);
        ReportJpeg(err.message);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    attach(&info);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&info);
    const long long pixels = static_cast<long long>(info.output_width) * info.output_height;
    if (info.output_width == 0 || info.output_height == 0 || pixels > imaging::kMaxJpegPixels ||
        info.output_width > 32768 || info.output_height > 32768) {
        jpeg_destroy_decompress(&info);
        ReportJpeg("the picture is " + std::to_string(info.output_width) + " x " + std::to_string(info.output_height) +
                   " pixels, larger than can be shown");
        return nullptr;
    }
    if (inputBytes != kUnknownLength && pixels > kMaxPixelsPerByte * inputBytes) {
        jpeg_destroy_decompress(&info);
        ReportJpeg("the picture claims " + std::to_string(info.output_width) + " x " +
                   std::to_string(info.output_height) + " pixels from only " + std::to_string(inputBytes) + " bytes");
        return nullptr;
    }
    output = new DibOutput(depth, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (const char* why = output->start()) {
        delete output;
        jpeg_destroy_decompress(&info);
        ReportJpeg(why);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    JSAMPROW rows[1] = {output->rowBuffer()};
    while (info.output_scanline < info.output_height) {
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        output->putRow(rows[0]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    HDIB dib = output->release();
    delete output;
    return dib;
}

template <typename Attach> HDIB Decode(int requested, long long inputBytes, Attach attach) {
    const int depth = TargetDepth(requested);
    return depth ? Run(depth, inputBytes, attach) : nullptr;
}

// The bytes from the file's position to its end, which the position keeps.
long long BytesLeft(std::FILE* file) {
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return kUnknownLength;
    const long end = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return end < position ? kUnknownLength : end - position;
}

} // namespace

HDIB DecodeJpeg(std::FILE* file, int depth) {
    if (!file)
        return nullptr;
    return Decode(depth, BytesLeft(file), [file](jpeg_decompress_struct* info) { jpeg_stdio_src(info, file); });
}

HDIB DecodeJpegMemory(std::span<const BYTE> bytes, int depth) {
    if (bytes.empty()) {
        ReportJpeg("there is no data");
        return nullptr;
    }
    return Decode(depth, static_cast<long long>(bytes.size()), [bytes](jpeg_decompress_struct* info) {
        jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    });
}

HDIB ReadJpegFile(const char* path, int depth) {
    if (!path)
        return nullptr;
    std::FILE* f = platform::WinFopen(path, "rb");
    if (!f)
        return nullptr;
    HDIB dib = DecodeJpeg(f, depth);
    std::fclose(f);
    return dib;
}

HDIB ReadJpegFromFile(std::FILE* file, int depth) {
    if (!file)
        return nullptr;
    const long position = std::ftell(file);
    HDIB dib = DecodeJpeg(file, depth);
    std::fseek(file, position, SEEK_SET);
    return dib;
}
