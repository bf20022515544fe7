#include "framework/BltTransparent.h"

#include <cstdint>

namespace {

// A memory DC holding one bitmap for the length of a blit.
class BitmapDC {
public:
    BitmapDC(HDC compatible, HBITMAP bitmap, bool ownsBitmap)
        : dc_(CreateCompatibleDC(compatible)), bitmap_(bitmap), owns_(ownsBitmap) {
        if (dc_ && bitmap_)
            previous_ = SelectObject(dc_, bitmap_);
    }
    ~BitmapDC() {
        if (dc_) {
            if (previous_)
                SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
        if (owns_ && bitmap_)
            DeleteObject(bitmap_);
    }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;

    bool ok() const { return dc_ && bitmap_ && previous_; }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    bool owns_;
    HGDIOBJ previous_ = nullptr;
};

HPALETTE (*gKeyPalette)() = nullptr;

} // namespace

void SetTransparentKeyPalette(HPALETTE (*palette)()) { gKeyPalette = palette; }

void BltTransparent(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF key) {
    x = static_cast<std::int16_t>(x);
    y = static_cast<std::int16_t>(y);
    BITMAP info{};
    if (!hdc || !bitmap || !GetObject(bitmap, sizeof info, &info))
        return;

    BitmapDC picture(hdc, bitmap, false);
    if (!picture.ok())
        return;
    SetMapMode(picture.dc(), GetMapMode(hdc));
    POINT size{info.bmWidth, info.bmHeight};
    DPtoLP(picture.dc(), &size, 1);
    const int w = size.x;
    const int h = size.y;

    BitmapDC back(hdc, CreateBitmap(w, h, 1, 1, nullptr), true);
    BitmapDC object(hdc, CreateBitmap(w, h, 1, 1, nullptr), true);
    BitmapDC work(hdc, CreateCompatibleBitmap(hdc, w, h), true);
    BitmapDC save(hdc, CreateCompatibleBitmap(hdc, w, h), true);
    if (!back.ok() || !object.ok() || !work.ok() || !save.ok())
        return;
    SetMapMode(work.dc(), GetMapMode(hdc));

    BitBlt(save.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCCOPY);
    // Key pixels become 1 in the object mask, the picture 0; the back mask is its inverse.
    // On a palette screen the program's bitmaps hold the application palette's colours, so
    // the key is matched in that palette, as the bitmap's own pixels were.
    HPALETTE keyPalette = info.bmBitsPixel == 8 && gKeyPalette ? gKeyPalette() : nullptr;
    HPALETTE oldPalette = keyPalette ? SelectPalette(picture.dc(), keyPalette, FALSE) : nullptr;
    const COLORREF oldBack = SetBkColor(
        picture.dc(), keyPalette ? PALETTERGB(GetRValue(key), GetGValue(key), GetBValue(key)) : key);
    BitBlt(object.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCCOPY);
    SetBkColor(picture.dc(), oldBack);
    if (keyPalette)
        SelectPalette(picture.dc(), oldPalette, FALSE);
    BitBlt(back.dc(), 0, 0, w, h, object.dc(), 0, 0, NOTSRCCOPY);

    // The target with the picture's place blacked out, or-ed with the picture on black.
    BitBlt(work.dc(), 0, 0, w, h, hdc, x, y, SRCCOPY);
    BitBlt(work.dc(), 0, 0, w, h, object.dc(), 0, 0, SRCAND);
    BitBlt(picture.dc(), 0, 0, w, h, back.dc(), 0, 0, SRCAND);
    BitBlt(work.dc(), 0, 0, w, h, picture.dc(), 0, 0, SRCPAINT);
    BitBlt(hdc, x, y, w, h, work.dc(), 0, 0, SRCCOPY);

    BitBlt(picture.dc(), 0, 0, w, h, save.dc(), 0, 0, SRCCOPY);
}

bool TransparentPicture::Suits(HDC hdc) {
    return hdc && GetMapMode(hdc) == MM_TEXT && GetDeviceCaps(hdc, BITSPIXEL) >= 16;
}

TransparentPicture::TransparentPicture(HDC compatible, HBITMAP bitmap, COLORREF key) {
    BITMAP info{};
    if (!Suits(compatible) || !bitmap || !GetObject(bitmap, sizeof info, &info))
        return;
    const int w = info.bmWidth;
    const int h = info.bmHeight;
    BitmapDC source(compatible, bitmap, false);
    BitmapDC object(compatible, CreateBitmap(w, h, 1, 1, nullptr), true);
    BitmapDC back(compatible, CreateBitmap(w, h, 1, 1, nullptr), true);
    HBITMAP mask = CreateCompatibleBitmap(compatible, w, h);
    HBITMAP picture = CreateCompatibleBitmap(compatible, w, h);
    bool made = false;
    {
        BitmapDC maskDC(compatible, mask, false);
        BitmapDC pictureDC(compatible, picture, false);
        if (source.ok() && object.ok() && back.ok() && maskDC.ok() && pictureDC.ok()) {
            // The masks as BltTransparent makes them, turned to colour in DCs of the same
            // default colours as its own.
            const COLORREF oldBack = SetBkColor(source.dc(), key);
            BitBlt(object.dc(), 0, 0, w, h, source.dc(), 0, 0, SRCCOPY);
            SetBkColor(source.dc(), oldBack);
            BitBlt(back.dc(), 0, 0, w, h, object.dc(), 0, 0, NOTSRCCOPY);
            BitBlt(maskDC.dc(), 0, 0, w, h, object.dc(), 0, 0, SRCCOPY);
            BitBlt(pictureDC.dc(), 0, 0, w, h, source.dc(), 0, 0, SRCCOPY);
            BitBlt(pictureDC.dc(), 0, 0, w, h, back.dc(), 0, 0, SRCAND);
            made = true;
        }
    }
    if (!made) {
        if (mask)
            DeleteObject(mask);
        if (picture)
            DeleteObject(picture);
        return;
    }
    mask_ = mask;
    picture_ = picture;
    width_ = w;
    height_ = h;
}

TransparentPicture::~TransparentPicture() {
    if (mask_)
        DeleteObject(mask_);
    if (picture_)
        DeleteObject(picture_);
}

void TransparentPicture::draw(HDC hdc, int x, int y) const {
    if (!ok() || !hdc)
        return;
    x = static_cast<std::int16_t>(x);
    y = static_cast<std::int16_t>(y);
    BitmapDC mask(hdc, mask_, false);
    BitmapDC picture(hdc, picture_, false);
    if (!mask.ok() || !picture.ok())
        return;
    // The target blacked out where the picture goes, then or-ed with the picture on black.
    BitBlt(hdc, x, y, width_, height_, mask.dc(), 0, 0, SRCAND);
    BitBlt(hdc, x, y, width_, height_, picture.dc(), 0, 0, SRCPAINT);
}
