// What the quiz screen's drawing shares: the places of the 640x480 game layout, its
// colours, and small holders of device contexts and movie frames.
#pragma once

#include "Generic/Utils/ERROR/Error.h"
#include "app/TerroxWin.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/WaitCursor.h"
#include "imaging/AppPalette.h"
#include "imaging/AviFrames.h"
#include "imaging/DibCopies.h"
#include "platform/vfw.h"
#include "platform/win.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace quiz {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kOrange = RGB(244, 147, 70);
constexpr COLORREF kOutline = RGB(79, 143, 194);
constexpr int kScreenWidth = 640;
constexpr int kTextRight = 630;
constexpr int kTextBoxHeight = 100;
constexpr POINT kQuestionText{475, 77};
constexpr POINT kValueText{532, 394};
constexpr int kCommentY = 450;
constexpr POINT kPictureCentre{208, 264};
constexpr POINT kMovieCentre{200, 264};
constexpr int kStatusY = 422;
constexpr std::array<int, 4> kStatusX{216, 282, 355, 441};
constexpr RECT kGlobeSquare{44, 108, 356, 420};
constexpr int kLineSpacing = 5;
constexpr int kExplodingX = 30;
constexpr int kExplodingY = 150;
constexpr int kExplodingWidth = 340;
constexpr int kExplodingFrames = 20;
constexpr int kExplodingFrameMs = 50;
constexpr int kExplodingLineStep = 50;
constexpr int kExplodingMinX = 40;
constexpr int kLetterScatter = 30;
constexpr int kButtonWidth = 36;
constexpr int kButtonHeight = 40;
constexpr int kFlashMs = 200;
constexpr int kMovieStartMs = 400;
constexpr RECT kButtonPanel{500, 185, 640, 385};
constexpr std::array<int, 3> kAnswerTops{185, 241, 295};
constexpr int kAnswerWidth = 130;
constexpr std::array<POINT, 3> kButtonPlaces{{{458, 176}, {462, 229}, {463, 283}}};
constexpr std::array<int, 3> kButtonFaces{2409, 2418, 2427};
constexpr std::array<int, 3> kButtonMasks{2415, 2424, 2433};

// The mouse captured to the main window while a long drawing runs, so that a click
// anywhere ends it.
class NestedCapture {
public:
    NestedCapture() { SetCaptureNested(); }
    ~NestedCapture() { ReleaseCaptureNested(); }
    NestedCapture(const NestedCapture&) = delete;
    NestedCapture& operator=(const NestedCapture&) = delete;
};

// A memory device context holding a bitmap while it lives.
class BitmapDC {
public:
    explicit BitmapDC(HBITMAP bitmap) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        old = dc ? SelectObject(dc, bitmap) : nullptr;
        if (dc && GetScreenBitsPerPixel() == 8 && AppPaletteHandle())
            oldPalette = SelectPalette(dc, AppPaletteHandle(), FALSE);
    }
    ~BitmapDC() {
        if (!dc)
            return;
        if (oldPalette)
            SelectPalette(dc, oldPalette, FALSE);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;
    HDC get() const { return dc; }

private:
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    HPALETTE oldPalette = nullptr;
};

// The window's device context while it lives.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window(window), dc(GetDC(window)) {}
    ~WindowDC() {
        if (dc)
            ReleaseDC(window, dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc; }

private:
    HWND window;
    HDC dc;
};

