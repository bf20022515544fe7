// The two ways the program holds a packed DIB (a global-memory handle and a pointer to
// the block), the row-pointer table all pixel loops go through, and the arithmetic of
// the block's layout: header, colour table, rows padded to 32 bits, bottom row first.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <cstdint>

// A packed DIB in global memory; the holder locks it for the pointer and frees it.
using HDIB = HGLOBAL;
// A pointer to a packed DIB: 40-byte header, colour table, bits.
using lpbi_t = BITMAPINFOHEADER*;
// One pointer per row; through a LinePtrs built here index 0 is the top row.
using LinePtrs = BYTE**;

constexpr DWORD kDibHeaderSize = 40;

// Bytes of one row: rows are padded to a multiple of 4 bytes.
constexpr std::size_t DibStride(std::int64_t width, int bitCount) {
    return static_cast<std::size_t>(((width * bitCount + 31) / 32) * 4);
}

// Colours in the table: biClrUsed, or 1 << depth for depths up to 8 when it is 0.
inline int DibColourCount(const BITMAPINFOHEADER* h) {
    if (h->biClrUsed != 0)
        return static_cast<int>(h->biClrUsed);
    return h->biBitCount <= 8 ? 1 << h->biBitCount : 0;
}

inline RGBQUAD* DibColours(BITMAPINFOHEADER* h) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(h) + kDibHeaderSize);
}
inline const RGBQUAD* DibColours(const BITMAPINFOHEADER* h) {
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + kDibHeaderSize);
}

// The first row in memory (the bottom row).
inline BYTE* DibBits(BITMAPINFOHEADER* h) {
    return reinterpret_cast<BYTE*>(h) + kDibHeaderSize + 4 * static_cast<std::size_t>(DibColourCount(h));
}
inline const BYTE* DibBits(const BITMAPINFOHEADER* h) {
    return reinterpret_cast<const BYTE*>(h) + kDibHeaderSize + 4 * static_cast<std::size_t>(DibColourCount(h));
}

inline std::size_t DibImageSize(const BITMAPINFOHEADER* h) {
    return DibStride(h->biWidth, h->biBitCount) *
           static_cast<std::size_t>(h->biHeight < 0 ? -h->biHeight : h->biHeight);
}

// The 5-6-5 index of a colour into the colour lookup table.
constexpr int PalTableIndex(int r, int g, int b) { return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3); }

// RAII lock of an HDIB: the pointer while the object lives.
class DibLock {
public:
    explicit DibLock(HDIB h) : h_(h), p_(h ? static_cast<lpbi_t>(GlobalLock(h)) : nullptr) {}
    ~DibLock() {
        if (p_)
            GlobalUnlock(h_);
    }
    DibLock(const DibLock&) = delete;
    DibLock& operator=(const DibLock&) = delete;
    lpbi_t get() const { return p_; }
    lpbi_t operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    HDIB h_;
    lpbi_t p_;
};
