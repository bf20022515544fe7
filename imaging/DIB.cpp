// Reading, writing, creating and copying packed DIBs.
#include "imaging/DIB.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DibReader.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingReports.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr RGBQUAD kVgaColours[16] = {
    {0, 0, 0, 0},          {0, 0, 0x80, 0},    {0, 0x80, 0, 0},    {0, 0x80, 0x80, 0},
    {0x80, 0, 0, 0},       {0x80, 0, 0x80, 0}, {0x80, 0x80, 0, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0x80, 0x80, 0x80, 0}, {0, 0, 0xFF, 0},    {0, 0xFF, 0, 0},    {0, 0xFF, 0xFF, 0},
    {0xFF, 0, 0, 0},       {0xFF, 0, 0xFF, 0}, {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0},
};

HDIB Finish(imaging::DibReadResult result, const char* who) {
    if (result.status == imaging::DibReadStatus::Refused)
        imaging::ReportPictureProblem(std::string(who) + " - picture refused: " + result.reason + ".");
    return result.dib;
}

void PutLE16(BYTE* p, std::uint16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void PutLE32(BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

HDIB DibFromFile(const char* path) {
    if (!path)
        return nullptr;
    std::FILE* f = platform::WinFopen(path, "rb");
    if (!f)
        return nullptr;
    HDIB dib = DibFromFilePtr(f);
    std::fclose(f);
    return dib;
}

HDIB DibFromFilePtr(std::FILE* file) { return DibFromFilePtrLimited(file, std::numeric_limits<std::uint64_t>::max()); }

HDIB DibFromFilePtrLimited(std::FILE* file, std::uint64_t limit) {
    if (!file)
        return nullptr;
    imaging::FileDibSource source(file, limit);
    return Finish(imaging::ReadDib(source), "DibFromFilePtr");
}

HDIB DibFromMemory(std::span<const BYTE> bytes) {
    imaging::MemoryDibSource source(bytes);
    return Finish(imaging::ReadDib(source), "DibFromMemory");
}

HDIB ReadDibHeader(std::FILE* file) {
    if (!file)
        return nullptr;
    // The header part of a checked read: the whole picture is read and its bits dropped,
    // so that a header is only ever handed out once it was found to fit its data.
    HDIB whole = DibFromFilePtr(file);
    if (!whole)
        return nullptr;
    HDIB header = nullptr;
    {
        DibLock lock(whole);
        const std::size_t headerBytes = kDibHeaderSize + 4 * static_cast<std::size_t>(DibColourCount(lock.get()));
        header = GlobalAlloc(GMEM_MOVEABLE, headerBytes);
        if (header) {
            std::memcpy(GlobalLock(header), lock.get(), headerBytes);
            GlobalUnlock(header);
        }
    }
    GlobalFree(whole);
    return header;
}

HDIB DecompressDib(HDIB hdib) {
    if (!hdib) {
        ErrorReport("DIB", 1188, "Unexpected NULL HDIB in DecompressDib()");
        return nullptr;
    }
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(hdib));
    if (!p) {
        ErrorReport("DIB", 1195, "Unexpected NULL lpbi in DecompressDib()");
        return nullptr;
    }
    if (p->biCompression == BI_RGB || p->biCompression == BI_BITFIELDS) {
        GlobalUnlock(hdib);
        return hdib;
    }
    const std::size_t tableBytes = 4 * static_cast<std::size_t>(DibColourCount(p));
    const SIZE_T blockBytes = GlobalSize(hdib);
    HDIB out = nullptr;
    if (kDibHeaderSize + tableBytes + p->biSizeImage <= blockBytes)
        out = static_cast<HDIB>(ICImageDecompress(nullptr, 0, reinterpret_cast<BITMAPINFO*>(p),
                                                  reinterpret_cast<BYTE*>(p) + kDibHeaderSize + tableBytes, nullptr));
    GlobalUnlock(hdib);
    if (!out)
        return nullptr;
    GlobalFree(hdib);
    return out;
}

std::vector<BYTE> DibFileBytes(const BITMAPINFOHEADER* lpbi) {
    std::vector<BYTE> bytes;
    if (!lpbi)
        return bytes;
    const std::size_t tableBytes = 4 * static_cast<std::size_t>(DibColourCount(lpbi));
    const std::size_t imageBytes = lpbi->biSizeImage ? lpbi->biSizeImage : DibImageSize(lpbi);
    const std::size_t offBits = 14 + kDibHeaderSize + tableBytes;
    bytes.resize(offBits + imageBytes);
    BYTE* p = bytes.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLE32(p + 2, static_cast<std::uint32_t>(bytes.size()));
    PutLE16(p + 6, 0);
    PutLE16(p + 8, 0);
    PutLE32(p + 10, static_cast<std::uint32_t>(offBits));
    // The header field by field, so that the file has its little-endian layout.
    BYTE* h = p + 14;
    PutLE32(h, kDibHeaderSize);
    PutLE32(h + 4, static_cast<std::uint32_t>(lpbi->biWidth));
    PutLE32(h + 8, static_cast<std::uint32_t>(lpbi->biHeight));
    PutLE16(h + 12, lpbi->biPlanes);
    PutLE16(h + 14, lpbi->biBitCount);
    PutLE32(h + 16, lpbi->biCompression);
    PutLE32(h + 20, static_cast<std::uint32_t>(imageBytes));
    PutLE32(h + 24, static_cast<std::uint32_t>(lpbi->biXPelsPerMeter));
    PutLE32(h + 28, static_cast<std::uint32_t>(lpbi->biYPelsPerMeter));
    PutLE32(h + 32, static_cast<std::uint32_t>(DibColourCount(lpbi)));
    PutLE32(h + 36, lpbi->biClrImportant);
    const BYTE* src = reinterpret_cast<const BYTE*>(lpbi) + kDibHeaderSize;
    std::memcpy(p + 14 + kDibHeaderSize, src, tableBytes + imageBytes);
    return bytes;
}

bool WriteDibFile(const std::string& path, const BITMAPINFOHEADER* lpbi, std::string* error) {
    if (!lpbi) {
        if (error)
            *error = "no picture";
        return false;
    }
    return platform::WriteFileAtomically(path, DibFileBytes(lpbi), error);
}

int DibToFile(const char* path, HDIB hdib) {
    if (!hdib || !path)
        return 0;
    DibLock lock(hdib);
    if (!lock)
        return 0;
    std::string why;
    if (!WriteDibFile(path, lock.get(), &why)) {
        ErrorShow(3004, ErrorSeverityError, nullptr, path);
        return 0;
    }
    return 1;
}

int DibToFile(std::FILE* file, HDIB hdib) {
    if (!hdib || !file)
        return 0;
    DibLock lock(hdib);
    if (!lock)
        return 0;
    const std::vector<BYTE> bytes = DibFileBytes(lock.get());
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
        ErrorShow(3005, ErrorSeverityError, "", "DibToFile - the picture could not be written in full.");
        return 0;
    }
    return 1;
}

