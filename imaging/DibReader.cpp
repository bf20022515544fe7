/*
 * Turns the bytes of one .bmp picture into a movable-memory DIB, reading strictly forward through
 * file header, info header, masks, colour table and pixels. ReadDib drives it all through a
 * DibSource, whose position and remaining byte count are the only state shared between the steps.
 * Fields are parsed into a Header and checked before they size any buffer, so the later arithmetic
 * relies on those limits. From there RLE data goes to the system's image decompressor, while other
 * pixels are copied or widened to 24 bits and, if needed, turned bottom row first.
 */
#include "imaging/DibReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace imaging {

namespace {

// The bytes from the file's position to its end; `limit` when the file cannot say (a pipe).
std::uint64_t BytesToEnd(std::FILE* file, long start, std::uint64_t limit) {
    // A negative start is how ftell reports failure, as on a stream that cannot seek; the caller's
    // limit is then the only bound.
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return limit;
    const long end = std::ftell(file);
    // The measuring seek moved the file to its end, so the position is put back for the first read
    // to begin at the picture.
    std::fseek(file, start, SEEK_SET);
    // With start 100 and end 1000 this gives 900; a position past the end gives 0 instead of a
    // wrapped unsigned difference.
    return end < start ? 0 : static_cast<std::uint64_t>(end - start);
}

} // namespace

// The limit's initialiser reads start_, which works only because the class declares start_ before
// limit_. The FILE stays the caller's: nothing here closes it.
FileDibSource::FileDibSource(std::FILE* file, std::uint64_t limit)
    : file_(file), start_(std::ftell(file)), limit_(std::min(limit, BytesToEnd(file, start_, limit))) {}

// The count is clamped to what is left under the limit, and pos_ advances by what fread delivered.
// The stream's own position is not checked against pos_, so nobody else may move the file between
// calls.
std::size_t FileDibSource::read(void* out, std::size_t n) {
    if (pos_ >= limit_)
        return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, limit_ - pos_));
    const std::size_t got = std::fread(out, 1, n, file_);
    pos_ += got;
    return got;
}

