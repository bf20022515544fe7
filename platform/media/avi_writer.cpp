/*
 * Writes an AVI movie in one forward pass, then goes back to fill in the totals. open() checks the
 * settings and writes provisional headers, addFrame() and addAudio() append chunks through
 * writeChunk(), and close() adds the index and overwrites the headers. position_ and index_ follow
 * what has reached the file, and headers() derives the list sizes from them. A failure while the
 * file is open deletes it, and further appends then report that the writer is not open.
 */
#include "platform/media/avi_writer.h"

#include "platform/media/bytes.h"
#include "platform/media/jpeg_frames.h"
#include "platform/media/rle.h"
#include "platform/vfw.h"

#include <cstring>

namespace platform {
namespace {

using media::PutU16;
using media::PutU32;

constexpr DWORD AVIF_HASINDEX = 0x00000010;
constexpr DWORD AVIIF_KEYFRAME = 0x00000010;
constexpr WORD WAVE_FORMAT_PCM = 1;
// RIFF sizes are 32-bit fields, so the whole movie has to stay below 4 GiB. writeChunk() enforces
// this, which also keeps the DWORD casts of offsets and sizes lossless.
constexpr std::uint64_t kMaxRiffBytes = 0xFFFFFFF0u;
// Also keeps both sides within the 16-bit rectangle fields of the stream header.
constexpr int kMaxSide = 16384;

// The leading "00" is the stream number: headers() lists the video stream first. "db" marks
// uncompressed frames, "dc" compressed ones.
FOURCC VideoChunkId(AviCodec codec) {
    return codec == AviCodec::Raw ? MAKEFOURCC('0', '0', 'd', 'b') : MAKEFOURCC('0', '0', 'd', 'c');
}
constexpr FOURCC kAudioChunkId = MAKEFOURCC('0', '1', 'w', 'b');

// Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and give a stride of 16.
std::size_t DibStride(int width, int bits) { return WIDTHBYTES(static_cast<DWORD>(width) * static_cast<DWORD>(bits)); }

void PutFourcc(std::vector<BYTE>& out, const char* s) { PutU32(out, MAKEFOURCC(s[0], s[1], s[2], s[3])); }

// Starts a chunk or list; returns where its size goes, to be patched by EndChunk.
std::size_t BeginChunk(std::vector<BYTE>& out, const char* id, const char* listType = nullptr) {
    PutFourcc(out, id);
    const std::size_t at = out.size();
    PutU32(out, 0);
    // The list type comes after the size field, so EndChunk() counts its 4 bytes as content.
    if (listType)
        PutFourcc(out, listType);
    return at;
}
// The size leaves out the id and the size field itself: with sizeAt 4 and 20 bytes in the buffer
// it is 12. No pad byte is added here; a caller with odd content must do that after this call.
void EndChunk(std::vector<BYTE>& out, std::size_t sizeAt) {
    media::WriteU32(out.data() + sizeAt, static_cast<DWORD>(out.size() - sizeAt - 4));
}

// Readers take rate / scale as samples per second. A sampleSize of 0 means that one chunk is one
// sample, as for video; sound passes its block size instead.
void PutStreamHeader(std::vector<BYTE>& out, const char* type, FOURCC handler, DWORD scale, DWORD rate, DWORD length,
                     DWORD bufferSize, DWORD sampleSize, int width, int height) {
    const std::size_t at = BeginChunk(out, "strh");
    PutFourcc(out, type);
    PutU32(out, handler);
    PutU32(out, 0); // flags
    PutU16(out, 0); // priority
    PutU16(out, 0); // language
    PutU32(out, 0); // initial frames
    PutU32(out, scale);
    PutU32(out, rate);
    PutU32(out, 0); // start
    PutU32(out, length);
    PutU32(out, bufferSize);
    PutU32(out, 0xFFFFFFFF); // quality: default
    PutU32(out, sampleSize);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<WORD>(width));
    PutU16(out, static_cast<WORD>(height));
    EndChunk(out, at);
}

} // namespace

// close() and fail() both reset file_, so a finished movie is left alone here.
AviWriter::~AviWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::remove(path_.c_str());
    }
}

// Returns false so that callers can write "return fail(...)". Even a refused argument, such as a
// null frame pointer, ends the movie in progress. Resetting file_ keeps the destructor from
// closing it a second time.
bool AviWriter::fail(std::string message) {
    error_ = path_ + ": " + std::move(message);
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(path_.c_str());
    }
    return false;
}

