/*
 * Turns the nested chunks of an AVI file into a list of streams, each with the places of its data
 * chunks. Parse first notes where the header list, the movi list and the index lie, then reads the
 * stream headers, then collects the chunks, and last settles the stream lengths. That order
 * matters: a chunk is filed by stream number, so the streams must exist first, and the lengths are
 * checked against the chunks found. Positions are 64-bit file offsets, and sample data stays in
 * the source until read asks for it.
 */
#include "platform/media/avi_container.h"

#include "platform/media/bytes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform::media {
namespace {

// The first character sits in the lowest byte, which is why StreamNumber takes the tens digit from
// there.
constexpr FOURCC kRiff = MAKEFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kList = MAKEFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC kAvi = MAKEFOURCC('A', 'V', 'I', ' ');
constexpr FOURCC kHdrl = MAKEFOURCC('h', 'd', 'r', 'l');
constexpr FOURCC kStrl = MAKEFOURCC('s', 't', 'r', 'l');
constexpr FOURCC kStrh = MAKEFOURCC('s', 't', 'r', 'h');
constexpr FOURCC kStrf = MAKEFOURCC('s', 't', 'r', 'f');
constexpr FOURCC kStrn = MAKEFOURCC('s', 't', 'r', 'n');
constexpr FOURCC kMovi = MAKEFOURCC('m', 'o', 'v', 'i');
constexpr FOURCC kRec = MAKEFOURCC('r', 'e', 'c', ' ');
constexpr FOURCC kIdx1 = MAKEFOURCC('i', 'd', 'x', '1');
constexpr std::uint32_t kStrhMinBytes = 48; // older writers leave out rcFrame
// An entry holds four 32-bit fields: chunk id at 0, flags at 4, offset at 8 and size at 12.
constexpr std::size_t kIdx1EntryBytes = 16;

// size is the value the file states, while dataEnd - dataStart is what fits the enclosing range.
// The two differ when a chunk is cut short.
struct ChunkHeader {
    FOURCC id;
    std::uint32_t size;
    std::uint64_t dataStart;
    std::uint64_t dataEnd; // clamped to the enclosing range
    std::uint64_t next;    // the following chunk, past the pad byte
};

// The stream number of a data chunk id such as "01wb", or -1.
int StreamNumber(FOURCC id) {
    // The id's first two characters are decimal digits, so "12wb" gives 1 * 10 + 2 = 12.
    const int a = static_cast<int>(id & 0xFF) - '0';
    const int b = static_cast<int>((id >> 8) & 0xFF) - '0';
    if (a < 0 || a > 9 || b < 0 || b > 9)
        return -1;
    return a * 10 + b;
}
// Palette-change chunks ("xxpc") are not frames.
bool IsPaletteChange(FOURCC id) { return ((id >> 16) & 0xFFFF) == ('p' | ('c' << 8)); }

} // namespace

// Reads chunks at given positions without keeping any state of its own, so Parse can use one Walk
// for nested loops over different ranges.
struct AviContainer::Walk {
    const ByteSource& src;

    std::optional<ChunkHeader> header(std::uint64_t pos, std::uint64_t end) const {
        std::array<BYTE, 8> h{};
        // pos is compared with end first, because the unsigned subtraction would wrap for a
        // position past the end. Loops rely on this to stop, since next is not clamped.
        if (pos > end || end - pos < 8 || !src.readAt(pos, h))
            return std::nullopt;
        ChunkHeader c{};
        c.id = ReadU32(h, 0);
        c.size = ReadU32(h, 4);
        c.dataStart = pos + 8;
        c.dataEnd = std::min<std::uint64_t>(c.dataStart + c.size, end);
        // Chunks start on even offsets: a size of 5 is followed by one pad byte, so the next
        // header is 6 bytes after dataStart.
        c.next = c.dataStart + c.size + (c.size & 1u);
        return c;
    }
    std::optional<FOURCC> listType(const ChunkHeader& c) const {
        std::array<BYTE, 4> t{};
        // header guarantees dataStart <= dataEnd, so the difference cannot wrap. An empty result
        // equals no FOURCC, which lets callers compare it directly.
        if (c.dataEnd - c.dataStart < 4 || !src.readAt(c.dataStart, t))
            return std::nullopt;
        return ReadU32(t, 0);
    }
    bool bytes(const ChunkHeader& c, std::vector<BYTE>& out, std::uint32_t limit) const {
        const std::uint64_t n = c.dataEnd - c.dataStart;
        // Tested before the resize, so the size a file states cannot make the buffer grow past
        // limit.
        if (n > limit)
            return false;
        out.resize(static_cast<std::size_t>(n));
        return src.readAt(c.dataStart, out);
    }
};