bool FileDibSource::seek(std::uint64_t offset) {
    // An offset equal to the limit is accepted and later reads return 0. The sign of start_ is
    // tested before the subtraction, which would overflow for a negative value, and the last test
    // keeps start_ + offset within a long.
    if (offset > limit_ || start_ < 0 || offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max() - start_))
        return false;
    if (std::fseek(file_, start_ + static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    // Updated only after fseek succeeds, so a failed seek leaves tell() and available() as they
    // were.
    pos_ = offset;
    return true;
}

std::size_t MemoryDibSource::read(void* out, std::size_t n) {
    if (pos_ >= bytes_.size())
        return 0;
    // Since pos_ is below the size here, the subtraction cannot wrap and the copy stays inside the
    // span.
    n = std::min<std::size_t>(n, bytes_.size() - static_cast<std::size_t>(pos_));
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

bool MemoryDibSource::seek(std::uint64_t offset) {
    if (offset > bytes_.size())
        return false;
    pos_ = offset;
    return true;
}

namespace {

std::uint16_t U16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more never lands in
// the sign bit of an int. The bytes 28 00 00 00 (hex) give 40.
std::uint32_t U32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint32_t kCoreHeader = 12;
// Size of ReadDib's raw header buffer; it must be at least the largest header size ReadDib
// accepts.
constexpr std::uint32_t kMaxHeader = 124;
// Upper bound for compressed data: far more than any RLE coding of the largest picture.
constexpr std::uint64_t kMaxCompressedBytes = std::uint64_t{256} * 1024 * 1024;

// Width and height are 64-bit so that negating the height and multiplying the sides cannot
// overflow. The defaults matter for the 12-byte header, which fills only width, height, planes and
// bits and so stays BI_RGB.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows top first
    int planes = 1;
    int bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::int32_t xppm = 0, yppm = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
    std::array<std::uint32_t, 3> masks{}; // red, green, blue for BI_BITFIELDS
    bool hasMasks = false;
};

DibReadResult Refuse(std::string why) { return DibReadResult{nullptr, DibReadStatus::Refused, std::move(why)}; }
DibReadResult Truncated(std::string why) { return DibReadResult{nullptr, DibReadStatus::Truncated, std::move(why)}; }

bool ReadExactly(DibSource& s, void* out, std::size_t n) { return s.read(out, n) == n; }

// The header's own checks; an empty text when it can be read.
std::string CheckHeader(const Header& h) {
    if (h.width <= 0 || h.width > kMaxDibSide)
        return "width " + std::to_string(h.width) + " is outside 1.." + std::to_string(kMaxDibSide);
    if (h.height == 0 || h.height > kMaxDibSide || h.height < -kMaxDibSide)
        return "height " + std::to_string(h.height) + " is outside 1.." + std::to_string(kMaxDibSide);
    // The sides are already bounded, so the product fits easily. 8192 x 8192 is exactly the limit
    // of 67108864 pixels and passes; 8192 x 8193 is refused.
    if (h.width * (h.height < 0 ? -h.height : h.height) > kMaxDibPixels)
        return "the picture has more than " + std::to_string(kMaxDibPixels) + " pixels";
    if (h.planes != 1)
        return "it has " + std::to_string(h.planes) + " planes";
    switch (h.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return "depth " + std::to_string(h.bits) + " is not a picture depth";
    }
    switch (h.compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        if (h.bits != 8)
            return "RLE8 data needs 8 bits per pixel";
        break;
    case BI_RLE4:
        if (h.bits != 4)
            return "RLE4 data needs 4 bits per pixel";
        break;
    case BI_BITFIELDS:
        if (h.bits != 16 && h.bits != 32)
            return "bit-field pixels need 16 or 32 bits";
        break;
    default:
        return "compression " + std::to_string(h.compression) + " cannot be read";
    }
    if (h.compression != BI_RGB && h.compression != BI_BITFIELDS && h.height < 0)
        return "compressed pictures cannot be stored top row first";
    // At 4 bits the limit is 1 << 4 = 16, so a count of 17 is refused. This also bounds the table
    // ReadDib allocates.
    if (h.bits <= 8 && h.clrUsed > (1u << h.bits))
        return "colour count " + std::to_string(h.clrUsed) + " is more than a " + std::to_string(h.bits) +
               "-bit picture can use";
    if (h.bits > 8 && h.clrUsed > 256)
        return "colour count " + std::to_string(h.clrUsed) + " is too large";
    return {};
}

// Needs `size` readable bytes at b and a size already accepted by ReadDib; the values themselves
// are judged afterwards by CheckHeader.
bool ParseHeader(const BYTE* b, std::uint32_t size, Header& h) {
    h.size = size;
    if (size == kCoreHeader) {
        // The short header stores 16-bit unsigned sides, so its height can never be negative and
        // its rows are taken as bottom first.
        h.width = U16(b + 4);
        h.height = U16(b + 6);
        h.planes = U16(b + 8);
        h.bits = U16(b + 10);
        return true;
    }
    h.width = static_cast<std::int32_t>(U32(b + 4));
    // The signed cast brings out top-first pictures: 0xFFFFFFF6 becomes -10, ten rows stored from
    // the top.
    h.height = static_cast<std::int32_t>(U32(b + 8));
    h.planes = U16(b + 12);
    h.bits = U16(b + 14);
    h.compression = U32(b + 16);
    h.sizeImage = U32(b + 20);
    h.xppm = static_cast<std::int32_t>(U32(b + 24));
    h.yppm = static_cast<std::int32_t>(U32(b + 28));
    h.clrUsed = U32(b + 32);
    h.clrImportant = U32(b + 36);
    // Longer headers carry the masks inside themselves at offset 40. For a 40-byte header ReadDib
    // reads them from the bytes that follow it.
    if (size >= 52) {
        h.masks = {U32(b + 40), U32(b + 44), U32(b + 48)};
        h.hasMasks = true;
    }
    return true;
}

// A 16- or 32-bit pixel's channel through its mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        // A zero mask keeps shift at 0: countr_zero would return 32, and shifting a 32-bit value
        // by 32 is undefined. For 0x03E0 the shift is 5 and the width 5.
        if (m) {
            shift = std::countr_zero(m);
            bits = std::min(8, std::popcount(m >> shift));
        }
    }
    BYTE get(std::uint32_t v) const {
        if (!mask)
            return 0;
        std::uint32_t c = (v & mask) >> shift;
        const int width = std::popcount(mask >> shift);
        // Wide channels drop their low bits. Narrow ones refill the empty low bits from their own
        // high bits, so a full 5-bit channel reaches full brightness: 31 gives 248 | 7 = 255, and
        // 16 gives 128 | 4 = 132.
        if (width > 8)
            c >>= width - 8;
        else if (width < 8)
            c = (c << (8 - width)) | (c >> std::max(0, 2 * width - 8));
        return static_cast<BYTE>(c);
    }
};

