// The application palette (the 256 colours every 8-bit picture of the program shares,
// read from "terroxpal.sts") and its colour lookup table (65,536 palette indices, one
// per 5-6-5 colour, read from "paltable.sts"), with the nearest-colour search used when
// one picture's colours are mapped onto another's.
#pragma once

#include "platform/win.h"

#include <array>
#include <cstdint>

// ---- The palette.
// Once per run: reads the palette file and creates the palette; later calls do nothing.
void LoadAppPalette();
// Reads "terroxpal.sts" into `buffer` (a 256-entry LOGPALETTE) and creates the palette.
// Every failure is fatal; null after it when the error handler returns.
HPALETTE ReadPaletteFile(LOGPALETTE* buffer);
// The palette, null before it is loaded. The caller does not delete it.
HPALETTE AppPaletteHandle();
// The palette's 256 entries, null before it is loaded.
const PALETTEENTRY* AppPaletteEntries();
// Selects the palette into the DC, realizes it on an 8-bit display, selects the old back.
void RealizeAppPalette(HDC hdc);
// Copies red, green and blue of entries start.. into 4-byte records; the count copied.
int GetAppPaletteColours(int start, int count, BYTE* out);
// Rewrites one entry of the palette's buffer (the palette object keeps its colours).
void SetAppPaletteColour(int index, BYTE red, BYTE green, BYTE blue);

// ---- The palette file, for any caller that wants its colours.
enum class PaletteFileStatus { Ok, CannotOpen, Corrupt, Short };
// Reads a "JASC-PAL" / "0100" / "256" file of 256 "R G B" lines. A line with only one or
// two numbers keeps the previous entry's other components; numbers keep their low byte.
// Flags are 1 (PC_RESERVED) for entries 10..245 and 0 for the twenty static colours.
PaletteFileStatus ReadJascPalette(const char* path, std::array<PALETTEENTRY, 256>& entries);

// ---- The colour lookup table.
constexpr std::size_t kPalTableSize = 65536;
// Loads "paltable.sts" unless it is loaded; every failure is fatal.
void LoadPalTable();
// Frees the table; it then counts as not loaded.
void FreePalTable();
// Reads the file into a fresh block without publishing it (kept for completeness).
void ReloadPalTable();
// The published table, null while it is not loaded.
const BYTE* PalTable();
// The table, loading it first when needed; null when it cannot be had.
const BYTE* LoadedPalTable();

// ---- Nearest colour.
// `colour` is a colour-table entry in DIB order (blue, green, red, reserved); `table` is
// 256 4-byte entries red, green, blue, unused. Distance 2 dr^2 + 4 dg^2 + 3 db^2; ties
// keep the lower index and an exact match ends the search.
BYTE NearestPaletteIndex(const BYTE* colour, const BYTE* table);

namespace imaging {
// Forgets the palette and the table so that the next load reads the files again (tests,
// and a program that changes its data folder).
void UnloadAppPalette();
} // namespace imaging