namespace {

// Fills the stream information from a strh payload.
void ReadStreamHeader(std::span<const BYTE> h, AVISTREAMINFOA& si) {
    si.fccType = ReadU32(h, 0);
    si.fccHandler = ReadU32(h, 4);
    si.dwFlags = ReadU32(h, 8);
    si.wPriority = ReadU16(h, 12);
    si.wLanguage = ReadU16(h, 14);
    si.dwInitialFrames = ReadU32(h, 16);
    si.dwScale = ReadU32(h, 20);
    si.dwRate = ReadU32(h, 24);
    si.dwStart = ReadU32(h, 28);
    si.dwLength = ReadU32(h, 32);
    si.dwSuggestedBufferSize = ReadU32(h, 36);
    si.dwQuality = ReadU32(h, 40);
    si.dwSampleSize = ReadU32(h, 44);
    // The frame rectangle is four signed 16-bit values at 48 to 55. A shorter header leaves it
    // empty, and FinishStream then fills it for video.
    if (h.size() >= 56) {
        si.rcFrame.left = static_cast<SHORT>(ReadU16(h, 48));
        si.rcFrame.top = static_cast<SHORT>(ReadU16(h, 50));
        si.rcFrame.right = static_cast<SHORT>(ReadU16(h, 52));
        si.rcFrame.bottom = static_cast<SHORT>(ReadU16(h, 54));
    }
}

// Checks a stream's format and derives what the header leaves out.
bool FinishStream(AviStreamData& s) {
    if (s.info.fccType == streamtypeVIDEO) {
        if (s.format.size() < sizeof(BITMAPINFOHEADER))
            return false;
        // A top-down format has a negative height; INT32_MIN has no positive form.
        const LONG w = std::max(ReadI32(s.format, 4), 0);
        // A height of -240 becomes 240, and INT32_MIN is held at 2147483647. Taking the absolute
        // value in 64 bits avoids overflow.
        const LONG h = static_cast<LONG>(std::min<std::int64_t>(std::llabs(ReadI32(s.format, 8)), INT32_MAX));
        if (s.info.rcFrame.right <= s.info.rcFrame.left || s.info.rcFrame.bottom <= s.info.rcFrame.top)
            s.info.rcFrame = RECT{0, 0, w, h};
    } else if (s.info.fccType == streamtypeAUDIO) {
        // 16 bytes cover the fixed fields that all wave formats share, including the block align
        // at offset 12.
        if (s.format.size() < 16)
            return false;
        const std::uint32_t blockAlign = ReadU16(s.format, 12);
        s.sampleBytes = s.info.dwSampleSize != 0 ? s.info.dwSampleSize : blockAlign;
        // Parse and AVIStreamRead divide by this value, so an audio stream may not keep a zero
        // here.
        if (s.sampleBytes == 0)
            return false;
    }
    if (s.info.dwScale == 0)
        s.info.dwScale = 1;
    return true;
}

} // namespace