// The length of the result depends on the palette, the stream name and the presence of sound,
// which stay fixed after open(). The counts and sizes fill fields of constant width, so close()
// can write the new version exactly over the first.
std::vector<BYTE> AviWriter::headers() const {
    const AviVideoSettings& v = video_;
    const bool palette = v.bitsPerPixel == 8;
    const DWORD blockAlign = static_cast<DWORD>(audio_.channels) * (audio_.bitsPerSample / 8);
    std::vector<BYTE> h;
    const std::size_t riff = BeginChunk(h, "RIFF", "AVI ");
    const std::size_t hdrl = BeginChunk(h, "LIST", "hdrl");

    const std::size_t avih = BeginChunk(h, "avih");
    // Microseconds per frame: rate 15 and scale 1 give 66666. The product is formed in 64 bits
    // because a scale above 4294 would overflow 32.
    PutU32(h, static_cast<DWORD>(1000000ull * v.scale / v.rate));
    PutU32(h, 0); // max bytes per second
    PutU32(h, 0); // padding granularity
    PutU32(h, AVIF_HASINDEX);
    PutU32(h, frames_);
    PutU32(h, 0); // initial frames
    PutU32(h, hasAudio_ ? 2 : 1);
    PutU32(h, largestChunk_);
    PutU32(h, static_cast<DWORD>(v.width));
    PutU32(h, static_cast<DWORD>(v.height));
    for (int i = 0; i < 4; ++i)
        PutU32(h, 0);
    EndChunk(h, avih);

    const DWORD compression = v.codec == AviCodec::Raw ? BI_RGB : v.codec == AviCodec::Rle8 ? BI_RLE8 : BI_MJPG;
    const FOURCC handler = v.codec == AviCodec::Raw    ? MAKEFOURCC('D', 'I', 'B', ' ')
                           : v.codec == AviCodec::Rle8 ? MAKEFOURCC('m', 'r', 'l', 'e')
                                                       : BI_MJPG;
    const std::size_t strl = BeginChunk(h, "LIST", "strl");
    PutStreamHeader(h, "vids", handler, v.scale, v.rate, frames_, largestChunk_, 0, v.width, v.height);
    const std::size_t strf = BeginChunk(h, "strf");
    PutU32(h, sizeof(BITMAPINFOHEADER));
    PutU32(h, static_cast<DWORD>(v.width));
    // A positive height declares bottom-up rows, the order in which addFrame() receives them.
    PutU32(h, static_cast<DWORD>(v.height));
    PutU16(h, 1);
    PutU16(h, static_cast<WORD>(v.bitsPerPixel));
    PutU32(h, compression);
    PutU32(h, static_cast<DWORD>(DibStride(v.width, v.bitsPerPixel) * static_cast<std::size_t>(v.height)));
    PutU32(h, 0);
    PutU32(h, 0);
    PutU32(h, palette ? 256 : 0);
    PutU32(h, 0);
    if (palette)
        for (const RGBQUAD& q : v.palette) {
            h.push_back(q.rgbBlue);
            h.push_back(q.rgbGreen);
            h.push_back(q.rgbRed);
            h.push_back(0);
        }
    EndChunk(h, strf);
    if (!v.name.empty()) {
        const std::size_t strn = BeginChunk(h, "strn");
        h.insert(h.end(), v.name.begin(), v.name.end());
        h.push_back(0);
        EndChunk(h, strn);
        // The pad byte goes in after EndChunk(), so strn's own size excludes it while the
        // enclosing list's size includes it. The name "abcd" has 5 bytes with its terminator and
        // gets one pad byte.
        if (h.size() & 1)
            h.push_back(0);
    }
    EndChunk(h, strl);

    if (hasAudio_) {
        const std::size_t astrl = BeginChunk(h, "LIST", "strl");
        // Sound length is counted in sample frames. At 22050 Hz, mono, 16 bits, blockAlign is 2
        // and the rate 44100, so 88200 bytes make 44100 samples, or two seconds.
        PutStreamHeader(h, "auds", 0, blockAlign, audio_.samplesPerSec * blockAlign,
                        static_cast<DWORD>(audioBytes_ / blockAlign), 0, blockAlign, 0, 0);
        const std::size_t astrf = BeginChunk(h, "strf");
        PutU16(h, WAVE_FORMAT_PCM);
        PutU16(h, audio_.channels);
        PutU32(h, audio_.samplesPerSec);
        PutU32(h, audio_.samplesPerSec * blockAlign);
        PutU16(h, static_cast<WORD>(blockAlign));
        PutU16(h, audio_.bitsPerSample);
        PutU16(h, 0); // no extra format bytes
        EndChunk(h, astrf);
        EndChunk(h, astrl);
    }
    EndChunk(h, hdrl);
    // The movi list follows at once; its size and the RIFF size are the file's.
    const std::size_t movi = BeginChunk(h, "LIST", "movi");
    // On a first open both positions are still 0, and the list holds nothing but its 4-byte type.
    const std::uint64_t moviBytes = position_ > moviStart_ ? position_ - moviStart_ : 4;
    media::WriteU32(h.data() + movi, static_cast<DWORD>(moviBytes));
    const std::uint64_t indexBytes = 8 + 16 * static_cast<std::uint64_t>(index_.size());
    // h already contains the "movi" type, hence the -4; the -8 drops the RIFF id and size. With
    // 300 header bytes and one 100-byte chunk, moviBytes is 112 and indexBytes 24, giving 424 for
    // a file of 432 bytes.
    media::WriteU32(h.data() + riff, static_cast<DWORD>(h.size() - 8 + (moviBytes - 4) + indexBytes));
    return h;
}

