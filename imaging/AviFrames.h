// AVI frame cursors: an open video stream with its frame decoder, the frame it holds
// as a packed DIB owned by the decoder, whether that frame is clean, and a row table for
// pixel access. Code that draws into a frame marks the cursor stale, and the next
// request for the same frame decodes a clean copy.
#pragma once

#include "imaging/DibTypes.h"

struct AviFrameCursor {
    PGETFRAME decoder = nullptr; // not owned
    PAVISTREAM stream = nullptr; // not owned
    std::int32_t frameCount = 0; // stream length in frames
    std::int32_t currentFrame = -1;
    BITMAPINFOHEADER* frame = nullptr; // owned by the decoder, valid until its next fetch
    std::int32_t stale = 1;            // 1: no clean frame held
    std::int32_t rowsWidth = -1;
    std::int32_t rowsHeight = -1;
    BYTE** rows = nullptr; // memory order after a fetch: index 0 = bottom row (malloc'd, owned)
};

// A decoder delivering frames of `depth` bits: 8, 24, or -1 for 24 on displays deeper
// than 8 bits and 8 otherwise. A failure is fatal; null after it.
PGETFRAME QOR_AVIStreamOpenFrame(PAVISTREAM stream, int depth);
// A malloc'd cursor over the decoder and stream (neither owned); null when out of memory.
AviFrameCursor* newAVIFrameCursor(PGETFRAME decoder, PAVISTREAM stream);
void initAVIFrameCursor(AviFrameCursor* cursor, PGETFRAME decoder, PAVISTREAM stream);
// Frees the row table and, for cursors from newAVIFrameCursor, the cursor.
void freeAVIFrameCursor(AviFrameCursor* cursor);
// Frees the row table of a cursor embedded in its owner.
void releaseAVIFrameCursorRows(AviFrameCursor* cursor);
// The stream's length in frames; 0 after a report when the stream cannot say.
int getIndexOfFinalFrame(PAVISTREAM stream);
// Makes `frame` hold a clean decode of frame n: kept when it is current and clean,
// otherwise decoded again. n outside the stream is reported and clamped to it; a stream
// without frames is reported and the cursor left without a frame.
AviFrameCursor* getAVIFrame(AviFrameCursor* cursor, int n);
AviFrameCursor* invalidateAVIFrame(AviFrameCursor* cursor);
// (Re)builds the row table for the current frame.
void BuildFrameRows(AviFrameCursor* cursor);
// A DrawDib handle, given the palette on an 8-bit display.
HDRAWDIB DrawDibOpenAndSetPalette(HPALETTE palette);

// Composes, into the current 8-bit tile frame, the w x h view that starts at (W-w, H-h)
// of the current tile and runs on into the tiles to the right, below and diagonally.
void composeAVITileView(AviFrameCursor* cursor, int rightFrame, int belowFrame, int diagonalFrame, int w, int h,
                        int clipX, int clipY);
// One block of that composition on top-first row tables of 8-bit pictures; blocks
// reaching beyond 484 pixels are left out, clip flags limit the destination to 312.
void CopyTileBlock(BYTE** dstRows, BYTE* const* srcRows, int srcX, int srcY, int w, int h, int dstX, int dstY,
                   int clipX, int clipY);

// ---- Pixels and lines in frames (y from the top; colours as COLORREF for deep frames).
void PutFramePixel(AviFrameCursor* cursor, int x, int y, int colour);
int GetFramePixel(AviFrameCursor* cursor, int x, int y);
POINT DrawLineSegment(AviFrameCursor* cursor, int x0, int y0, int x1, int y1, int colour);
POINT DrawThickLine(AviFrameCursor* cursor, POINT from, int x1, int y1, int colour, int width);
POINT MoveToPoint(AviFrameCursor* cursor, POINT from, int x, int y);
