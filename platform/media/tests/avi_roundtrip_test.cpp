// Movies written by the layer's writer and read back through the AVIFile and frame
// decoder calls: exact pixels per codec, random access, format conversions, and the
// decoder's output buffer semantics.
#include "movie_fixtures.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

using media_test::TestFrame;
using media_test::WriteTestMovie;
using platform::AviCodec;

// At 8 bits a row has 37 pixel bytes and is padded to 40; at 24 bits it has 111 and is padded to
// 112. Code that forgets the padding drifts further off with each row.
constexpr int kW = 37; // odd width: rows are padded
constexpr int kH = 23;
constexpr int kFrames = 9;

platform::AviVideoSettings Settings(int bits, AviCodec codec) {
    platform::AviVideoSettings v;
    v.width = kW;
    v.height = kH;
    v.bitsPerPixel = bits;
    v.codec = codec;
    v.palette = media_test::TestPalette();
    v.rate = 15;
    return v;
}

// Holds an open movie and its first video stream for the length of a test. A constructor cannot
// use the ASSERT macros, which return from the function, so a failed open is recorded and leaves
// the pointers null; a test that must not go on checks video itself.
struct Stream {
    PAVIFILE file = nullptr;
    PAVISTREAM video = nullptr;
    explicit Stream(const std::string& path) {
        AVIFileInit();
        EXPECT_EQ(AVIFileOpen(&file, path.c_str(), 0, nullptr), AVIERR_OK) << path;
        if (file) {
            EXPECT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
        }
    }
    // Gives things back in the reverse order of the constructor: stream, file, then the library.
    // The null checks cover a constructor that got only part of the way.
    ~Stream() {
        if (video)
            AVIStreamRelease(video);
        if (file)
            AVIFileRelease(file);
        AVIFileExit();
    }
};

const BITMAPINFOHEADER* Header(LPVOID dib) { return static_cast<const BITMAPINFOHEADER*>(dib); }
// The pixels start after the header and the colour table, whose length comes from biClrUsed: 40 +
// 4 * 256 = 1064 bytes in for an 8-bit frame, and 40 for a 24-bit one with no table. The pointer
// is good for as long as the decoder's buffer is.
const BYTE* Bits(LPVOID dib) {
    const auto* h = Header(dib);
    return static_cast<const BYTE*>(dib) + h->biSize + 4 * h->biClrUsed;
}

// Width and height stay 0, and the conversion tests expect such a request to be accepted, so a
// zero size leaves the size to the stream. A test that wants a certain size sets the fields
// afterwards.
BITMAPINFOHEADER Wanted(WORD bits) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    return h;
}

struct CodecCase {
    const char* name;
    int bits;
    AviCodec codec;
    double maxMeanError; // mean per-byte difference accepted; 0 means every byte exact
};
// Test names and listings show a case by its name, not by its bytes.
void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class CodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecRoundTrip, EveryFrameInAnyOrderComesBackAsWritten) {
    const CodecCase c = GetParam();
    const std::string path = WriteTestMovie(std::string("rt_") + c.name + ".avi", Settings(c.bits, c.codec), kFrames);
    ASSERT_FALSE(path.empty());
    Stream s(path);
    ASSERT_NE(s.video, nullptr);

    AVISTREAMINFO info{};
    ASSERT_EQ(AVIStreamInfo(s.video, &info, sizeof(info)), AVIERR_OK);
    EXPECT_EQ(info.fccType, streamtypeVIDEO);
    EXPECT_EQ(info.dwLength, static_cast<DWORD>(kFrames));
    // Rate and scale form a fraction, so the quotient is tested and not the two numbers: 15/1 and
    // 30/2 both pass.
    EXPECT_EQ(info.dwRate / info.dwScale, 15u);
    EXPECT_EQ(info.rcFrame.right - info.rcFrame.left, kW);
    EXPECT_EQ(info.rcFrame.bottom - info.rcFrame.top, kH);
    EXPECT_EQ(AVIStreamLength(s.video), kFrames);

    // With no wanted format the decoder picks one. The checks in the loop require it to be
    // uncompressed, at the depth the movie was written with.
    PGETFRAME pg = AVIStreamGetFrameOpen(s.video, nullptr);
    ASSERT_NE(pg, nullptr);
    const std::size_t stride = WIDTHBYTES(kW * c.bits);
    // Covers all nine frames, starting in the middle, with jumps both ways and frame 3 asked for
    // twice in a row. A decoder that needed the previous frame to have been fetched first would
    // fail here.
    for (int f : {4, 0, 8, 3, 3, 7, 1, 6, 2, 5}) {
        LPVOID dib = AVIStreamGetFrame(pg, f);
        ASSERT_NE(dib, nullptr) << "frame " << f;
        const BITMAPINFOHEADER* h = Header(dib);
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, kW);
        EXPECT_EQ(h->biHeight, kH);
        EXPECT_EQ(h->biBitCount, c.bits);
        EXPECT_EQ(h->biCompression, BI_RGB);
        EXPECT_EQ(h->biClrUsed, c.bits == 8 ? 256u : 0u);
        const std::vector<BYTE> want = TestFrame(kW, kH, c.bits, f);
        int worst = 0;
        double total = 0;
        // Pixel bytes without the row padding, 111 of the 112 at 24 bits. The padding is stepped
        // over, so its content does not matter in this test.
        const std::size_t rowBytes = static_cast<std::size_t>(kW) * (c.bits / 8);
        for (int y = 0; y < kH; ++y)
            for (std::size_t x = 0; x < rowBytes; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * stride + x;
                const int e = std::abs(int{Bits(dib)[at]} - int{want[at]});
                worst = std::max(worst, e);
                total += e;
            }
        // Exact codecs are judged by their worst byte, so one wrong byte fails. The lossy one is
        // judged by the mean over 111 * 23 = 2553 bytes, which lets single bytes at sharp edges be
        // far off.
        if (c.maxMeanError == 0) {
            EXPECT_EQ(worst, 0) << "frame " << f;
        } else {
            EXPECT_LE(total / (rowBytes * kH), c.maxMeanError) << "frame " << f;
        }
    }
    EXPECT_EQ(AVIStreamGetFrameClose(pg), AVIERR_OK);
}

