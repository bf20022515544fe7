// Frame decoders: AVIStreamGetFrameOpen, AVIStreamGetFrame and AVIStreamGetFrameClose.
// Each decoder owns one output DIB that it hands out; compressed delta frames decode
// onto a separate reference image, so callers may draw into the output freely.
#include "platform/media/avi_objects.h"
#include "platform/media/bytes.h"
#include "platform/media/jpeg_frames.h"
#include "platform/media/rle.h"
#include "platform/vfw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using platform::media::AviChunk;
using platform::media::AviStreamData;

// Frames larger than this are refused before anything is allocated.
constexpr LONG kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;
// Compressed frames larger than this many times the raw frame are refused.
constexpr std::uint64_t kMaxCompressedRatio = 4;
// A delta-coded frame is rebuilt from the key frame before it; a stream whose key frames lie
// further apart than this is refused, so no fetch replays more frames than this.
constexpr std::size_t kMaxReplayedFrames = 512;

enum class Codec { Rgb8, Rgb24, Rle8, Jpeg };

struct ColourTable {
    std::vector<BYTE> indices; // 65,536 entries
    std::array<RGBQUAD, 256> palette{};
};
std::shared_ptr<const ColourTable>& AppColourTable() {
    static auto* table = new std::shared_ptr<const ColourTable>; // never destroyed: static objects call in at exit
    return *table;
}

std::unordered_set<const AviFrameDecoder*>& LiveDecoders() {
    static auto* decoders =
        new std::unordered_set<const AviFrameDecoder*>; // never destroyed: static objects call in at exit
    return *decoders;
}

// The most frames a fetch replays: from the nearest key frame at or before a frame (the
// first frame counts as one) to that frame.
std::size_t LongestReplay(const std::vector<AviChunk>& chunks) {
    std::size_t longest = 0;
    std::size_t key = 0;
    for (std::size_t f = 0; f < chunks.size(); ++f) {
        if (chunks[f].flags & platform::media::AVIIF_KEYFRAME)
            key = f;
        longest = std::max(longest, f - key + 1);
    }
    return longest;
}

// The decoded JPEG frames a decoder keeps, in bytes: a lap of 16 globe frames of 312 x 312
// and more.
constexpr std::size_t kKeptFrameBytes = 8u << 20;

std::size_t Stride(int width, int bits) { return WIDTHBYTES(static_cast<DWORD>(width) * static_cast<DWORD>(bits)); }

} // namespace

struct AviFrameDecoder {
    PAVISTREAM stream = nullptr;
    Codec codec = Codec::Rgb8;
    int width = 0, height = 0;
    bool topDown = false; // an uncompressed source with a negative height
    int nativeBits = 8, outBits = 8;
    std::size_t nativeStride = 0, outStride = 0;
    std::array<RGBQUAD, 256> palette{};
    std::array<std::uint32_t, 256> bgr{}; // palette entries as B, G, R bytes in memory order
    std::shared_ptr<const ColourTable> table;
    std::vector<BYTE> out; // header, colour table, bits
    std::size_t bitsOffset = 0;
    std::vector<BYTE> native; // the frame in the stream's own depth
    std::vector<BYTE> chunk;  // compressed bytes of one frame
    std::unique_ptr<platform::media::JpegFrameDecoder> jpeg;
    // JPEG frames decoded lately, newest first, as the output's pixels: the views of a
    // globe movie come back as it turns and zooms, and a copy costs a hundredth of a
    // decode. Kept to a byte budget.
    std::list<std::pair<LONG, std::vector<BYTE>>> kept;
    std::size_t keptBytes = 0;
    LONG outPos = -1;    // the frame now in `out`
    LONG nativePos = -1; // the frame now in `native` (delta-coded streams)
    bool forceDecode = false;
    HRESULT lastError = AVIERR_OK;

    const AviStreamData& data() const { return stream->data(); }
    BYTE* outPixels() { return out.data() + bitsOffset; }

    HRESULT readFrame(LONG n, std::span<BYTE> into);
    HRESULT decodeRle(LONG n);
    HRESULT decode(LONG n);
    void convertToOut();
    // Keeps a copy of the output's pixels as frame n.
    void keep(LONG n);
};

HRESULT AviFrameDecoder::readFrame(LONG n, std::span<BYTE> into) {
    return stream->avi->read(data().chunks[static_cast<std::size_t>(n)], 0, into);
}