// Rows of 16- or 32-bit pixels to 24 bits, keeping the row order.
void DeepRowsTo24(const BYTE* src, BYTE* dst, const Header& h, std::int64_t rows) {
    std::array<std::uint32_t, 3> masks = h.masks;
    // Plain BI_RGB pixels have a fixed layout, 5-5-5 or 8-8-8, so masks that a longer header
    // happened to carry are ignored.
    if (h.compression == BI_RGB)
        masks = h.bits == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                             : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    const Channel r(masks[0]), g(masks[1]), b(masks[2]);
    const std::size_t srcStride = DibStride(h.width, h.bits), dstStride = DibStride(h.width, 24);
    for (std::int64_t y = 0; y < rows; ++y) {
        const BYTE* s = src + srcStride * static_cast<std::size_t>(y);
        BYTE* d = dst + dstStride * static_cast<std::size_t>(y);
        for (std::int64_t x = 0; x < h.width; ++x) {
            const std::uint32_t v = h.bits == 16 ? U16(s + 2 * x) : U32(s + 4 * x);
            // A 24-bit DIB stores blue first, then green and red.
            d[3 * x] = b.get(v);
            d[3 * x + 1] = g.get(v);
            d[3 * x + 2] = r.get(v);
        }
    }
}

// Lays out header, colours and pixel space in one block. header.biSizeImage must already hold the
// final pixel size, as it sets the allocation. The pixels start zeroed, and the handle passes to
// the caller; null means the allocation failed.
HDIB AllocDib(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& colours) {
    const std::size_t bytes = kDibHeaderSize + 4 * colours.size() + header.biSizeImage;
    HDIB h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h)
        return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    std::memcpy(p, &header, sizeof header);
    if (!colours.empty())
        std::memcpy(p + kDibHeaderSize, colours.data(), 4 * colours.size());
    GlobalUnlock(h);
    return h;
}

// Decompresses RLE data through the image decompressor into a new DIB.
HDIB DecompressRle(const BITMAPINFOHEADER& header, const std::vector<RGBQUAD>& colours, std::vector<BYTE>& data) {
    // The decompressor takes a BITMAPINFO, so the colours must follow the header directly in one
    // buffer.
    std::vector<BYTE> info(kDibHeaderSize + 4 * colours.size());
    std::memcpy(info.data(), &header, sizeof header);
    if (!colours.empty())
        std::memcpy(info.data() + kDibHeaderSize, colours.data(), 4 * colours.size());
    // With no output format given, the decompressor picks one itself. It allocates the returned
    // DIB, which the caller then owns; null means it could not decode.
    return static_cast<HDIB>(
        ICImageDecompress(nullptr, 0, reinterpret_cast<BITMAPINFO*>(info.data()), data.data(), nullptr));
}

} // namespace