// An open AVI movie's first video stream and an 8-bit frame decoder over it.
class MovieFrames {
public:
    explicit MovieFrames(const std::string& path) {
        if (path.empty() || AVIFileOpen(&movie.file, path.c_str(), OF_READ, nullptr) != 0) {
            movie.file = nullptr;
            return;
        }
        if (AVIFileGetStream(movie.file, &movie.stream, streamtypeVIDEO, 0) != 0) {
            movie.stream = nullptr;
            return;
        }
        movie.decoder = QOR_AVIStreamOpenFrame(movie.stream, 8);
        if (movie.decoder)
            initAVIFrameCursor(&movie.cursor, movie.decoder, movie.stream);
    }
    ~MovieFrames() { movie.close(); }
    MovieFrames(const MovieFrames&) = delete;
    MovieFrames& operator=(const MovieFrames&) = delete;
    int length() const { return movie.decoder ? movie.cursor.frameCount : 0; }
    // Frame n, or null when the movie has no such frame.
    const BITMAPINFOHEADER* frame(int n) {
        if (n < 0 || n >= length())
            return nullptr;
        return getAVIFrame(&movie.cursor, n) ? movie.cursor.frame : nullptr;
    }

private:
    GlobeMovie movie;
};

inline int PictureWidth(const BITMAPINFOHEADER* lpbi) { return lpbi->biWidth; }
inline int PictureHeight(const BITMAPINFOHEADER* lpbi) { return std::abs(lpbi->biHeight); }

// The globe square on the window, raised by the small screen's offset.
inline RECT GlobeSquare(int screenOffset) {
    return RECT{kGlobeSquare.left, kGlobeSquare.top - screenOffset, kGlobeSquare.right,
                kGlobeSquare.bottom - screenOffset};
}

// The rectangle of the picture centred on the question pictures' centre.
inline RECT CentredRect(const BITMAPINFOHEADER* lpbi, int centreY) {
    const int left = kPictureCentre.x - PictureWidth(lpbi) / 2;
    const int top = centreY - PictureHeight(lpbi) / 2;
    return RECT{left, top, left + PictureWidth(lpbi), top + PictureHeight(lpbi)};
}

// The part of the centred picture that is shown: the question pictures stay inside their
// room, the globe square, so a larger one (the postcards' photographs are made 416 wide
// for the country view) is cut to it instead of covering the margin and the frame.
inline RECT ShownRect(const BITMAPINFOHEADER* lpbi, int centreY, const RECT& room) {
    const RECT whole = CentredRect(lpbi, centreY);
    RECT shown{};
    IntersectRect(&shown, &whole, &room);
    return shown;
}

// Draws the picture centred on the question pictures' centre, cut to the room; the
// rectangle it covers.
inline RECT DrawCentred(HDC dc, const BITMAPINFOHEADER* lpbi, int centreY, const RECT& room) {
    const RECT whole = CentredRect(lpbi, centreY);
    const RECT shown = ShownRect(lpbi, centreY, room);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    CopyDIBOntoDC(whole.left, whole.top, dc, AppPaletteHandle(), lpbi);
    RestoreDC(dc, saved);
    return shown;
}

// Draws a movie frame centred like the question pictures and gives its rectangle; a
// missing frame is reported and draws nothing.
inline bool DrawCentredFrame(HDC dc, const BITMAPINFOHEADER* frame, int centreY, const RECT& room, RECT& drawn) {
    if (!frame) {
        Error(3005, 1, "GameObject::displayPostcardPAVI - found PAVI.lpbi set to NULL.");
        return false;
    }
    drawn = DrawCentred(dc, frame, centreY, room);
    return true;
}

// Frees a picture copy when there is one, and forgets it.
inline void FreeGameDIB(BITMAPINFOHEADER*& copy) {
    if (copy)
        FreeDIBCopy(copy);
    copy = nullptr;
}

inline void DrawOutline(HDC dc, const RECT& r) {
    HPEN pen = CreatePen(PS_SOLID, 1, kOutline);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

inline void DrawRectOutlines(HDC dc, const RECT* rects, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        DrawOutline(dc, rects[i]);
}

inline RECT Widened(RECT r, int by) {
    InflateRect(&r, by, by);
    return r;
}

inline RECT Union(const RECT& a, const RECT& b) {
    if (IsRectEmpty(&a))
        return b;
    if (IsRectEmpty(&b))
        return a;
    RECT u;
    UnionRect(&u, &a, &b);
    return u;
}

inline SIZE TextSize(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()),
                         &size);
    if (text.empty())
        size.cx = 0;
    return size;
}

} // namespace quiz
