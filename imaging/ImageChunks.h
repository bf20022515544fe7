// Pictures stored in chunk files: a "WBMP" chunk holds .bmp data, a "JPEG" chunk JPEG
// data. The picture is read from the chunk's payload while the chunk is held.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "imaging/DibTypes.h"

// Null for a null chunk, a chunk that is not an image, or a picture that does not
// decode (reported; the program goes on).
HDIB DibFromChunk(ChunkManager* manager, Chunk* chunk);
HBITMAP BitmapFromChunk(ChunkManager* manager, Chunk* chunk, HPALETTE palette, UINT usage, int skipRows);
