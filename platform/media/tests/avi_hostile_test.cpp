// Damaged and hostile AVI files: each gives an error code or a null frame, never a
// crash, a read past the end or an endless loop.
#include "movie_fixtures.h"
#include "platform/media/avi_objects.h"
#include "platform/media/bytes.h"
#include "platform/media/jpeg_frames.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using platform::AviCodec;
using platform::media::ReadU32;
using platform::media::WriteU32;

// Builds a valid 16 x 12 movie through the fixture's writer and reads it back, so each test
// damages a file that was good to begin with.
std::vector<BYTE> MovieBytes(AviCodec codec, int bits, int frames = 4) {
    platform::AviVideoSettings v;
    v.width = 16;
    v.height = 12;
    v.bitsPerPixel = bits;
    v.codec = codec;
    v.palette = media_test::TestPalette();
    const std::string path = media_test::WriteTestMovie("hostile_src.avi", v, frames);
    return media_test::ReadBytes(path);
}

// Matches at any byte offset, not only at chunk boundaries, and returns npos when nothing matches.
// Adding 8 to a chunk's result skips its id and size and lands on its data.
std::size_t Find(const std::vector<BYTE>& b, const char* fourcc, std::size_t from = 0) {
    for (std::size_t i = from; i + 4 <= b.size(); ++i)
        if (std::memcmp(b.data() + i, fourcc, 4) == 0)
            return i;
    return std::string::npos;
}

// Opens bytes as a movie and fetches every frame it claims at its own depth and at 24
// bits. Returns how many frames decoded; -1 when the file was refused.
int DecodeAll(std::vector<BYTE> bytes, HRESULT* openResult = nullptr) {
    PAVIFILE file = nullptr;
    const HRESULT hr = platform::media::OpenAviFile(platform::media::MemorySource(std::move(bytes)), &file);
    if (openResult)
        *openResult = hr;
    if (hr != AVIERR_OK)
        return -1;
    int decoded = 0;
    PAVISTREAM s = nullptr;
    if (AVIFileGetStream(file, &s, streamtypeVIDEO, 0) == AVIERR_OK) {
        BITMAPINFOHEADER want{};
        want.biSize = sizeof(want);
        want.biBitCount = 24;
        // The null entry asks for the stream's own format, the other for 24 bits. A cursor that
        // fails to open adds nothing, and the larger of the two counts is returned, so a result of
        // 0 means that neither way gave a single frame.
        for (LPBITMAPINFOHEADER w : {static_cast<LPBITMAPINFOHEADER>(nullptr), &want}) {
            PGETFRAME pg = AVIStreamGetFrameOpen(s, w);
            if (pg == nullptr)
                continue;
            int here = 0;
            // A null frame does not stop the loop, so frames after a damaged one are still tried
            // and counted.
            for (LONG f = 0; f < AVIStreamLength(s); ++f)
                here += AVIStreamGetFrame(pg, f) != nullptr;
            decoded = std::max(decoded, here);
            AVIStreamGetFrameClose(pg);
        }
        AVIStreamRelease(s);
    }
    AVIFileRelease(file);
    return decoded;
}

TEST(AviHostile, EveryTruncationIsHandled) {
    for (AviCodec codec : {AviCodec::Raw, AviCodec::Rle8, AviCodec::Jpeg}) {
        const std::vector<BYTE> whole = MovieBytes(codec, codec == AviCodec::Jpeg ? 24 : 8);
        ASSERT_EQ(DecodeAll(whole), 4);
        // Cuts at every third length, starting with an empty file. How many frames survive depends
        // on where the cut falls, so only the upper limit is checked.
        for (std::size_t n = 0; n < whole.size(); n += 3) {
            const int got = DecodeAll({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)});
            EXPECT_LE(got, 4);
        }
    }
}

TEST(AviHostile, MissingIndexFallsBackToAScanOfTheMovieList) {
    std::vector<BYTE> b = MovieBytes(AviCodec::Rle8, 8);
    const std::size_t idx = Find(b, "idx1");
    ASSERT_NE(idx, std::string::npos);
    b.resize(idx);
    // The RIFF size at offset 4 leaves out its own 8-byte header. Correcting it makes the absent
    // index the only thing wrong with the file.
    WriteU32(b.data() + 4, static_cast<DWORD>(b.size() - 8));
    EXPECT_EQ(DecodeAll(b), 4);
}

