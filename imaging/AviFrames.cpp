/*
 * Fetches decoded video frames through a cursor and gives access to their pixels by a table of row
 * pointers. getAVIFrame decodes a frame into memory the decoder owns and BuildFrameRows then
 * points the rows at it, so frame and rows are good only until the next fetch. Code that changes
 * the pixels calls invalidateAVIFrame, which makes the next request decode again.
 * composeAVITileView builds on this: it collects blocks from up to four tiles in a scratch
 * picture, writes the result over the frame fetched last and leaves the cursor stale.
 */
#include "imaging/AviFrames.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DibRows.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTileLimit = 484;
constexpr int kTileClip = 312;

void ForgetRows(AviFrameCursor* cursor) {
    // -1 matches no real frame size, so BuildFrameRows replaces a row table still held instead of
    // reusing it.
    cursor->rowsWidth = -1;
    cursor->rowsHeight = -1;
}

// Clears the cursor's hold on a frame it could not fetch.
void DropFrame(AviFrameCursor* cursor) {
    cursor->frame = nullptr;
    cursor->stale = 1;
    cursor->currentFrame = -1;
    ForgetRows(cursor);
}

} // namespace

PGETFRAME QOR_AVIStreamOpenFrame(PAVISTREAM stream, int depth) {
    ProbeDisplay();
    if (depth == -1)
        depth = displayBitsPerPixel > 8 ? 24 : 8;
    BITMAPINFOHEADER wanted{};
    wanted.biSize = kDibHeaderSize;
    wanted.biPlanes = 1;
    wanted.biBitCount = static_cast<WORD>(depth);
    wanted.biCompression = BI_RGB;
    PGETFRAME decoder = stream ? AVIStreamGetFrameOpen(stream, &wanted) : nullptr;
    if (!decoder)
        Error(3005, 0, "QOR_AVIStreamOpenFrame - failed in AVIStreamGetFrameOpen.");
    return decoder;
}

AviFrameCursor* newAVIFrameCursor(PGETFRAME decoder, PAVISTREAM stream) {
    // malloc runs no member initialisers, so initAVIFrameCursor has to set every field.
    auto* cursor = static_cast<AviFrameCursor*>(std::malloc(sizeof(AviFrameCursor)));
    if (cursor)
        initAVIFrameCursor(cursor, decoder, stream);
    return cursor;
}

void initAVIFrameCursor(AviFrameCursor* cursor, PGETFRAME decoder, PAVISTREAM stream) {
    if (!cursor)
        return;
    cursor->stale = 1;
    cursor->currentFrame = -1;
    cursor->stream = stream;
    cursor->decoder = decoder;
    cursor->frameCount = stream ? getIndexOfFinalFrame(stream) : 0;
    cursor->frame = nullptr;
    // An existing table is not freed here: a cursor already used must first go through
    // releaseAVIFrameCursorRows.
    cursor->rows = nullptr;
    ForgetRows(cursor);
}

void releaseAVIFrameCursorRows(AviFrameCursor* cursor) {
    if (!cursor)
        return;
    std::free(cursor->rows);
    cursor->rows = nullptr;
    ForgetRows(cursor);
}

void freeAVIFrameCursor(AviFrameCursor* cursor) {
    if (!cursor)
        return;
    std::free(cursor->rows);
    std::free(cursor);
}

int getIndexOfFinalFrame(PAVISTREAM stream) {
    AVISTREAMINFOA info{};
    const HRESULT result = AVIStreamInfoA(stream, &info, sizeof info);
    if (result != AVIERR_OK) {
        Error(3005, 0, "getIndexOfFinalFrame - AVIStreamInfo returned %li", static_cast<LONG>(result));
        return 0;
    }
    // This is a count despite the function's name: 30 means frames 0 to 29, and getAVIFrame checks
    // requests against it in that sense.
    return static_cast<int>(info.dwLength);
}