bool AviWriter::open(const std::string& path, const AviVideoSettings& video, const AviAudioSettings* audio) {
    // Tested before path_ is replaced, so fail() closes and deletes the movie in progress and
    // names it in the error.
    if (file_ != nullptr)
        return fail("writer already open");
    path_ = path;
    error_.clear();
    video_ = video;
    hasAudio_ = audio != nullptr;
    if (audio)
        audio_ = *audio;
    frames_ = 0;
    audioBytes_ = 0;
    largestChunk_ = 0;
    index_.clear();
    const AviVideoSettings& v = video_;
    if (v.width <= 0 || v.height <= 0 || v.width > kMaxSide || v.height > kMaxSide)
        return fail("bad frame size");
    if (v.bitsPerPixel != 8 && v.bitsPerPixel != 24)
        return fail("frames must have 8 or 24 bits per pixel");
    if (v.codec == AviCodec::Rle8 && v.bitsPerPixel != 8)
        return fail("RLE8 needs 8-bit frames");
    if (v.codec == AviCodec::Jpeg && v.bitsPerPixel != 24)
        return fail("JPEG frames need 24 bits");
    if (v.jpegQuality < 1 || v.jpegQuality > 100)
        return fail("JPEG quality must be 1 to 100");
    // rate is a divisor in headers().
    if (v.rate == 0 || v.scale == 0)
        return fail("bad frame rate");
    // These limits make the block size 1, 2 or 4, so the divisions by it in headers() and
    // addAudio() never meet zero.
    if (hasAudio_ && (audio_.channels < 1 || audio_.channels > 2 || audio_.samplesPerSec == 0 ||
                      (audio_.bitsPerSample != 8 && audio_.bitsPerSample != 16)))
        return fail("bad sound format");

    // "wb" truncates an existing file, so the settings are checked first and a rejected call
    // leaves that file untouched.
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        return fail("cannot create the file");
    const std::vector<BYTE> h = headers();
    // The headers end with the "movi" type field, the origin for index offsets.
    moviStart_ = h.size() - 4;
    position_ = h.size();
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        return fail("write failed");
    return true;
}

bool AviWriter::writeChunk(FOURCC id, std::span<const BYTE> data) {
    if (file_ == nullptr)
        return fail("writer not open");
    // Chunks start on even offsets: 5 bytes of data occupy 6, though the size field still says 5.
    const std::uint64_t padded = data.size() + (data.size() & 1);
    // Counts this chunk's header and data, the index entries including the new one, and the index
    // header, so close() still has room for the index.
    if (position_ + 8 + padded + 16 * (index_.size() + 1) + 8 > kMaxRiffBytes)
        return fail("movie too large");
    BYTE head[8];
    media::WriteU32(head, id);
    media::WriteU32(head + 4, static_cast<DWORD>(data.size()));
    const BYTE pad = 0;
    if (std::fwrite(head, 1, 8, file_) != 8 || std::fwrite(data.data(), 1, data.size(), file_) != data.size() ||
        ((data.size() & 1) && std::fwrite(&pad, 1, 1, file_) != 1))
        return fail("write failed");
    // The offset points at the chunk's header, so it must be taken before position_ moves on. The
    // first chunk gets 4, just past the "movi" type.
    index_.push_back({id, static_cast<DWORD>(position_ - moviStart_), static_cast<DWORD>(data.size())});
    position_ += 8 + padded;
    largestChunk_ = std::max(largestChunk_, static_cast<DWORD>(data.size()));
    return true;
}

