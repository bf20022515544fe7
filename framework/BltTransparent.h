// The colour-keyed blit of thumbs, list icons and label symbols drawn over artwork.
#pragma once

#include "platform/win.h"

// Draws the bitmap at (x, y) of the DC leaving every pixel of the key colour transparent.
// x and y are read as signed 16-bit values. The bitmap is unchanged afterwards.
void BltTransparent(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF key);
// Where the palette comes from that the program's 8-bit bitmaps take their colours from
// (null when none is loaded): BltTransparent matches the key of an 8-bit bitmap in it, as
// its pixels were matched. Without it the key is matched among the screen's fixed colours.
void SetTransparentKeyPalette(HPALETTE (*palette)());

// A bitmap made ready once for colour-keyed drawing onto DCs of one depth: the key's mask
// and the picture on black, so that each drawing is two blits instead of the nine and
// four bitmaps of BltTransparent, with the same pixels. Only for deep (16 bits and more)
// DCs in the MM_TEXT mapping; `ok` is false otherwise, and BltTransparent is the way.
class TransparentPicture {
public:
    TransparentPicture(HDC compatible, HBITMAP bitmap, COLORREF key);
    ~TransparentPicture();
    TransparentPicture(const TransparentPicture&) = delete;
    TransparentPicture& operator=(const TransparentPicture&) = delete;

    bool ok() const { return mask_ && picture_; }
    // Whether a DC takes the fast drawing (deep, MM_TEXT).
    static bool Suits(HDC hdc);
    // As BltTransparent(hdc, bitmap, x, y, key) for a DC that suits.
    void draw(HDC hdc, int x, int y) const;

private:
    HBITMAP mask_ = nullptr;    // white where the key was, black elsewhere
    HBITMAP picture_ = nullptr; // the picture, black where the key was
    int width_ = 0;
    int height_ = 0;
};