// Brings `native` to frame n: from the nearest key frame at or before n, or on from
// the frame it holds when that lies between.
HRESULT AviFrameDecoder::decodeRle(LONG n) {
    const auto& chunks = data().chunks;
    LONG key = n;
    while (key > 0 && !(chunks[static_cast<std::size_t>(key)].flags & platform::media::AVIIF_KEYFRAME))
        --key;
    LONG from = key;
    if (nativePos >= key && nativePos <= n)
        from = nativePos + 1;
    if (from == key)
        std::memset(native.data(), 0, native.size());
    for (LONG f = from; f <= n; ++f) {
        const AviChunk& c = chunks[static_cast<std::size_t>(f)];
        nativePos = -1; // a failure below leaves no trusted reference
        if (c.size > kMaxCompressedRatio * native.size() + 1024)
            return AVIERR_BADSIZE;
        chunk.resize(c.size);
        if (const HRESULT hr = readFrame(f, chunk); hr != AVIERR_OK)
            return hr;
        if (c.size != 0 && !platform::media::DecodeRle(chunk, 8, width, height, native.data(), nativeStride))
            return AVIERR_BADFORMAT;
        nativePos = f;
    }
    return AVIERR_OK;
}

HRESULT AviFrameDecoder::decode(LONG n) {
    const std::size_t rawBytes = nativeStride * static_cast<std::size_t>(height);
    const bool direct = nativeBits == outBits; // decode straight into the output
    BYTE* target = direct ? outPixels() : native.data();
    switch (codec) {
    case Codec::Rgb8:
    case Codec::Rgb24: {
        if (data().chunks[static_cast<std::size_t>(n)].size < rawBytes)
            return AVIERR_BADSIZE;
        if (const HRESULT hr = readFrame(n, {target, rawBytes}); hr != AVIERR_OK)
            return hr;
        if (topDown) {
            std::vector<BYTE> tmp(nativeStride);
            for (int y = 0; y < height / 2; ++y) {
                BYTE* a = target + static_cast<std::size_t>(y) * nativeStride;
                BYTE* b = target + static_cast<std::size_t>(height - 1 - y) * nativeStride;
                std::memcpy(tmp.data(), a, nativeStride);
                std::memcpy(a, b, nativeStride);
                std::memcpy(b, tmp.data(), nativeStride);
            }
        }
        break;
    }
    case Codec::Rle8:
        if (nativePos != n)
            if (const HRESULT hr = decodeRle(n); hr != AVIERR_OK)
                return hr;
        if (direct)
            std::memcpy(target, native.data(), rawBytes);
        break;
    case Codec::Jpeg: {
        const std::size_t outBytes = outStride * static_cast<std::size_t>(height);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->first == n && it->second.size() == outBytes) {
                std::memcpy(outPixels(), it->second.data(), outBytes);
                kept.splice(kept.begin(), kept, it);
                return AVIERR_OK;
            }
        }
        const std::uint32_t size = data().chunks[static_cast<std::size_t>(n)].size;
        if (size > kMaxCompressedRatio * rawBytes + 65536)
            return AVIERR_BADSIZE;
        chunk.resize(size);
        if (const HRESULT hr = readFrame(n, chunk); hr != AVIERR_OK)
            return hr;
        if (!jpeg->decode(chunk, width, height, target, nativeStride))
            return AVIERR_BADFORMAT;
        if (!direct)
            convertToOut();
        keep(n);
        return AVIERR_OK;
    }
    }
    if (!direct)
        convertToOut();
    return AVIERR_OK;
}

void AviFrameDecoder::keep(LONG n) {
    const std::size_t outBytes = outStride * static_cast<std::size_t>(height);
    if (outBytes > kKeptFrameBytes)
        return;
    while (!kept.empty() && keptBytes + outBytes > kKeptFrameBytes) {
        keptBytes -= kept.back().second.size();
        kept.pop_back();
    }
    kept.emplace_front(n, std::vector<BYTE>(outPixels(), outPixels() + outBytes));
    keptBytes += outBytes;
}