AviFrameCursor* getAVIFrame(AviFrameCursor* cursor, int n) {
    ProbeDisplay();
    if (!cursor)
        return cursor;
    if (cursor->frame && cursor->stale == 0 && n == cursor->currentFrame)
        return cursor;
    if (cursor->frameCount <= 0 || !cursor->decoder) {
        Error(3005, 1, "getAVIFrame - the movie has no frames to show. (Request %li)", static_cast<LONG>(n));
        DropFrame(cursor);
        return cursor;
    }
    if (n >= cursor->frameCount || n < 0) {
        Error(3005, 1, "getAVIFrame - Requested frame out-of-range. (Request %li, Max %li)", static_cast<LONG>(n),
              static_cast<LONG>(cursor->frameCount - 1));
        // With 30 frames a request for 35 becomes 29 and -4 becomes 0; the clamped frame may be
        // the clean one already held, hence the second test.
        n = n < 0 ? 0 : cursor->frameCount - 1;
        if (cursor->frame && cursor->stale == 0 && n == cursor->currentFrame)
            return cursor;
    }
    // The frame held was drawn into: the decoder must decode it again rather than hand
    // back the buffer as it now stands.
    if (n == cursor->currentFrame)
        platform::AVIStreamGetFrameForceDecode(cursor->decoder);
    cursor->currentFrame = n;
    cursor->stale = 0;
    cursor->frame = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(cursor->decoder, n));
    if (!cursor->frame) {
        DropFrame(cursor);
        Error(3005, 0, "FATAL ERROR : getAVIFrame failed to retrieve frame no. : %li", static_cast<LONG>(n));
        return cursor;
    }
    BuildFrameRows(cursor);
    return cursor;
}

AviFrameCursor* invalidateAVIFrame(AviFrameCursor* cursor) {
    if (cursor)
        cursor->stale = 1;
    return cursor;
}

void BuildFrameRows(AviFrameCursor* cursor) {
    ProbeDisplay();
    if (!cursor || !cursor->frame)
        return;
    const BITMAPINFOHEADER* f = cursor->frame;
    if (cursor->rows && (cursor->rowsWidth != f->biWidth || cursor->rowsHeight != f->biHeight)) {
        std::free(cursor->rows);
        cursor->rows = nullptr;
    }
    if (!cursor->rows) {
        cursor->rows = static_cast<BYTE**>(
            std::malloc(sizeof(BYTE*) * static_cast<std::size_t>(f->biHeight > 0 ? f->biHeight : 1)));
        if (!cursor->rows) {
            ForgetRows(cursor);
            return;
        }
    }
    cursor->rowsWidth = f->biWidth;
    cursor->rowsHeight = f->biHeight;
    const std::size_t stride = DibStride(f->biWidth, f->biBitCount);
    BYTE* row = const_cast<BYTE*>(DibBits(f));
    for (LONG i = 0; i < f->biHeight; ++i, row += stride)
        cursor->rows[i] = row;
}

HDRAWDIB DrawDibOpenAndSetPalette(HPALETTE palette) {
    HDRAWDIB hdd = DrawDibOpen();
    ProbeDisplay();
    if (!hdd) {
        Error(3005, 0, "DrawDibOpenAndSetPalette returned NULL - AVI support missing");
        return nullptr;
    }
    if (displayBitsPerPixel == 8)
        DrawDibSetPalette(hdd, palette);
    return hdd;
}

void CopyTileBlock(BYTE** dstRows, BYTE* const* srcRows, int srcX, int srcY, int w, int h, int dstX, int dstY,
                   int clipX, int clipY) {
    if (w <= 0 || h <= 0 || srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0)
        return;
    if (srcX + w > kTileLimit || srcY + h > kTileLimit || dstX + w > kTileLimit || dstY + h > kTileLimit)
        return;
    // Clipping comes after the size checks, so an oversized block is dropped even if clipping
    // would have shortened it. dstX 200 with w 200 is cut to 112, and dstX 320 with w 100 becomes
    // -8, which copies nothing.
    if (clipY && dstY + h > kTileClip)
        h = kTileClip - dstY;
    if (clipX && dstX + w > kTileClip)
        w = kTileClip - dstX;
    if (w > 0 && h > 0)
        CopyRowBlock(dstRows, srcRows, srcX, srcY, w, h, dstX, dstY);
}