INSTANTIATE_TEST_SUITE_P(Codecs, CodecRoundTrip,
                         ::testing::Values(CodecCase{"raw8", 8, AviCodec::Raw, 0},
                                           CodecCase{"rle8", 8, AviCodec::Rle8, 0},
                                           CodecCase{"raw24", 24, AviCodec::Raw, 0},
                                           // Lossy: the noisy band costs accuracy; a row flip or a
                                           // channel swap would give a mean above 50.
                                           CodecCase{"jpeg24", 24, AviCodec::Jpeg, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AviFrames, JpegFlatAreasStayClose) {
    platform::AviVideoSettings v = Settings(24, AviCodec::Jpeg);
    v.width = v.height = 64;
    const std::string path = media_test::TempPath("flat.avi");
    platform::AviWriter w;
    ASSERT_TRUE(w.open(path, v));
    // A row of 64 pixels takes 192 bytes, already a multiple of four, so there is no padding and
    // the fill can walk the buffer in steps of three. With one flat colour there is no detail for
    // JPEG to lose, hence the tight tolerance of 2 per byte.
    std::vector<BYTE> px(WIDTHBYTES(64 * 24) * 64);
    for (std::size_t i = 0; i < px.size(); i += 3)
        px[i] = 200, px[i + 1] = 100, px[i + 2] = 50;
    ASSERT_TRUE(w.addFrame(px.data()));
    ASSERT_TRUE(w.close());
    Stream s(path);
    PGETFRAME pg = AVIStreamGetFrameOpen(s.video, nullptr);
    ASSERT_NE(pg, nullptr);
    const BYTE* b = Bits(AVIStreamGetFrame(pg, 0));
    for (std::size_t i = 0; i < px.size(); ++i)
        ASSERT_NEAR(b[i], px[i], 2) << i;
    AVIStreamGetFrameClose(pg);
}

TEST(AviFrames, EightBitFramesConvertToTwentyFourThroughThePalette) {
    const std::string path = WriteTestMovie("conv8.avi", Settings(8, AviCodec::Rle8), 3);
    Stream s(path);
    BITMAPINFOHEADER want = Wanted(24);
    PGETFRAME pg = AVIStreamGetFrameOpen(s.video, &want);
    ASSERT_NE(pg, nullptr);
    LPVOID dib = AVIStreamGetFrame(pg, 2);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(Header(dib)->biBitCount, 24);
    const auto pal = media_test::TestPalette();
    const std::vector<BYTE> idx = TestFrame(kW, kH, 8, 2);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The index is looked up with the 8-bit stride of 40 and the result with the 24-bit
            // stride of 112, in the same row order. For x = 2, y = 1 that is index byte 42 against
            // the three bytes from 118.
            const RGBQUAD q = pal[idx[static_cast<std::size_t>(y) * WIDTHBYTES(kW * 8) + x]];
            const BYTE* p = Bits(dib) + static_cast<std::size_t>(y) * WIDTHBYTES(kW * 24) + 3 * x;
            ASSERT_EQ(p[0], q.rgbBlue);
            ASSERT_EQ(p[1], q.rgbGreen);
            ASSERT_EQ(p[2], q.rgbRed);
        }
    AVIStreamGetFrameClose(pg);
}

TEST(AviFrames, TwentyFourBitFramesConvertToEightThroughTheApplicationTable) {
    const std::string path = WriteTestMovie("conv24.avi", Settings(24, AviCodec::Raw), 2);
    Stream s(path);
    BITMAPINFOHEADER want = Wanted(8);
    // The colour table is shared by the whole process, not tied to a decoder. Clearing it first
    // makes the refusal below independent of earlier tests, and clearing it at the end keeps this
    // table away from later ones.
    platform::ClearFrameColourTable();
    EXPECT_EQ(AVIStreamGetFrameOpen(s.video, &want), nullptr) << "no table set yet";

    // A table that names each 5-6-5 colour by its top bits, so the expected index is known.
    std::vector<BYTE> table(65536);
    // Folds the two bytes of the key together, so both halves affect the index: 0xF800 (pure red)
    // gives 248 and 0x001F (pure blue) gives 31. A decoder that swapped red and blue would pick
    // other entries.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<BYTE>((i >> 8) ^ (i & 0xFF));
    const auto pal = media_test::TestPalette();
    platform::SetFrameColourTable(table.data(), pal.data());
    PGETFRAME pg = AVIStreamGetFrameOpen(s.video, &want);
    ASSERT_NE(pg, nullptr);
    LPVOID dib = AVIStreamGetFrame(pg, 1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(Header(dib)->biBitCount, 8);
    // The colour table sits right behind the 40-byte header. It must hold the palette that was set
    // along with the lookup table, as a 24-bit stream has none of its own to offer.
    const auto* colours = reinterpret_cast<const RGBQUAD*>(static_cast<const BYTE*>(dib) + 40);
    EXPECT_EQ(colours[77].rgbRed, pal[77].rgbRed);
    EXPECT_EQ(colours[77].rgbBlue, pal[77].rgbBlue);
    const std::vector<BYTE> rgb = TestFrame(kW, kH, 24, 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const BYTE* p = rgb.data() + static_cast<std::size_t>(y) * WIDTHBYTES(kW * 24) + 3 * x;
            // Packs blue, green, red bytes into 5-6-5 with red on top. For blue 200, green 100,
            // red 50 the parts are 25, 800 and 12288, so the key is 13113 (0x3339) and the table
            // gives 0x33 ^ 0x39 = 10.
            const std::size_t key = ((p[2] & 0xF8u) << 8) | ((p[1] & 0xFCu) << 3) | (p[0] >> 3);
            ASSERT_EQ(Bits(dib)[static_cast<std::size_t>(y) * WIDTHBYTES(kW * 8) + x], table[key]);
        }
    AVIStreamGetFrameClose(pg);
    platform::ClearFrameColourTable();
}

TEST(AviFrames, RequestedFormatsTheDecoderCannotMakeAreRefused) {
    const std::string path = WriteTestMovie("refuse.avi", Settings(8, AviCodec::Raw), 1);
    Stream s(path);
    BITMAPINFOHEADER h = Wanted(16);
    EXPECT_EQ(AVIStreamGetFrameOpen(s.video, &h), nullptr);
    // The header is built anew before each request, so every refusal has a single cause and
    // nothing is carried over from the one before.
    h = Wanted(8);
    h.biCompression = BI_RLE8;
    EXPECT_EQ(AVIStreamGetFrameOpen(s.video, &h), nullptr);
    h = Wanted(8);
    h.biWidth = kW * 2; // no stretching
    EXPECT_EQ(AVIStreamGetFrameOpen(s.video, &h), nullptr);
    // The counter-check: the stream's own depth and exact size are accepted, so the refusals above
    // come from the field that was changed and not from asking for a format at all.
    h = Wanted(8);
    h.biWidth = kW;
    h.biHeight = kH;
    PGETFRAME pg = AVIStreamGetFrameOpen(s.video, &h);
    EXPECT_NE(pg, nullptr);
    AVIStreamGetFrameClose(pg);
}

// Callers draw into the frame they were given; asking again for it returns their
// drawing until they ask for a fresh decode, and a different frame in between
// decodes anew as well.
TEST(AviFrames, OutputBufferIsReusedUntilAFreshDecodeIsAsked) {
    for (AviCodec codec : {AviCodec::Raw, AviCodec::Rle8}) {
        const std::string path = WriteTestMovie("redecode.avi", Settings(8, codec), 4);
        Stream s(path);
        PGETFRAME pg = AVIStreamGetFrameOpen(s.video, nullptr);
        ASSERT_NE(pg, nullptr);
        const std::vector<BYTE> clean = TestFrame(kW, kH, 8, 3);
        const std::size_t bytes = clean.size();

        auto* dib = static_cast<BYTE*>(AVIStreamGetFrame(pg, 3));
        ASSERT_NE(dib, nullptr);
        BYTE* bits = dib + 40 + 1024;
        // Fifty bytes cover the first row of 40 and 10 bytes of the second. The byte checked
        // below, number 10, lies inside.
        std::memset(bits, 0xEE, 50); // a caller's drawing
        EXPECT_EQ(AVIStreamGetFrame(pg, 3), dib) << "same buffer";
        EXPECT_EQ(bits[10], 0xEE) << "drawing kept without a request to decode";

        // Does not decode by itself but marks the decoder, so that the next request for the same
        // frame fills the buffer again instead of handing it back as it is.
        platform::AVIStreamGetFrameForceDecode(pg);
        ASSERT_EQ(AVIStreamGetFrame(pg, 3), dib);
        // The comparison takes in the padding as well, 40 bytes for each row of 37 pixels, so here
        // the decoder has to write the padding just as the test frame has it.
        EXPECT_EQ(std::memcmp(bits, clean.data(), bytes), 0) << "clean after the forced decode";

        std::memset(bits, 0xEE, 50);
        ASSERT_NE(AVIStreamGetFrame(pg, 0), nullptr);
        ASSERT_NE(AVIStreamGetFrame(pg, 3), nullptr);
        // Reads through the pointer worked out from the first request, so it also relies on the
        // buffer staying in place while frame 0 is fetched in between.
        EXPECT_EQ(std::memcmp(bits, clean.data(), bytes), 0) << "clean after fetching another frame";
        AVIStreamGetFrameClose(pg);
    }
}

TEST(AviFrames, FramesOutsideTheStreamGiveNull) {
    const std::string path = WriteTestMovie("range.avi", Settings(8, AviCodec::Raw), 3);
    Stream s(path);
    PGETFRAME pg = AVIStreamGetFrameOpen(s.video, nullptr);
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(AVIStreamGetFrame(pg, -1), nullptr);
    // Three frames are numbered 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(AVIStreamGetFrame(pg, 3), nullptr);
    EXPECT_EQ(platform::AVIStreamGetFrameLastError(pg), AVIERR_BADPARAM);
    EXPECT_NE(AVIStreamGetFrame(pg, 2), nullptr);
    // The error belongs to the latest request: a good frame after a bad one sets it back to
    // AVIERR_OK.
    EXPECT_EQ(platform::AVIStreamGetFrameLastError(pg), AVIERR_OK);
    AVIStreamGetFrameClose(pg);
    EXPECT_EQ(AVIStreamGetFrameClose(pg), AVIERR_BADHANDLE) << "closing twice is refused";
}

TEST(AviFiles, ReferencesKeepStreamsAliveAndBadHandlesAreRefused) {
    const std::string path = WriteTestMovie("refs.avi", Settings(8, AviCodec::Raw), 2);
    AVIFileInit();
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, path.c_str(), 0, nullptr), AVIERR_OK);
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
    // Starts as a junk non-null value, so the check for null proves that a failed lookup clears
    // the caller's pointer.
    PAVISTREAM none = reinterpret_cast<PAVISTREAM>(1);
    EXPECT_EQ(AVIFileGetStream(file, &none, streamtypeAUDIO, 0), AVIERR_NODATA);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(AVIFileGetStream(file, &none, streamtypeVIDEO, 1), AVIERR_NODATA);
    // The count is 2 although a stream has been taken from the file as well, so streams do not add
    // to the file's count. The releases below bring it to 0 while the stream stays usable.
    EXPECT_EQ(AVIFileAddRef(file), 2u);
    EXPECT_EQ(AVIFileRelease(file), 1u);
    EXPECT_EQ(AVIFileRelease(file), 0u);
    EXPECT_EQ(AVIFileRelease(file), 0u) << "a released file is no longer known";

    PGETFRAME pg = AVIStreamGetFrameOpen(video, nullptr);
    // Opening the decoder raised the stream's count to 2, so the caller's release leaves 1. The
    // stream then outlives both the file handle and the caller's own reference until the decoder
    // is closed.
    EXPECT_EQ(AVIStreamRelease(video), 1u) << "the decoder holds a reference";
    ASSERT_NE(AVIStreamGetFrame(pg, 1), nullptr);
    AVIStreamGetFrameClose(pg);

    AVISTREAMINFO info{};
    // Closing the decoder dropped the last reference, so the old handle is now unknown. Calls that
    // return a status report a bad handle, while the length call, which has no status to give,
    // returns -1.
    EXPECT_EQ(AVIStreamInfo(video, &info, sizeof(info)), AVIERR_BADHANDLE);
    EXPECT_EQ(AVIStreamLength(video), -1);
    PAVIFILE missing = nullptr;
    EXPECT_EQ(AVIFileOpen(&missing, "no_such_movie.avi", 0, nullptr), AVIERR_FILEOPEN);
    EXPECT_EQ(AVIFileOpen(&missing, path.c_str(), 0x1001, nullptr), AVIERR_READONLY);
    AVIFileExit();
}