// Converts `native` to the output depth: 8 to 24 through the stream palette, 24 to 8
// through the application's colour table.
void AviFrameDecoder::convertToOut() {
    BYTE* dst = outPixels();
    for (int y = 0; y < height; ++y) {
        const BYTE* s = native.data() + static_cast<std::size_t>(y) * nativeStride;
        BYTE* d = dst + static_cast<std::size_t>(y) * outStride;
        if (outBits == 24) {
            // Four-byte stores of three-byte pixels; the last pixel of a row is stored
            // alone so no store reaches past the row.
            int x = 0;
            for (; x + 1 < width; ++x, d += 3)
                std::memcpy(d, &bgr[s[x]], 4);
            if (x < width)
                std::memcpy(d, &bgr[s[x]], 3);
        } else {
            const BYTE* idx = table->indices.data();
            for (int x = 0; x < width; ++x, s += 3)
                d[x] = idx[((s[2] & 0xF8u) << 8) | ((s[1] & 0xFCu) << 3) | (s[0] >> 3)];
        }
    }
}

namespace {

// Reads the stream format into the decoder; AVIERR_OK when it can be decoded.
HRESULT SetUpFormat(AviFrameDecoder& d, LPBITMAPINFOHEADER wanted) {
    const AviStreamData& s = d.data();
    if (s.info.fccType != streamtypeVIDEO)
        return AVIERR_UNSUPPORTED;
    const std::span<const BYTE> f(s.format);
    const DWORD headerSize = platform::media::ReadU32(f, 0);
    const LONG w = platform::media::ReadI32(f, 4);
    const LONG h = platform::media::ReadI32(f, 8);
    const WORD bits = platform::media::ReadU16(f, 14);
    const DWORD compression = platform::media::ReadU32(f, 16);
    const DWORD clrUsed = platform::media::ReadU32(f, 32);
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > f.size())
        return AVIERR_BADFORMAT;
    if (w <= 0 || w > kMaxSide || h == 0 || h < -kMaxSide || h > kMaxSide)
        return AVIERR_BADSIZE;
    d.width = w;
    d.height = h < 0 ? -h : h;
    if (std::int64_t{d.width} * d.height > kMaxPixels)
        return AVIERR_BADSIZE;
    if (compression == BI_RGB && (bits == 8 || bits == 24)) {
        d.codec = bits == 8 ? Codec::Rgb8 : Codec::Rgb24;
        d.topDown = h < 0;
    } else if (compression == BI_RLE8 && bits == 8 && h > 0) {
        d.codec = Codec::Rle8;
        if (LongestReplay(s.chunks) > kMaxReplayedFrames)
            return AVIERR_UNSUPPORTED;
    } else if ((compression == BI_MJPG || compression == BI_JPEG) && h > 0) {
        d.codec = Codec::Jpeg;
    } else {
        return REGDB_E_CLASSNOTREG; // no decompressor for this format
    }
    d.nativeBits = d.codec == Codec::Rgb24 || d.codec == Codec::Jpeg ? 24 : 8;
    if (d.nativeBits == 8) {
        if (clrUsed > 256)
            return AVIERR_BADFORMAT;
        const std::size_t colours = std::min<std::size_t>(clrUsed == 0 ? 256 : clrUsed, (f.size() - headerSize) / 4);
        for (std::size_t i = 0; i < colours; ++i) {
            const std::size_t at = headerSize + 4 * i;
            d.palette[i] = RGBQUAD{f[at], f[at + 1], f[at + 2], 0};
        }
        for (std::size_t i = 0; i < 256; ++i) {
            const BYTE b[4] = {d.palette[i].rgbBlue, d.palette[i].rgbGreen, d.palette[i].rgbRed, 0};
            std::memcpy(&d.bgr[i], b, 4);
        }
    }

    d.outBits = d.nativeBits;
    if (wanted != nullptr) {
        if (wanted->biCompression != BI_RGB || (wanted->biBitCount != 8 && wanted->biBitCount != 24))
            return AVIERR_BADFORMAT;
        if ((wanted->biWidth != 0 && wanted->biWidth != d.width) ||
            (wanted->biHeight != 0 && wanted->biHeight != d.height))
            return AVIERR_BADSIZE;
        d.outBits = wanted->biBitCount;
    }
    if (d.nativeBits == 24 && d.outBits == 8) {
        d.table = AppColourTable();
        if (!d.table)
            return AVIERR_UNSUPPORTED;
    }
    return AVIERR_OK;
}