namespace {

// Fetches a neighbouring tile and turns its rows top first.
bool FetchTile(AviFrameCursor* cursor, int frame) {
    // Forces a fresh decode even when the tile is the one already held. Otherwise getAVIFrame
    // would return at once with rows that were already flipped, and the flip below would turn them
    // bottom first again.
    invalidateAVIFrame(cursor);
    getAVIFrame(cursor, frame);
    if (!cursor->frame || !cursor->rows || cursor->frame->biBitCount != 8)
        return false;
    FlipLineStarts(cursor->rowsHeight, cursor->rows);
    return true;
}

} // namespace

// Example with W = H = 320, w = 200, h = 150: the current tile gives 200 x 150 from (120, 170) to
// (0, 0), the right one 120 x 150 from (0, 170) to (200, 0), the one below 200 x 170 from (120, 0)
// to (0, 150) and the diagonal one 120 x 170 from (0, 0) to (200, 150).
void composeAVITileView(AviFrameCursor* cursor, int rightFrame, int belowFrame, int diagonalFrame, int w, int h,
                        int clipX, int clipY) {
    if (!cursor || !cursor->frame || !cursor->rows || cursor->frame->biBitCount != 8)
        return;
    const int W = cursor->frame->biWidth;
    const int H = cursor->frame->biHeight;
    if (w == W && h == H)
        return;
    if (w <= 0 || h <= 0 || w > W || h > H)
        return;
    const std::size_t stride = DibStride(W, 8);
    // The blocks are gathered outside the frame because each FetchTile may overwrite the decoder's
    // buffer. Zero filling gives index 0 to parts that clipping leaves out.
    BYTE* scratch = static_cast<BYTE*>(std::calloc(stride * static_cast<std::size_t>(H), 1));
    BYTE** view = static_cast<BYTE**>(std::malloc(sizeof(BYTE*) * static_cast<std::size_t>(H)));
    if (!scratch || !view) {
        std::free(scratch);
        std::free(view);
        return;
    }
    for (int y = 0; y < H; ++y)
        view[y] = scratch + stride * static_cast<std::size_t>(y);

    FlipLineStarts(H, cursor->rows);
    CopyTileBlock(view, cursor->rows, W - w, H - h, w, h, 0, 0, clipX, clipY);
    bool ok = true;
    if (w < W && (ok = FetchTile(cursor, rightFrame)))
        CopyTileBlock(view, cursor->rows, 0, H - h, W - w, h, w, 0, clipX, clipY);
    if (ok && h < H && (ok = FetchTile(cursor, belowFrame))) {
        CopyTileBlock(view, cursor->rows, W - w, 0, w, H - h, 0, h, clipX, clipY);
        if (w < W && (ok = FetchTile(cursor, diagonalFrame)))
            CopyTileBlock(view, cursor->rows, 0, 0, W - w, H - h, w, h, clipX, clipY);
    }
    // The result goes into the tile fetched last, so that frame must have the first tile's size;
    // after a failed fetch nothing is written back.
    if (ok && cursor->frame && cursor->rowsWidth == W && cursor->rowsHeight == H) {
        CopyRowBlock(cursor->rows, view, 0, 0, W, H, 0, 0);
        // Back to memory order, so that frame pixel access keeps counting y from the top.
        FlipLineStarts(H, cursor->rows);
    }
    // The buffer no longer matches currentFrame, so the next getAVIFrame must decode and rebuild
    // the rows.
    invalidateAVIFrame(cursor);
    std::free(view);
    std::free(scratch);
}
