// The byte tables of the text conversions: Mac OS Roman to Windows ANSI and back (partial:
// bytes without an entry stay as they are), and the accent folding of Latin-1 letters.
#pragma once

#include <array>

using ByteTable = std::array<unsigned char, 256>;

const ByteTable& MacToAnsiTable();
const ByteTable& AnsiToMacTable();
const ByteTable& AccentFoldTable();