TEST(AviFiles, StreamOpensFromFileWithWindowsPathsInAnyCase) {
    const std::string path = WriteTestMovie("CaseMovie.avi", Settings(8, AviCodec::Raw), 2);
    // The name CaseMovie.avi is 13 characters long, so this swaps the file name for one in other
    // case and keeps the directory. The loop below then turns the slashes around in the whole
    // path.
    std::string odd = path.substr(0, path.size() - 13) + "casemovie.AVI";
    for (char& c : odd)
        if (c == '/')
            c = '\\';
    PAVISTREAM video = nullptr;
    ASSERT_EQ(AVIStreamOpenFromFile(&video, odd.c_str(), streamtypeVIDEO, 0, 0, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamLength(video), 2);
    LONG size = 0;
    // The first call passes no buffer and asks for the size; the second fills a buffer of that
    // size. For 8 bits the size is the header plus 256 colours of 4 bytes, 40 + 1024 = 1064.
    ASSERT_EQ(AVIStreamReadFormat(video, 0, nullptr, &size), AVIERR_OK);
    EXPECT_EQ(size, 40 + 1024);
    std::vector<BYTE> format(static_cast<std::size_t>(size));
    ASSERT_EQ(AVIStreamReadFormat(video, 0, format.data(), &size), AVIERR_OK);
    EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(format.data())->biWidth, kW);
    // The caller never receives a file handle from this way of opening, and one release is enough
    // to bring the stream to 0.
    EXPECT_EQ(AVIStreamRelease(video), 0u);
}

