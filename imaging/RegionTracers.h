// Outlines of regions in an 8-bit id raster (every pixel holds the id of the region it
// belongs to): the border pixels of one region, or the ring just outside a set of
// regions, painted in one colour into a destination of the same size (8-bit, or 24-bit
// as a grey), with the bounding box of what was painted.
//
// Rasters are row tables of `height` rows of `width` bytes, 3 <= width, height < 65536.
// `buffer` is the caller's work space of (width + 1) x 4 bytes. The box points are the
// caller's: the tracers only move A down and B up (B.x stays below 0 when the caller
// started it there and nothing was painted). The destination may be the id raster itself.
#pragma once

#include "platform/win.h"

#include <cstdint>

// The border of region `id`; returns the id.
int TraceRegionBorder(BYTE id, std::uint16_t width, std::uint16_t height, BYTE* buffer, BYTE* const* idRows,
                      BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB);
int TraceRegionBorder24(BYTE id, std::uint16_t width, std::uint16_t height, BYTE* buffer, BYTE* const* idRows,
                        BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB);
// The ring outside the regions of the zero-terminated id list (id 0 cannot be a member);
// returns 255 when the last pixel of the last row is in the set, else 0.
int TraceRegionSetBorder(const BYTE* idList, std::uint16_t width, std::uint16_t height, BYTE* buffer,
                         BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB);
int TraceRegionSetBorder24(const BYTE* idList, std::uint16_t width, std::uint16_t height, BYTE* buffer,
                           BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB);
// The border of the region under (x, y); -1 (nothing done) when the point is off the raster.
int TraceRegionBorderAtPoint(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height, BYTE* buffer,
                             BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA, POINT* boxB);
int TraceRegionBorderAtPoint24(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height,
                               BYTE* buffer, BYTE* const* idRows, BYTE** dstRows, BYTE colour, POINT* boxA,
                               POINT* boxB);
