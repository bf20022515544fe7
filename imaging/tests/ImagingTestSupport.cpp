/*
 * Makes the inputs the imaging tests run on and gives them a known environment. One fixed
 * 256-colour palette is the root: the colour tables of 8-bit DIBs, the 5-6-5 lookup table and the
 * palette file text are derived from it, so they agree with each other. The fixture resets the
 * palette, the colour cache and the host around each test and points data file names at one
 * temporary folder. LoadPalette() writes its files there before loading them, so it relies on
 * SetUp having run.
 */
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/tests/TestFolder.h"

#include "imaging/AppPalette.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace imgtest {

const std::array<PALETTEENTRY, 256>& Palette() {
    static const std::array<PALETTEENTRY, 256> palette = [] {
        std::array<PALETTEENTRY, 256> p{};
        int n = 0;
        // Six levels per channel, 20 to 220 in steps of 40, make 216 entries at 33 + 36r + 6g + b,
        // ending at 248. No level is 0 or 255, so the cube cannot duplicate the pure colours set
        // below.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b, ++n)
                    p[33 + n] = PALETTEENTRY{static_cast<BYTE>(20 + r * 40), static_cast<BYTE>(20 + g * 40),
                                             static_cast<BYTE>(20 + b * 40), 0};
        for (int i = 1; i <= 32; ++i)
            p[i] = PALETTEENTRY{static_cast<BYTE>(i * 8 - 4), static_cast<BYTE>(i * 8 - 4),
                                static_cast<BYTE>(i * 8 - 4), 0};
        for (int i = 249; i < 256; ++i)
            p[i] = PALETTEENTRY{static_cast<BYTE>(i - 200), 10, 200, 0};
        // The fixed colours come after the loops because they replace entries those have filled:
        // 47 was the cube's (20, 100, 100), and 249, 251, 253 and 255 were bluish fillers.
        p[0] = PALETTEENTRY{0, 0, 0, 0};
        p[255] = PALETTEENTRY{255, 255, 255, 0};
        p[249] = PALETTEENTRY{255, 0, 0, 0};
        p[251] = PALETTEENTRY{255, 255, 0, 0};
        p[253] = PALETTEENTRY{255, 0, 255, 0};
        p[47] = PALETTEENTRY{0, 255, 0, 0};
        return p;
    }();
    return palette;
}

std::vector<RGBQUAD> PaletteQuads() {
    std::vector<RGBQUAD> quads(256);
    for (int i = 0; i < 256; ++i)
        quads[i] = RGBQUAD{Palette()[i].peBlue, Palette()[i].peGreen, Palette()[i].peRed, 0};
    return quads;
}

// Built once per process, since it takes 65,536 nearest-colour searches.
const Bytes& PalTableBytes() {
    static const Bytes table = [] {
        BYTE entries[256 * 4];
        for (int i = 0; i < 256; ++i) {
            entries[4 * i] = Palette()[i].peRed;
            entries[4 * i + 1] = Palette()[i].peGreen;
            entries[4 * i + 2] = Palette()[i].peBlue;
            entries[4 * i + 3] = 0;
        }
        Bytes t(65536);
        for (int k = 0; k < 65536; ++k) {
            // The 5-6-5 colour widened by repeating its top bits, so that white stays white.
            const int r = (k >> 11) & 0x1F, g = (k >> 5) & 0x3F, b = k & 0x1F;
            // The colour goes in blue first, while the palette entries above are laid out red
            // first; swapping either would match the wrong channels. For k = 0xF800, r is 31 and
            // widens to 248 | 7 = 255, pure red.
            const BYTE colour[4] = {static_cast<BYTE>(b << 3 | b >> 2), static_cast<BYTE>(g << 2 | g >> 4),
                                    static_cast<BYTE>(r << 3 | r >> 2), 0};
            t[static_cast<std::size_t>(k)] = NearestPaletteIndex(colour, entries);
        }
        return t;
    }();
    return table;
}

std::string PaletteFileText() {
    std::string text = "JASC-PAL\n0100\n256\n";
    for (const PALETTEENTRY& e : Palette())
        text += std::to_string(e.peRed) + " " + std::to_string(e.peGreen) + " " + std::to_string(e.peBlue) + "\n";
    return text;
}

HDIB NewDib(int depth, int width, int height, const Bytes& bits, const std::vector<RGBQUAD>& colours) {
    // Given colours win; without them an 8-bit picture gets the test palette and other depths get
    // no table.
    const std::vector<RGBQUAD> table = !colours.empty() ? colours
                                       : depth == 8     ? PaletteQuads()
                                                        : std::vector<RGBQUAD>{};
    const std::size_t image = DibStride(width, depth) * static_cast<std::size_t>(height);
    // Header, colour table and pixels share one block. An 8-bit picture of 3 x 2 needs 1024 bytes
    // of colours and 2 rows of 4 bytes after the header. Zeroed memory keeps pixels that `bits`
    // does not supply at 0.
    HDIB h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDibHeaderSize + 4 * table.size() + image);
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
    p->biSize = kDibHeaderSize;
    p->biWidth = width;
    p->biHeight = height;
    p->biPlanes = 1;
    p->biBitCount = static_cast<WORD>(depth);
    p->biCompression = BI_RGB;
    p->biSizeImage = static_cast<DWORD>(image);
    p->biClrUsed = static_cast<DWORD>(table.size());
    if (!table.empty())
        std::memcpy(DibColours(p), table.data(), 4 * table.size());
    // DibBits is given only the header pointer, so the header is filled in first. Surplus input is
    // cut at the image size, and a short one leaves the rest zero.
    if (!bits.empty())
        std::memcpy(DibBits(p), bits.data(), std::min(bits.size(), image));
    GlobalUnlock(h);
    return h;
}