TEST(AviHostile, IndexWithFileOffsetsIsAccepted) {
    std::vector<BYTE> b = MovieBytes(AviCodec::Raw, 8);
    const std::size_t idx = Find(b, "idx1");
    const std::size_t movi = Find(b, "movi");
    // An index entry is 16 bytes: chunk id, flags at 4, offset at 8 and size at 12. The entries
    // begin 8 bytes after the "idx1" id.
    const DWORD entries = ReadU32(b, idx + 4) / 16;
    for (DWORD e = 0; e < entries; ++e) {
        BYTE* off = b.data() + idx + 8 + 16 * e + 8;
        // Offsets counted from the "movi" id become offsets from the start of the file: a first
        // chunk at 4 moves to movi + 4. Readers meet both kinds, and all four frames must still be
        // found.
        WriteU32(off, ReadU32(b, idx + 8 + 16 * e + 8) + static_cast<DWORD>(movi));
    }
    EXPECT_EQ(DecodeAll(b), 4);
}

TEST(AviHostile, IndexEntriesOutsideTheFileFailThatFrameOnly) {
    std::vector<BYTE> b = MovieBytes(AviCodec::Raw, 8);
    const std::size_t idx = Find(b, "idx1");
    WriteU32(b.data() + idx + 8 + 16 * 2 + 8, 0x7FFFFF00);  // frame 2 far past the end
    WriteU32(b.data() + idx + 8 + 16 * 3 + 12, 0xFFFFFFF0); // frame 3 with a huge size
    PAVIFILE file = nullptr;
    ASSERT_EQ(platform::media::OpenAviFile(platform::media::MemorySource(b), &file), AVIERR_OK);
    PAVISTREAM s = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &s, streamtypeVIDEO, 0), AVIERR_OK);
    PGETFRAME pg = AVIStreamGetFrameOpen(s, nullptr);
    ASSERT_NE(pg, nullptr);
    EXPECT_NE(AVIStreamGetFrame(pg, 1), nullptr);
    EXPECT_EQ(AVIStreamGetFrame(pg, 2), nullptr);
    EXPECT_EQ(platform::AVIStreamGetFrameLastError(pg), AVIERR_FILEREAD);
    EXPECT_EQ(AVIStreamGetFrame(pg, 3), nullptr);
    // Going back to a good frame after two failures shows that a failed fetch leaves the cursor
    // usable.
    EXPECT_NE(AVIStreamGetFrame(pg, 0), nullptr);
    AVIStreamGetFrameClose(pg);
    AVIStreamRelease(s);
    AVIFileRelease(file);
}

TEST(AviHostile, KeyFramesTooFarApartAreRefusedWhenTheCursorOpens) {
    // Delta frames are rebuilt from the key frame before them; a fetch replays at most 512.
    struct Case {
        const char* what;
        int frames;
        int keyAt; // the one frame flagged as a key frame; -1 for none
        bool opens;
    } cases[] = {
        {"512 frames from the first", 512, -1, true},
        {"513 frames from the first", 513, -1, false},
        {"a key frame in between", 1000, 500, true},
    };
    // With no flags set, frame 511 needs frames 0 to 511, exactly 512, while frame 512 needs one
    // more and the cursor is refused. With frame 500 flagged in a movie of 1000, the longest
    // replay is 500 frames on either side of it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> b = MovieBytes(AviCodec::Rle8, 8, c.frames);
        const std::size_t idx = Find(b, "idx1");
        ASSERT_NE(idx, std::string::npos);
        const DWORD entries = ReadU32(b, idx + 4) / 16;
        // One entry per frame, so entry e below is the index record of frame e.
        ASSERT_EQ(entries, static_cast<DWORD>(c.frames));
        for (DWORD e = 0; e < entries; ++e)
            WriteU32(b.data() + idx + 8 + 16 * e + 4,
                     static_cast<LONG>(e) == c.keyAt ? platform::media::AVIIF_KEYFRAME : 0);
        PAVIFILE file = nullptr;
        ASSERT_EQ(platform::media::OpenAviFile(platform::media::MemorySource(b), &file), AVIERR_OK);
        PAVISTREAM s = nullptr;
        ASSERT_EQ(AVIFileGetStream(file, &s, streamtypeVIDEO, 0), AVIERR_OK);
        PGETFRAME pg = AVIStreamGetFrameOpen(s, nullptr);
        EXPECT_EQ(pg != nullptr, c.opens);
        if (pg) {
            // The last frame needs the longest replay from its starting point; fetching frame 0
            // next makes the cursor go backwards.
            EXPECT_NE(AVIStreamGetFrame(pg, c.frames - 1), nullptr);
            EXPECT_NE(AVIStreamGetFrame(pg, 0), nullptr);
            AVIStreamGetFrameClose(pg);
        }
        AVIStreamRelease(s);
        AVIFileRelease(file);
    }
}

