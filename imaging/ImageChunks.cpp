// Pictures from "WBMP" and "JPEG" chunks of chunk files.
#include "imaging/ImageChunks.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DIB.h"
#include "imaging/ImagingHost.h"
#include "imaging/JPEG/JPGTERROX.h"

#include <cstring>
#include <vector>

namespace {

// Payloads larger than this are not pictures the program could show.
constexpr std::uint32_t kMaxImagePayload = 256u * 1024 * 1024;

enum class ImageKind { None, Jpeg, Bmp };

// Only four bytes are compared, and the zeroed buffer gives None if no type is written into it.
ImageKind KindOf(Chunk* chunk) {
    char type[5] = {};
    ChunkGetType(chunk, type);
    if (std::memcmp(type, "JPEG", 4) == 0)
        return ImageKind::Jpeg;
    if (std::memcmp(type, "WBMP", 4) == 0)
        return ImageKind::Bmp;
    return ImageKind::None;
}

// The chunk's payload, read from its file (which is left positioned at the payload) or
// taken from the chunk's own data. Empty when there is none or it cannot be read.
std::vector<BYTE> PayloadOf(Chunk* chunk) {
    std::vector<BYTE> bytes;
    ChunkFileInfo info{};
    // The file comes first. A zero or oversized length falls through to the chunk's own data,
    // whereas a failed seek gives up with an empty result.
    if (ChunkGetFileInfo(chunk, &info) && info.file && info.payloadLength > 0 &&
        info.payloadLength <= kMaxImagePayload) {
        if (std::fseek(info.file, static_cast<long>(info.payloadOffset), SEEK_SET) != 0)
            return bytes;
        bytes.resize(info.payloadLength);
        // Cut to what was really read, so a file that ends early yields a shorter payload for the
        // decoder to judge.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), info.file));
        std::fseek(info.file, static_cast<long>(info.payloadOffset), SEEK_SET);
        return bytes;
    }
    const void* data = nullptr;
    std::uint32_t length = 0;
    if (ChunkGetDataPointer(chunk, &data, &length) && data && length > 0 && length <= kMaxImagePayload) {
        const auto* p = static_cast<const BYTE*>(data);
        bytes.assign(p, p + length);
    }
    return bytes;
}

void ReportCorrupt(const char* text) { ErrorShow(3005, ErrorSeverityError, "", text); }

} // namespace

// The chunk stays held from reading its type until decoding ends, and every return after a
// successful hold must release it once. The caller frees the DIB with GlobalFree.
HDIB DibFromChunk(ChunkManager* manager, Chunk* chunk) {
    if (!chunk)
        return nullptr;
    if (!ChunkMgrHoldChunk(manager, chunk)) {
        ErrorShowPending();
        return nullptr;
    }
    const ImageKind kind = KindOf(chunk);
    if (kind == ImageKind::None) {
        ErrorReport("DIB", 1123, "DibFromChunk passed a non-image chunk");
        ChunkMgrReleaseChunk(manager, chunk);
        return nullptr;
    }
    const std::vector<BYTE> payload = PayloadOf(chunk);
    HDIB dib = nullptr;
    if (kind == ImageKind::Jpeg) {
        // An empty payload skips the decoder, which would report it as well, and goes straight to
        // the report below. JPEG data is decoded for the screen's depth, while DibFromMemory is
        // given no depth.
        if (!payload.empty())
            dib = DecodeJpegMemory(payload, imaging::ScreenBitsPerPixel());
        if (!dib)
            ReportCorrupt("JPEG corrupt - ignoring");
    } else {
        if (!payload.empty())
            dib = DibFromMemory(payload);
        if (!dib)
            ReportCorrupt("BMP corrupt - ignoring");
    }
    ChunkMgrReleaseChunk(manager, chunk);
    return dib;
}

HBITMAP BitmapFromChunk(ChunkManager* manager, Chunk* chunk, HPALETTE palette, UINT usage, int skipRows) {
    HDIB dib = DibFromChunk(manager, chunk);
    if (!dib)
        return nullptr;
    HBITMAP bitmap = nullptr;
    {
        // The inner block ends the lock's life, and so unlocks the DIB, before GlobalFree below.
        DibLock lock(dib);
        if (!lock) {
            Error(3005, 0, "dib : BitmapFromChunk() - cannot lock background in memory.");
        } else {
            bitmap = BitmapFromLockedDib(lock.get(), palette, usage, skipRows);
            if (!bitmap)
                Error(3005, 0, "pininfo : LoadUpImageFile() - cannot create bmp from DIB");
        }
    }
    // The DIB is only an intermediate step and is freed whether or not a bitmap was made.
    GlobalFree(dib);
    return bitmap;
}