HDIB CreateDib(int depth, int width, int height) {
    if (width <= 0 || height <= 0 || width > imaging::kMaxDibSide || height > imaging::kMaxDibSide)
        return nullptr;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return nullptr;
    const int colours = depth <= 8 ? 1 << depth : 0;
    const std::size_t image = DibStride(width, depth) * static_cast<std::size_t>(height);
    HDIB h = GlobalAlloc(GMEM_MOVEABLE, kDibHeaderSize + 4 * static_cast<std::size_t>(colours) + image);
    if (!h)
        return nullptr;
    auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
    *p = BITMAPINFOHEADER{};
    p->biSize = kDibHeaderSize;
    p->biWidth = width;
    p->biHeight = height;
    p->biPlanes = 1;
    p->biBitCount = static_cast<WORD>(depth);
    p->biCompression = BI_RGB;
    p->biSizeImage = static_cast<DWORD>(image);
    p->biClrUsed = static_cast<DWORD>(colours);
    RGBQUAD* table = DibColours(p);
    if (depth == 1) {
        table[0] = kVgaColours[0];
        table[1] = kVgaColours[15];
    } else {
        for (int i = 0; i < colours; ++i)
            table[i] = kVgaColours[i % 16];
    }
    GlobalUnlock(h);
    return h;
}

HDIB CopyDibRect(HDIB hdib, int x, int y, int w, int h) {
    DibLock src(hdib);
    if (!src)
        return nullptr;
    const BITMAPINFOHEADER* s = src.get();
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > s->biWidth || y + h > s->biHeight) {
        ErrorReport("DIB", 904, "CopyDibRect cannot copy rect (%d,%d,%d,%d) from DIB size (%dx%d)", x, y, w, h,
                    static_cast<int>(s->biWidth), static_cast<int>(s->biHeight));
        return nullptr;
    }
    if (s->biCompression != BI_RGB) {
        ErrorReport("DIB", 911, "CopyDibRect cannot copy a compressed DIB.");
        return nullptr;
    }
    if (s->biBitCount == 15)
        ErrorReport("DIB", 916, "Warning: 15-bit DIB passed to CopyDibRect - not sure this'll work!");
    if (s->biBitCount < 8) {
        ErrorReport("DIB", 904, "CopyDibRect cannot copy rect (%d,%d,%d,%d) from DIB size (%dx%d)", x, y, w, h,
                    static_cast<int>(s->biWidth), static_cast<int>(s->biHeight));
        return nullptr;
    }
    HDIB copy = CreateDib(s->biBitCount, w, h);
    DibLock dst(copy);
    if (!dst)
        return nullptr;
    LinePtrs srcRows = GetLinePtrs(s);
    LinePtrs dstRows = GetLinePtrs(dst.get());
    if (srcRows && dstRows) {
        const int b = s->biBitCount / 8;
        CopyRowBlock(dstRows, srcRows, x * b, y, w * b, h, 0, 0);
    }
    FreeLinePtrs(srcRows);
    FreeLinePtrs(dstRows);
    if (s->biBitCount <= 8)
        std::memcpy(DibColours(dst.get()), DibColours(s), 4 * std::min(DibColourCount(s), 1 << s->biBitCount));
    return copy;
}

HDIB CopyDib(HDIB hdib) {
    DibLock src(hdib);
    if (!src)
        return nullptr;
    const int w = src->biWidth, h = src->biHeight;
    return CopyDibRect(hdib, 0, 0, w, h);
}