// On Ok the caller owns the returned global memory handle; with any other status the handle is
// null and the reason is filled in.
DibReadResult ReadDib(DibSource& s) {
    BYTE fileHeader[14];
    if (!ReadExactly(s, fileHeader, sizeof fileHeader))
        return Truncated("the file header is cut short");
    // Zero means no offset is known, and the pixels are then taken to follow the colour table
    // directly.
    std::uint64_t offBits = 0;
    if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        offBits = U32(fileHeader + 10);
    } else {
        // No file header: the picture starts with its info header.
        if (!s.seek(0))
            return Truncated("the data cannot be read again from its start");
    }
    BYTE raw[kMaxHeader] = {};
    // The first four bytes give the header's length, which decides how much more to read.
    if (!ReadExactly(s, raw, 4))
        return Truncated("the picture header is cut short");
    const std::uint32_t size = U32(raw);
    // Besides choosing known layouts, this list keeps the next read inside the raw buffer and
    // `size - 4` from wrapping.
    if (size != kCoreHeader && size != 40 && size != 52 && size != 56 && size != 64 && size != 108 && size != 124)
        return Refuse("header size " + std::to_string(size) + " is not a picture header");
    if (!ReadExactly(s, raw + 4, size - 4))
        return Truncated("the picture header is cut short");
    Header h;
    ParseHeader(raw, size, h);
    // Must come before the colour count and stride calculations, which rely on a valid depth and
    // bounded sides.
    if (std::string why = CheckHeader(h); !why.empty())
        return Refuse(why);

    const bool core = size == kCoreHeader;
    // These 12 bytes lie between the header and the colour table, so they must be consumed before
    // the table is read.
    if (size == 40 && h.compression == BI_BITFIELDS) {
        BYTE masks[12];
        if (!ReadExactly(s, masks, sizeof masks))
            return Truncated("the colour masks are cut short");
        h.masks = {U32(masks), U32(masks + 4), U32(masks + 8)};
        h.hasMasks = true;
    }
    // A zero count at 8 bits or less means the full palette: 256 entries at 8 bits, 16 at 4 bits.
    const std::uint32_t colourCount = h.bits <= 8 ? (h.clrUsed ? h.clrUsed : 1u << h.bits) : h.clrUsed;
    // A core header has no colour counts: all its colours are used and important.
    if (core)
        h.clrImportant = colourCount;
    // Entries after a core header are blue, green, red without the fourth, reserved byte.
    const std::size_t entryBytes = core ? 3 : 4;
    if (colourCount * entryBytes > s.available())
        return Truncated("the colour table is cut short");
    std::vector<BYTE> table(colourCount * entryBytes);
    if (!table.empty() && !ReadExactly(s, table.data(), table.size()))
        return Truncated("the colour table is cut short");
    std::vector<RGBQUAD> colours;
    // For deeper pictures the table was read only to move past it; its entries are dropped.
    if (h.bits <= 8) {
        colours.resize(colourCount);
        for (std::uint32_t i = 0; i < colourCount; ++i)
            colours[i] = RGBQUAD{table[i * entryBytes], table[i * entryBytes + 1], table[i * entryBytes + 2], 0};
    }
    if (offBits != 0) {
        // tell() now stands just after the colour table, so a smaller offset would read headers as
        // pixels. A larger one is fine and skips the gap.
        if (offBits < s.tell())
            return Refuse("the pixel offset " + std::to_string(offBits) + " points into the headers");
        if (!s.seek(offBits))
            return Truncated("the pixel offset lies beyond the end of the data");
    }

    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    const std::uint64_t storedBytes = DibStride(h.width, h.bits) * static_cast<std::uint64_t>(rows);
    BITMAPINFOHEADER out{};
    out.biSize = kDibHeaderSize;
    out.biWidth = static_cast<LONG>(h.width);
    out.biHeight = static_cast<LONG>(rows);
    out.biPlanes = 1;
    out.biCompression = BI_RGB;
    out.biXPelsPerMeter = h.xppm;
    out.biYPelsPerMeter = h.yppm;

    if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
        // The stored size is the only measure of RLE data, since it cannot be worked out from the
        // sides, so zero is refused.
        if (h.sizeImage == 0 || h.sizeImage > kMaxCompressedBytes)
            return Refuse("compressed size " + std::to_string(h.sizeImage) + " is not usable");
        if (h.sizeImage > s.available())
            return Truncated("the compressed pixels are cut short");
        std::vector<BYTE> data(h.sizeImage);
        if (!ReadExactly(s, data.data(), data.size()))
            return Truncated("the compressed pixels are cut short");
        out.biBitCount = static_cast<WORD>(h.bits);
        out.biCompression = h.compression;
        out.biSizeImage = h.sizeImage;
        out.biClrUsed = colourCount;
        out.biClrImportant = std::min(h.clrImportant, colourCount);
        HDIB dib = DecompressRle(out, colours, data);
        if (!dib)
            return Refuse("the compressed pixels do not decode");
        return DibReadResult{dib, DibReadStatus::Ok, {}};
    }

    // Checked before the buffer is made, so a short file claiming a huge picture costs no large
    // allocation.
    if (storedBytes > s.available())
        return Truncated("the pixels are cut short");
    std::vector<BYTE> bits(static_cast<std::size_t>(storedBytes));
    if (!ReadExactly(s, bits.data(), bits.size()))
        return Truncated("the pixels are cut short");
    const bool deep = h.bits == 16 || h.bits == 32;
    out.biBitCount = static_cast<WORD>(deep ? 24 : h.bits);
    out.biClrUsed = h.bits <= 8 ? colourCount : 0;
    out.biClrImportant = h.bits <= 8 ? std::min(h.clrImportant, colourCount) : 0;
    // Worked out for the output depth, not the stored one: 100 x 10 pixels at 16 bits take 2000
    // bytes in the file but 3000 here.
    out.biSizeImage = static_cast<DWORD>(DibStride(h.width, out.biBitCount) * static_cast<std::size_t>(rows));
    HDIB dib = AllocDib(out, colours);
    if (!dib)
        return Refuse("there is no memory for a picture of " + std::to_string(out.biSizeImage) + " bytes");
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    BYTE* dst = DibBits(p);
    if (deep)
        DeepRowsTo24(bits.data(), dst, h, rows);
    else
        std::memcpy(dst, bits.data(), bits.size());
    if (h.height < 0) {
        // Rows stored top first: turn them into the usual bottom-first order.
        const std::size_t stride = DibStride(h.width, out.biBitCount);
        // Stops at the middle: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays. Going
        // on would undo the swaps.
        for (std::int64_t y = 0; y < rows / 2; ++y)
            std::swap_ranges(dst + stride * y, dst + stride * (y + 1), dst + stride * (rows - 1 - y));
    }
    GlobalUnlock(dib);
    return DibReadResult{dib, DibReadStatus::Ok, {}};
}

} // namespace imaging