TEST(AviFiles, SoundTrackReadsAcrossChunks) {
    platform::AviAudioSettings a;
    a.channels = 2;
    a.samplesPerSec = 11025;
    a.bitsPerSample = 16;
    // One sample here means both channels together, 2 * 2 = 4 bytes, so the track has 1001 samples
    // in 4004 bytes.
    std::vector<BYTE> pcm(4 * 1001);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<BYTE>(i * 31 + i / 256);
    const std::string path = WriteTestMovie("sound.avi", Settings(8, AviCodec::Rle8), 5, &a, &pcm);
    ASSERT_FALSE(path.empty());
    Stream s(path);
    PAVISTREAM audio = nullptr;
    ASSERT_EQ(AVIFileGetStream(s.file, &audio, streamtypeAUDIO, 0), AVIERR_OK);
    AVISTREAMINFO info{};
    ASSERT_EQ(AVIStreamInfo(audio, &info, sizeof(info)), AVIERR_OK);
    EXPECT_EQ(info.dwSampleSize, 4u);
    EXPECT_EQ(info.dwRate / info.dwScale, 11025u);
    EXPECT_EQ(AVIStreamLength(audio), 1001);

    LONG size = 0;
    ASSERT_EQ(AVIStreamReadFormat(audio, 0, nullptr, &size), AVIERR_OK);
    std::vector<BYTE> fmt(static_cast<std::size_t>(size));
    ASSERT_EQ(AVIStreamReadFormat(audio, 0, fmt.data(), &size), AVIERR_OK);
    WAVEFORMATEX wf{};
    // A PCM format may be stored without the last field of WAVEFORMATEX, so no more is copied than
    // the stream gave. Fields that were not stored stay zero.
    std::memcpy(&wf, fmt.data(), std::min(fmt.size(), sizeof(wf)));
    EXPECT_EQ(wf.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(wf.nChannels, 2);
    EXPECT_EQ(wf.nSamplesPerSec, 11025u);

    struct Case {
        LONG start, samples, buffer;
        LONG wantSamples;
    };
    // A read is cut by whichever runs out first. From 990, 11 samples are left before 1001; a
    // buffer of 41 bytes holds 10 whole samples, with one byte unused. Starting exactly at the end
    // is no error and gives 0 samples.
    for (const Case c : {Case{0, 1001, 4004, 1001}, Case{150, 500, 4004, 500}, Case{990, 100, 4004, 11},
                         Case{10, 100, 41, 10}, Case{1001, 5, 100, 0}}) {
        std::vector<BYTE> buf(static_cast<std::size_t>(c.buffer));
        // Preset to -1 so that the empty read has to store its zeros and cannot pass on leftover
        // values.
        LONG bytes = -1, samples = -1;
        ASSERT_EQ(AVIStreamRead(audio, c.start, c.samples, buf.data(), c.buffer, &bytes, &samples), AVIERR_OK)
            << c.start;
        EXPECT_EQ(samples, c.wantSamples) << c.start;
        EXPECT_EQ(bytes, 4 * c.wantSamples);
        EXPECT_EQ(std::memcmp(buf.data(), pcm.data() + 4 * c.start, static_cast<std::size_t>(bytes)), 0) << c.start;
    }
    LONG bytes = 0, samples = 0;
    // Without a buffer the call reports the room needed, 10 samples * 4 bytes = 40, and copies
    // nothing.
    EXPECT_EQ(AVIStreamRead(audio, 0, 10, nullptr, 0, &bytes, &samples), AVIERR_OK);
    EXPECT_EQ(bytes, 40);
    BYTE tiny[3];
    // Three bytes cannot hold even one sample of 4, which is an error and not a short read. A
    // start of 2000, beyond the end at 1001, is refused as a bad parameter.
    EXPECT_EQ(AVIStreamRead(audio, 0, 10, tiny, 3, &bytes, &samples), AVIERR_BUFFERTOOSMALL);
    EXPECT_EQ(AVIStreamRead(audio, 2000, 10, tiny, 3, &bytes, &samples), AVIERR_BADPARAM);
    AVIStreamRelease(audio);
}

TEST(AviWriterChecks, InvalidSettingsAreRefusedAndPartialFilesRemoved) {
    struct Bad {
        int w, h, bits;
        AviCodec codec;
    };
    // Each entry breaks one rule: a width of zero, a depth of 16 bits, RLE8 with 24 bits, and JPEG
    // with 8. A refusal must also leave a text in error().
    for (const Bad b : {Bad{0, 10, 8, AviCodec::Raw}, Bad{10, 10, 16, AviCodec::Raw}, Bad{10, 10, 24, AviCodec::Rle8},
                        Bad{10, 10, 8, AviCodec::Jpeg}}) {
        platform::AviVideoSettings v = Settings(b.bits, b.codec);
        v.width = b.w;
        v.height = b.h;
        platform::AviWriter w;
        EXPECT_FALSE(w.open(media_test::TempPath("bad.avi"), v));
        EXPECT_FALSE(w.error().empty());
    }
    const std::string path = media_test::TempPath("partial.avi");
    {
        // The inner scope destroys the writer with one frame added and close() never called. The
        // check after it expects the unfinished file to be gone from the disk.
        platform::AviWriter w;
        ASSERT_TRUE(w.open(path, Settings(8, AviCodec::Raw)));
        ASSERT_TRUE(w.addFrame(TestFrame(kW, kH, 8, 0).data()));
        EXPECT_FALSE(w.addAudio(std::vector<BYTE>(4))) << "no sound track was declared";
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    platform::AviWriter w;
    // A path that cannot be created makes open() return false, in the same way as bad settings do.
    EXPECT_FALSE(w.open("/nonexistent_dir/x.avi", Settings(8, AviCodec::Raw)));
}

// Compares just the high word, so the low word may hold any value.
TEST(AviFiles, VersionIsNotTheOneWithTheDecoderPositionHack) { EXPECT_NE(HIWORD(VideoForWindowsVersion()), 0x010A); }

} // namespace