TEST(AviHostile, JpegFramesThatEndEarlyOrClaimTooMuchAreRefused) {
    constexpr int kSide = 64;
    std::vector<BYTE> pattern(kSide * kSide * 3);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<BYTE>(i * 7 % 251);
    const std::vector<BYTE> whole = platform::media::EncodeJpegFrame(pattern.data(), kSide, kSide, kSide * 3, 90);
    ASSERT_FALSE(whole.empty());
    std::vector<BYTE> out(pattern.size());
    platform::media::JpegFrameDecoder decoder;
    EXPECT_TRUE(decoder.decode(whole, kSide, kSide, out.data(), kSide * 3));
    // Dropping the last third removes the end marker and the tail of the compressed picture while
    // the start of the file stays intact.
    const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
    EXPECT_FALSE(decoder.decode(cut, kSide, kSide, out.data(), kSide * 3));

    // A few hundred bytes cannot hold a 2048 x 2048 frame: refused before the output is touched.
    std::vector<BYTE> claims = platform::media::EncodeJpegFrame(pattern.data(), 8, 8, kSide * 3, 90);
    // The known fill shows whether a refused decode wrote anything to the output.
    std::vector<BYTE> big(2048 * 2048 * 3, 0xAB);
    // Looks for the baseline frame header, marker FF C0. After it come a 2-byte length and a
    // precision byte, then height at 5 and width at 7, high byte first, so 08 00 is 2048. The
    // decode call asks for the same size, so the refusal cannot come from a mismatch in
    // dimensions.
    for (std::size_t i = 0; i + 8 < claims.size(); ++i)
        if (claims[i] == 0xFF && claims[i + 1] == 0xC0) {
            claims[i + 5] = 0x08; // 2048 high
            claims[i + 6] = 0x00;
            claims[i + 7] = 0x08; // 2048 wide
            claims[i + 8] = 0x00;
            break;
        }
    EXPECT_FALSE(decoder.decode(claims, 2048, 2048, big.data(), 2048 * 3));
    EXPECT_TRUE(std::all_of(big.begin(), big.end(), [](BYTE b) { return b == 0xAB; }));
    EXPECT_TRUE(decoder.decode(whole, kSide, kSide, out.data(), kSide * 3)); // the decoder still works
}

