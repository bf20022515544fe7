// ICImageDecompress: RLE bitmaps to uncompressed packed DIBs in global memory.
#include "platform/kernel.h"
#include "platform/media/bytes.h"
#include "platform/media/rle.h"
#include "platform/vfw.h"

#include <cstring>

namespace {

// Expands an 8-bit or 4-bit RLE bitmap into one movable global block laid out as a packed DIB:
// header, colour table, then uncompressed rows. The input header is checked before the block's
// size is worked out from it, and the decoder then writes straight into the locked block. A
// failure returns null, and on success the caller owns the handle. The limit on each side bounds
// the sizes: 16384 x 16384 at 8 bits is 268,435,456 bytes of pixels.
constexpr LONG kMaxSide = 16384;

} // namespace

HANDLE ICImageDecompress(HIC, UINT, LPBITMAPINFO lpbiIn, LPVOID lpBits, LPBITMAPINFO lpbiOut) {
    if (lpbiIn == nullptr || lpBits == nullptr || lpbiOut != nullptr)
        return nullptr;
    const BITMAPINFOHEADER& in = lpbiIn->bmiHeader;
    const int bits = in.biBitCount;
    const bool rle8 = in.biCompression == BI_RLE8 && bits == 8;
    const bool rle4 = in.biCompression == BI_RLE4 && bits == 4;
    if (!rle8 && !rle4)
        return nullptr;
    // RLE bitmaps are bottom-up only, and their data size must be known to bound the reads.
    if (in.biSize < sizeof(BITMAPINFOHEADER) || in.biWidth <= 0 || in.biWidth > kMaxSide || in.biHeight <= 0 ||
        in.biHeight > kMaxSide || in.biSizeImage == 0)
        return nullptr;
    const DWORD maxColours = 1u << bits;
    if (in.biClrUsed > maxColours)
        return nullptr;
    const DWORD colours = in.biClrUsed == 0 ? maxColours : in.biClrUsed;

    // Rows are padded to four bytes: 9 pixels at 4 bits are 36 bits, so the stride is 8.
    const std::size_t stride = WIDTHBYTES(static_cast<DWORD>(in.biWidth) * static_cast<DWORD>(bits));
    const std::size_t image = stride * static_cast<std::size_t>(in.biHeight);
    const std::size_t table = 4 * static_cast<std::size_t>(colours);
    const std::size_t total = sizeof(BITMAPINFOHEADER) + table + image;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (mem == nullptr)
        return nullptr;
    auto* out = static_cast<BYTE*>(GlobalLock(mem));
    BITMAPINFOHEADER h = in;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(image);
    h.biClrUsed = colours;
    std::memcpy(out, &h, sizeof(h));
    // The source table starts biSize bytes in, which may be past a larger header, while the output
    // table follows a plain BITMAPINFOHEADER.
    std::memcpy(out + sizeof(h), reinterpret_cast<const BYTE*>(lpbiIn) + in.biSize, table);
    const std::span<const BYTE> src(static_cast<const BYTE*>(lpBits), in.biSizeImage);
    const bool ok = platform::media::DecodeRle(src, bits, in.biWidth, in.biHeight, out + sizeof(h) + table, stride);
    GlobalUnlock(mem);
    if (!ok) {
        GlobalFree(mem);
        return nullptr;
    }
    return mem;
}