bool AviWriter::addFrame(const BYTE* pixels, std::size_t stride) {
    if (file_ == nullptr)
        return fail("writer not open");
    if (pixels == nullptr)
        return fail("no frame pixels");
    const AviVideoSettings& v = video_;
    const std::size_t dib = DibStride(v.width, v.bitsPerPixel);
    if (stride == 0)
        stride = dib;
    const std::size_t rowBytes = static_cast<std::size_t>(v.width) * (v.bitsPerPixel / 8);
    if (stride < rowBytes)
        return fail("stride shorter than a row");
    bool ok = false;
    switch (v.codec) {
    case AviCodec::Raw:
        // Zero filling gives the row padding a defined value. Just rowBytes are copied per row, so
        // the caller's last row needs no padding behind it.
        scratch_.assign(dib * static_cast<std::size_t>(v.height), 0);
        for (int y = 0; y < v.height; ++y)
            std::memcpy(scratch_.data() + static_cast<std::size_t>(y) * dib,
                        pixels + static_cast<std::size_t>(y) * stride, rowBytes);
        ok = writeChunk(VideoChunkId(v.codec), scratch_);
        break;
    case AviCodec::Rle8:
        ok = writeChunk(VideoChunkId(v.codec), media::EncodeRle8(pixels, v.width, v.height, stride));
        break;
    case AviCodec::Jpeg: {
        const std::vector<BYTE> jpeg = media::EncodeJpegFrame(pixels, v.width, v.height, stride, v.jpegQuality);
        if (jpeg.empty())
            return fail("JPEG encoding failed");
        ok = writeChunk(VideoChunkId(v.codec), jpeg);
        break;
    }
    }
    // frames_ becomes the stream length in the final headers, so it must match the frames actually
    // in the file.
    if (ok)
        ++frames_;
    return ok;
}

bool AviWriter::addAudio(std::span<const BYTE> pcm) {
    if (file_ == nullptr)
        return fail("writer not open");
    if (!hasAudio_)
        return fail("the movie has no sound track");
    const std::size_t blockAlign = static_cast<std::size_t>(audio_.channels) * (audio_.bitsPerSample / 8);
    // 16-bit stereo, for example, needs a multiple of 4 bytes. This keeps the sample count in
    // headers() exact.
    if (pcm.size() % blockAlign != 0)
        return fail("sound data is not whole samples");
    // Succeeds without writing an empty chunk or an index entry for it.
    if (pcm.empty())
        return true;
    if (!writeChunk(kAudioChunkId, pcm))
        return false;
    audioBytes_ += pcm.size();
    return true;
}

// The index must follow the last chunk directly, so it is written before the seek back to the
// headers.
bool AviWriter::close() {
    if (file_ == nullptr)
        return fail("writer not open");
    std::vector<BYTE> idx;
    idx.reserve(8 + 16 * index_.size());
    PutFourcc(idx, "idx1");
    PutU32(idx, static_cast<DWORD>(16 * index_.size()));
    for (const IndexEntry& e : index_) {
        PutU32(idx, e.id);
        PutU32(idx, AVIIF_KEYFRAME);
        PutU32(idx, e.offset);
        PutU32(idx, e.size);
    }
    if (std::fwrite(idx.data(), 1, idx.size(), file_) != idx.size())
        return fail("write failed");
    const std::vector<BYTE> h = headers(); // the same size as at open, now with the counts
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        return fail("write failed");
    const int closed = std::fclose(file_);
    file_ = nullptr;
    // fclose() flushes buffered data, so a full disk may show up only here. The stream is gone
    // either way and file_ is already null, so fail() would not delete the file; that is done by
    // hand.
    if (closed != 0) {
        std::remove(path_.c_str());
        error_ = path_ + ": write failed";
        return false;
    }
    return true;
}

} // namespace platform