void BuildOutput(AviFrameDecoder& d) {
    d.nativeStride = Stride(d.width, d.nativeBits);
    d.outStride = Stride(d.width, d.outBits);
    const std::size_t colours = d.outBits == 8 ? 256 : 0;
    d.bitsOffset = sizeof(BITMAPINFOHEADER) + 4 * colours;
    const std::size_t image = d.outStride * static_cast<std::size_t>(d.height);
    d.out.assign(d.bitsOffset + image, 0);
    BYTE* p = d.out.data();
    using platform::media::WriteU16;
    using platform::media::WriteU32;
    WriteU32(p + 0, sizeof(BITMAPINFOHEADER));
    WriteU32(p + 4, static_cast<DWORD>(d.width));
    WriteU32(p + 8, static_cast<DWORD>(d.height));
    WriteU16(p + 12, 1);
    WriteU16(p + 14, static_cast<WORD>(d.outBits));
    WriteU32(p + 16, BI_RGB);
    WriteU32(p + 20, static_cast<DWORD>(image));
    WriteU32(p + 32, static_cast<DWORD>(colours));
    const auto& pal = d.nativeBits == 8 ? d.palette : d.table ? d.table->palette : d.palette;
    for (std::size_t i = 0; i < colours; ++i) {
        BYTE* q = p + sizeof(BITMAPINFOHEADER) + 4 * i;
        q[0] = pal[i].rgbBlue;
        q[1] = pal[i].rgbGreen;
        q[2] = pal[i].rgbRed;
        q[3] = 0;
    }
    if (d.codec == Codec::Rle8 || d.nativeBits != d.outBits)
        d.native.assign(d.nativeStride * static_cast<std::size_t>(d.height), 0);
    if (d.codec == Codec::Jpeg)
        d.jpeg = std::make_unique<platform::media::JpegFrameDecoder>();
}

} // namespace

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM pavi, LPBITMAPINFOHEADER lpbiWanted) {
    if (!platform::media::IsLiveStream(pavi))
        return nullptr;
    auto d = std::make_unique<AviFrameDecoder>();
    d->stream = pavi;
    if (SetUpFormat(*d, lpbiWanted) != AVIERR_OK)
        return nullptr;
    BuildOutput(*d);
    AVIStreamAddRef(pavi);
    LiveDecoders().insert(d.get());
    return d.release();
}

LPVOID AVIStreamGetFrame(PGETFRAME pg, LONG lPos) {
    if (pg == nullptr || LiveDecoders().count(pg) == 0)
        return nullptr;
    const LONG n = lPos - static_cast<LONG>(pg->data().info.dwStart & 0x7FFFFFFF);
    if (n < 0 || n >= static_cast<LONG>(pg->data().info.dwLength)) {
        pg->lastError = AVIERR_BADPARAM;
        return nullptr;
    }
    if (n == pg->outPos && !pg->forceDecode) {
        pg->lastError = AVIERR_OK;
        return pg->out.data();
    }
    pg->forceDecode = false;
    pg->outPos = -1;
    pg->lastError = pg->decode(n);
    if (pg->lastError != AVIERR_OK)
        return nullptr;
    pg->outPos = n;
    return pg->out.data();
}

HRESULT AVIStreamGetFrameClose(PGETFRAME pg) {
    if (pg == nullptr || LiveDecoders().erase(pg) == 0)
        return AVIERR_BADHANDLE;
    AVIStreamRelease(pg->stream);
    delete pg;
    return AVIERR_OK;
}

namespace platform {

void AVIStreamGetFrameForceDecode(PGETFRAME pg) {
    if (pg != nullptr && LiveDecoders().count(pg) != 0)
        pg->forceDecode = true;
}

HRESULT AVIStreamGetFrameLastError(PGETFRAME pg) {
    if (pg == nullptr || LiveDecoders().count(pg) == 0)
        return AVIERR_BADHANDLE;
    return pg->lastError;
}

void SetFrameColourTable(const BYTE* table65536, const RGBQUAD* palette256) {
    if (table65536 == nullptr || palette256 == nullptr) {
        ClearFrameColourTable();
        return;
    }
    auto t = std::make_shared<ColourTable>();
    t->indices.assign(table65536, table65536 + 65536);
    std::memcpy(t->palette.data(), palette256, sizeof(RGBQUAD) * 256);
    AppColourTable() = std::move(t);
}

void ClearFrameColourTable() { AppColourTable().reset(); }

} // namespace platform