namespace {
// Low byte first, as .bmp files need: 0x1234 becomes 34 12.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
} // namespace

Bytes BuildBmp(const BmpLayout& s) {
    Bytes info;
    Put32(info, s.headerSize);
    // The 12-byte core header has 16-bit sizes and ends after the bit count, so the later fields
    // are left out.
    if (s.headerSize == 12) {
        Put16(info, static_cast<std::uint16_t>(s.width));
        Put16(info, static_cast<std::uint16_t>(s.height));
        Put16(info, s.planes);
        Put16(info, s.bits);
    } else {
        Put32(info, static_cast<std::uint32_t>(s.width));
        Put32(info, static_cast<std::uint32_t>(s.height));
        Put16(info, s.planes);
        Put16(info, s.bits);
        Put32(info, s.compression);
        Put32(info, s.sizeImage);
        Put32(info, 0);
        Put32(info, 0);
        Put32(info, s.clrUsed);
        Put32(info, 0);
        // The fields above come to 40 bytes; a larger headerSize is padded with zeros and a
        // smaller one cuts them off. This must precede the colours, which follow the header
        // directly.
        info.resize(s.headerSize, 0);
    }
    for (const RGBQUAD& c : s.colours) {
        info.push_back(c.rgbBlue);
        info.push_back(c.rgbGreen);
        info.push_back(c.rgbRed);
        if (s.headerSize != 12)
            info.push_back(0);
    }
    Bytes out;
    if (s.fileHeader) {
        // With offBits at -1 the pixels follow the table: 14 + 40 + 1024 = 1078 for 256 colours.
        // Any other value is written as it is, even one that points into the headers.
        const std::uint32_t off =
            s.offBits >= 0 ? static_cast<std::uint32_t>(s.offBits) : 14 + static_cast<std::uint32_t>(info.size());
        out.push_back('B');
        out.push_back('M');
        Put32(out, static_cast<std::uint32_t>(14 + info.size() + s.pixels.size()));
        Put32(out, 0);
        Put32(out, off);
    }
    out.insert(out.end(), info.begin(), info.end());
    // An offset beyond the table is honoured by a gap of zeros; a smaller one changes only the
    // header field.
    if (s.fileHeader && s.offBits > static_cast<std::int64_t>(out.size()))
        out.resize(static_cast<std::size_t>(s.offBits), 0);
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    return out;
}

HBITMAP FilledBitmap(int w, int h, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have 1 bit per pixel.
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(dc, x, y, colour);
    // The bitmap has to leave the DC before the caller can select it elsewhere or delete it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bm;
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

void SetBitmapPixel(HBITMAP bitmap, int x, int y, COLORREF colour) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, x, y, colour);
    SelectObject(dc, old);
    DeleteDC(dc);
}

Bytes EncodeJpeg(int width, int height, const Bytes& samples, int components, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on a fatal error, so no error path is needed here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows its own, which is why it is freed
    // below.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality then adjusts the tables
    // they install.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    while (c.next_scanline < c.image_height) {
        // next_scanline moves on with each row written. For 8 RGB pixels rowBytes is 24, so row 3
        // starts at sample 72; `samples` must hold height full rows.
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + rowBytes * c.next_scanline);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // Copied only after jpeg_finish_compress, which flushes the data and settles the final buffer
    // and size.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

const std::filesystem::path& TempDir() {
    // One folder serves the whole process, so a file stays for later tests until it is
    // overwritten.
    static const testsupport::TestFolder folder("terrox-imaging-");
    return folder.path();
}

std::string TempPath(const std::string& name) { return (TempDir() / name).string(); }

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::string& text) {
    // Binary mode keeps each "\n" a single byte on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ImagingFixture::SetUp() {
    ErrorFixture::SetUp();
    // Palette and colour cache are global, so what an earlier test loaded is dropped before this
    // one starts.
    imaging::UnloadAppPalette();
    imaging::ResetColourIndexCache();
    imaging::Host host;
    host.fileName = [](const char* name) { return TempPath(name); };
    host.screenBitsPerPixel = [] { return 24; };
    imaging::SetHost(std::move(host));
}

void ImagingFixture::TearDown() {
    imaging::UnloadAppPalette();
    imaging::ResetColourIndexCache();
    imaging::SetHost(imaging::Host{});
    ErrorFixture::TearDown();
}

void ImagingFixture::LoadPalette() {
    WriteFile(TempPath("terroxpal.sts"), PaletteFileText());
    WriteFile(TempPath("paltable.sts"), PalTableBytes());
    LoadAppPalette();
    LoadPalTable();
}

std::vector<std::string> ImagingFixture::Reports() {
    std::vector<std::string> texts;
    // Boxes with the restart advice are skipped, so a fatal report and its closing box count as
    // one entry.
    for (const std::string& t : BoxTexts())
        if (t.find("We recommend you restart Windows") == std::string::npos)
            texts.push_back(t);
    return texts;
}

} // namespace imgtest