// out is emptied at the start and set only at the very end, so on an error the caller never gets a
// half-built container.
HRESULT AviContainer::Parse(std::unique_ptr<ByteSource> source, std::shared_ptr<const AviContainer>& out) {
    out.reset();
    if (!source)
        return AVIERR_FILEOPEN;
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<AviContainer> avi(new AviContainer(std::move(source)));
    const Walk walk{*avi->source_};
    const std::uint64_t fileSize = avi->source_->size();

    const auto riff = walk.header(0, fileSize);
    if (!riff || riff->id != kRiff || walk.listType(*riff) != kAvi)
        return AVIERR_BADFORMAT;
    const std::uint64_t riffEnd = riff->dataEnd;

    std::optional<ChunkHeader> hdrl, movi, idx1;
    // The 4 added bytes step over the list type, which comes before the first inner chunk. Only
    // positions are noted here and the first of each kind wins, so the order of the chunks in the
    // file does not matter.
    for (auto c = walk.header(riff->dataStart + 4, riffEnd); c; c = walk.header(c->next, riffEnd)) {
        if (c->id == kList) {
            const auto type = walk.listType(*c);
            if (type == kHdrl && !hdrl)
                hdrl = c;
            if (type == kMovi && !movi)
                movi = c;
        } else if (c->id == kIdx1 && !idx1) {
            idx1 = c;
        }
    }
    // A missing idx1 is no error, as the movi list can be scanned instead.
    if (!hdrl || !movi)
        return AVIERR_BADFORMAT;

    // Stream headers.
    for (auto c = walk.header(hdrl->dataStart + 4, hdrl->dataEnd); c; c = walk.header(c->next, hdrl->dataEnd)) {
        if (c->id != kList || walk.listType(*c) != kStrl)
            continue;
        if (avi->streams_.size() >= kMaxStreams)
            return AVIERR_BADFORMAT;
        AviStreamData s;
        bool haveHeader = false, haveFormat = false;
        std::vector<BYTE> payload;
        for (auto e = walk.header(c->dataStart + 4, c->dataEnd); e; e = walk.header(e->next, c->dataEnd)) {
            if (e->id == kStrh && !haveHeader) {
                if (!walk.bytes(*e, payload, 4096) || payload.size() < kStrhMinBytes)
                    return AVIERR_BADFORMAT;
                ReadStreamHeader(payload, s.info);
                haveHeader = true;
            } else if (e->id == kStrf && !haveFormat) {
                if (!walk.bytes(*e, s.format, kMaxFormatBytes))
                    return AVIERR_BADFORMAT;
                haveFormat = true;
            } else if (e->id == kStrn && walk.bytes(*e, payload, 4096)) {
                // One byte is left out of the copy so that the name keeps its closing zero; info
                // starts zeroed.
                const std::size_t n = std::min(payload.size(), sizeof(s.info.szName) - 1);
                if (n > 0)
                    std::memcpy(s.info.szName, payload.data(), n);
            }
        }
        // A bad stream cannot simply be skipped: chunk ids number the streams by their place in
        // the header, so the later ones would get the wrong data.
        if (!haveHeader || !haveFormat || !FinishStream(s))
            return AVIERR_BADFORMAT;
        avi->streams_.push_back(std::move(s));
    }
    if (avi->streams_.empty())
        return AVIERR_NODATA;

    // Files one chunk under the stream its id names. Ids without a number, with a number beyond
    // the known streams, or for palette changes are dropped.
    auto addChunk = [&](FOURCC id, std::uint64_t dataOffset, std::uint32_t size, std::uint32_t flags) {
        const int n = StreamNumber(id);
        if (n < 0 || static_cast<std::size_t>(n) >= avi->streams_.size() || IsPaletteChange(id))
            return;
        avi->streams_[static_cast<std::size_t>(n)].chunks.push_back({dataOffset, size, flags});
    };

    // The index: idx1 offsets count from the "movi" type field, or in some files from
    // the start of the file. The first entry tells which; an index that fits neither
    // is ignored in favour of a scan.
    bool indexed = false;
    if (idx1 && idx1->dataEnd - idx1->dataStart >= kIdx1EntryBytes) {
        std::array<BYTE, kIdx1EntryBytes> first{};
        std::optional<std::uint64_t> base;
        if (walk.src.readAt(idx1->dataStart, first)) {
            const FOURCC id = ReadU32(first, 0);
            const std::uint32_t off = ReadU32(first, 8);
            // With movi data at 2000, a first offset of 4 leads to a header at 2004. If the file
            // counts from its start, the entry says 2004, and the second base finds the same
            // header. A base is taken only when the id there matches the entry's.
            for (const std::uint64_t b : {movi->dataStart, std::uint64_t{0}}) {
                const auto h = walk.header(b + off, fileSize);
                if (h && h->id == id) {
                    base = b;
                    break;
                }
            }
        }
        if (base) {
            // Division drops a partial entry at the end of the index.
            const std::uint64_t count = (idx1->dataEnd - idx1->dataStart) / kIdx1EntryBytes;
            std::vector<BYTE> block;
            constexpr std::uint64_t kBlockEntries = 4096;
            for (std::uint64_t i = 0; i < count; i += kBlockEntries) {
                const std::uint64_t n = std::min(kBlockEntries, count - i);
                block.resize(static_cast<std::size_t>(n * kIdx1EntryBytes));
                // There is no turning to the scan here, as earlier blocks may already have added
                // chunks that it would add again.
                if (!walk.src.readAt(idx1->dataStart + i * kIdx1EntryBytes, block))
                    return AVIERR_FILEREAD;
                for (std::size_t k = 0; k < n; ++k) {
                    const std::span<const BYTE> e(block.data() + k * kIdx1EntryBytes, kIdx1EntryBytes);
                    const DWORD flags = ReadU32(e, 4);
                    // Such an entry stands for a list of chunks and has no sample data of its own.
                    if (flags & AVIIF_LIST)
                        continue;
                    // The offset points at the chunk header, so 8 more bytes lead to the data.
                    // Entries are not checked against the file size here; read does that for each
                    // chunk.
                    addChunk(ReadU32(e, 0), *base + ReadU32(e, 8) + 8, ReadU32(e, 12), flags);
                }
            }
            indexed = true;
        }
    }
    if (!indexed) {
        // Every step moves on by at least one chunk header, so the scan ends.
        std::uint64_t pos = movi->dataStart + 4;
        while (auto c = walk.header(pos, movi->dataEnd)) {
            if (c->id == kList) {
                // A "rec " list is entered by moving just past its type, so its chunks are met as
                // if they lay directly in movi. Other lists are stepped over whole.
                pos = walk.listType(*c) == kRec ? c->dataStart + 4 : c->next;
                continue;
            }
            if (c->dataStart + c->size > movi->dataEnd)
                break; // a truncated last chunk
            // A scan has no index flags to go by, so every chunk is marked as a key frame.
            addChunk(c->id, c->dataStart, c->size, AVIIF_KEYFRAME);
            pos = c->next;
        }
    }

    for (AviStreamData& s : avi->streams_) {
        if (s.info.fccType == streamtypeAUDIO) {
            // Running totals with one extra entry for the end: chunks of 100 and 50 bytes give 0,
            // 100, 150. AVIStreamRead searches them to find the chunk that holds a byte.
            s.bytesBefore.reserve(s.chunks.size() + 1);
            std::uint64_t total = 0;
            for (const AviChunk& c : s.chunks) {
                s.bytesBefore.push_back(total);
                total += c.size;
            }
            s.bytesBefore.push_back(total);
            // Only whole samples count: 150 bytes at 4 bytes each make 37. A shorter length in the
            // header is kept, while zero or a longer one is replaced.
            const std::uint64_t samples = total / s.sampleBytes;
            if (s.info.dwLength == 0 || s.info.dwLength > samples)
                s.info.dwLength = static_cast<DWORD>(std::min<std::uint64_t>(samples, 0x7FFFFFFF));
        } else if (s.info.dwLength == 0 || s.info.dwLength > s.chunks.size()) {
            s.info.dwLength = static_cast<DWORD>(std::min<std::size_t>(s.chunks.size(), 0x7FFFFFFF));
        }
    }
    out = std::move(avi);
    return AVIERR_OK;
}

HRESULT AviContainer::read(const AviChunk& chunk, std::uint32_t skip, std::span<BYTE> out) const {
    // skip is tested first so the subtraction cannot wrap. In a chunk of 100 bytes with skip 60,
    // up to 40 bytes can be read; 41 give AVIERR_BADSIZE.
    if (skip > chunk.size || out.size() > chunk.size - skip)
        return AVIERR_BADSIZE;
    // A chunk is read only when the index puts all of it inside the file.
    const std::uint64_t size = source_->size();
    if (chunk.dataOffset > size || chunk.size > size - chunk.dataOffset)
        return AVIERR_FILEREAD;
    return source_->readAt(chunk.dataOffset + skip, out) ? AVIERR_OK : AVIERR_FILEREAD;
}

} // namespace platform::media