TEST(AviHostile, BadHeadersAreRefusedWithACode) {
    const std::vector<BYTE> good = MovieBytes(AviCodec::Raw, 8);
    const std::size_t strf = Find(good, "strf") + 8;
    const std::size_t strh = Find(good, "strh") + 8;
    struct Case {
        const char* what;
        std::size_t at;
        DWORD value;
        bool opens; // the file opens (the fault shows when decoding)
    };
    // Offsets from strf follow BITMAPINFOHEADER: size at 0, width at 4, height at 8, compression
    // at 16 and colour count at 32. strh - 4 is that chunk's own size field. 0x80000000 is the
    // lowest 32-bit integer, whose negation does not fit.
    const Case cases[] = {
        {"not an AVI form", 8, MAKEFOURCC('W', 'A', 'V', 'E'), false},
        {"not a RIFF file", 0, MAKEFOURCC('R', 'I', 'F', 'X'), false},
        {"strf header size past the chunk", strf, 5000, true},
        {"huge width", strf + 4, 0x7FFFFFFF, true},
        {"huge height", strf + 8, 0x40000000, true},
        {"height with no positive form", strf + 8, 0x80000000, true},
        {"zero height", strf + 8, 0, true},
        {"unknown compression", strf + 16, MAKEFOURCC('X', 'V', 'I', 'D'), true},
        {"too many colours", strf + 32, 100000, true},
        {"strh chunk size beyond its list", strh - 4, 0x7FFFFFF0, false},
        {"stream type not video", strh, MAKEFOURCC('t', 'x', 't', 's'), true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the faults apart, with a single field changed at a
        // time.
        std::vector<BYTE> b = good;
        WriteU32(b.data() + c.at, c.value);
        HRESULT hr = AVIERR_OK;
        const int decoded = DecodeAll(b, &hr);
        if (c.opens) {
            EXPECT_EQ(hr, AVIERR_OK) << c.what;
            // Zero covers a missing video stream, a cursor that will not open and frames that all
            // come back null.
            EXPECT_EQ(decoded, 0) << c.what;
        } else {
            EXPECT_NE(hr, AVIERR_OK) << c.what;
        }
    }
}

TEST(AviHostile, DamagedFrameDataGivesNullFrames) {
    for (AviCodec codec : {AviCodec::Rle8, AviCodec::Jpeg}) {
        std::vector<BYTE> b = MovieBytes(codec, codec == AviCodec::Jpeg ? 24 : 8);
        // The index repeats the "00dc" ids but lies after the movie data, so the first match is
        // the frame itself.
        const std::size_t frame = Find(b, "00dc") + 8; // the first frame's data
        // Read as RLE8, the bytes 5A 5A ask for a run of 90 pixels on a row of 16, which DecodeRle
        // refuses. For JPEG the fill wipes out the start marker.
        std::fill(b.begin() + static_cast<std::ptrdiff_t>(frame), b.begin() + static_cast<std::ptrdiff_t>(frame + 40),
                  BYTE{0x5A});
        EXPECT_EQ(DecodeAll(b), 3) << "only the damaged frame fails";
    }
    // A raw frame shorter than its header says.
    std::vector<BYTE> b = MovieBytes(AviCodec::Raw, 8);
    const std::size_t idx = Find(b, "idx1");
    // Sets the size in the first index entry to 10 bytes, where a 16 x 12 frame at 8 bits needs
    // 192. The chunk's own header keeps the right size, so the index entry is what counts here.
    WriteU32(b.data() + idx + 8 + 12, 10);
    EXPECT_EQ(DecodeAll(b), 3);
}

// The stream header says 8x6; the frames hold 16x12 pictures.
TEST(AviHostile, FramesLargerThanTheHeaderSaysAreRefused) {
    for (AviCodec codec : {AviCodec::Rle8, AviCodec::Jpeg}) {
        std::vector<BYTE> b = MovieBytes(codec, codec == AviCodec::Jpeg ? 24 : 8);
        const std::size_t strf = Find(b, "strf") + 8;
        // Only the width and height in the stream format change; the compressed frames keep their
        // 16 x 12 content, so every one of them must be refused.
        WriteU32(b.data() + strf + 4, 8);
        WriteU32(b.data() + strf + 8, 6);
        EXPECT_EQ(DecodeAll(b), 0) << static_cast<int>(codec);
    }
}

TEST(AviHostile, RandomByteDamageNeverBreaksTheReader) {
    const std::vector<BYTE> good = MovieBytes(AviCodec::Rle8, 8, 3);
    // A fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 400; ++round) {
        std::vector<BYTE> b = good;
        // Changes one to five bytes, depending on the round. The new value comes from the top byte
        // because the low bits of such a generator repeat after short cycles.
        for (int k = 0; k < 1 + round % 5; ++k)
            b[next() % b.size()] = static_cast<BYTE>(next() >> 24);
        // The count is ignored, since damage may or may not cost frames; the test only asks that
        // each call returns.
        DecodeAll(b);
    }
}

TEST(AviHostile, ScanOfAMovieListWithHugeChunkSizesEnds) {
    std::vector<BYTE> b = MovieBytes(AviCodec::Raw, 8);
    const std::size_t idx = Find(b, "idx1");
    // Without the index the reader has to walk the chunks, which is the path this test is after.
    b.resize(idx);
    WriteU32(b.data() + 4, static_cast<DWORD>(b.size() - 8));
    // Searching from 4 bytes past the first id finds the second frame's chunk.
    const std::size_t second = Find(b, "00db", Find(b, "00db") + 4);
    // In 32-bit arithmetic, a chunk at p with this size would put the next one at p + 8 +
    // 0xFFFFFFF0, which wraps to p - 8: a scan that trusted it would step backwards and could loop
    // forever.
    WriteU32(b.data() + second + 4, 0xFFFFFFF0);
    EXPECT_EQ(DecodeAll(b), 1) << "frames after the broken chunk are not found";
}

} // namespace
