/*
 * Describes chunk payloads as constant data: rows of field descriptors per chunk type, plus a
 * small list pairing types with file-name extensions. A caller fetches the table, finds a row by
 * its four-character type, and passes that row on to get its record size or to learn whether its
 * payload is one block. Nothing here changes at run time, so the pointers handed out stay valid
 * for the whole program and no call has to come first.
 */
#include "Generic/Chunk/ChunkTypes.h"

#include "Generic/Chunk/ChunkFormat.h"

#include <cctype>
#include <cstring>

namespace {

constexpr ChunkFieldDesc kBytes[] = {{FIELD_BYTES, 1}};
constexpr ChunkFieldDesc kChars[] = {{FIELD_CHARS, 1}};
constexpr ChunkFieldDesc kKeyword[] = {{FIELD_INT16, 1}, {FIELD_CHARS, 32}};
constexpr ChunkFieldDesc kLink[] = {{FIELD_CHARS, 128}};
// A map-pin record: latitude, longitude, flags, icon, name.
constexpr ChunkFieldDesc kPinData[] = {
    {FIELD_INT32, 1}, {FIELD_INT32, 1}, {FIELD_INT16, 1}, {FIELD_INT16, 1}, {FIELD_CHARS, 32}};
constexpr ChunkFieldDesc kOffsets[] = {{FIELD_INT32, 1}};

// The field count in each row must equal the length of the array it points to, because
// ChunkRecordSize reads that many entries. Container rows pair a count of 0 with a null pointer.
constexpr ChunkTypeInfo kTypeTable[kChunkTypeCount] = {
    {{'Q', 'O', 'R', 'C'}, 0, 0, nullptr}, // a whole file
    {{'C', 'I', 'D', 'X'}, 0, 0, nullptr},  {{'D', 'O', 'C', 'U'}, 0, 0, nullptr},
    {{'F', 'O', 'L', 'D'}, 0, 0, nullptr},  {{'P', 'R', 'O', 'D'}, 0, 0, nullptr},
    {{'D', 'T', 'C', 'D'}, 0, 0, nullptr},  {{'M', 'P', 'I', 'N'}, 0, 0, nullptr},
    {{'P', 'O', 'L', 'Y'}, 0, 0, nullptr},  {{'P', 'H', 'O', 'T'}, 0, 0, nullptr},
    {{'K', 'E', 'Y', 'W'}, 1, 2, kKeyword}, {{'P', 'I', 'C', 'T'}, 0, 1, kBytes},
    {{'W', 'B', 'M', 'P'}, 0, 1, kBytes},   {{'S', 'G', 'M', 'L'}, 0, 1, kChars},
    {{'T', 'E', 'X', 'T'}, 0, 1, kChars},   {{'J', 'P', 'E', 'G'}, 0, 1, kBytes},
    {{'T', 'M', 'P', 'L'}, 0, 1, kBytes},   {{'M', 'O', 'V', 'I'}, 0, 1, kBytes},
    {{'D', 'A', 'T', 'A'}, 0, 1, kBytes},   {{'S', 'E', 'A', 'L'}, 1, 1, kBytes},
    {{'H', 'R', 'E', 'F'}, 0, 1, kLink},    {{'A', 'U', 'D', 'I'}, 0, 1, kBytes},
    {{'P', 'D', 'A', 'T'}, 1, 5, kPinData}, {{'G', 'L', 'B', 'P'}, 0, 1, kBytes},
    {{'E', 'D', 'G', 'P'}, 0, 1, kBytes},   {{'P', 'O', 'F', 'L'}, 0, 1, kBytes},
    {{'O', 'F', 'S', 'T'}, 1, 1, kOffsets}, {{'C', 'L', 'U', 'T'}, 0, 1, kBytes},
    {{'M', 'D', 'Q', 'A'}, 0, 1, kBytes},
};

// Both lookups stop at the first match, so order matters: with TEXT ahead of SGML, "txt" would map
// to TEXT.
constexpr ChunkExtensionEntry kExtensions[] = {
    {{'J', 'P', 'E', 'G'}, "jpg"}, {{'W', 'B', 'M', 'P'}, "bmp"}, {{'A', 'U', 'D', 'I'}, "wav"},
    {{'M', 'O', 'V', 'I'}, "avi"}, {{'S', 'G', 'M', 'L'}, "txt"}, {{'T', 'E', 'X', 'T'}, "txt"},
    {{'G', 'L', 'B', 'P'}, "pgp"}, {{'E', 'D', 'G', 'P'}, "peg"}, {{'P', 'O', 'F', 'L'}, "pdr"},
};

} // namespace

// The return value is the caller's own argument, not the table, so it is null when `table` is
// null.
const ChunkTypeInfo** GetChunkTypeTable(const ChunkTypeInfo** table, int* count) {
    if (table)
        *table = kTypeTable;
    if (count)
        *count = kChunkTypeCount;
    return table;
}

void InitChunkTypeTable() {}

const char* ChunkTypeToExtension(const char* type) {
    if (!type)
        return nullptr;
    for (const ChunkExtensionEntry& row : kExtensions)
        if (chunkfmt::SameType(row.type, type))
            return row.extension;
    return nullptr;
}

// The result points at four characters with no terminating null, so compare it by length, not as a
// C string.
const char* ExtensionToChunkType(const char* extension) {
    if (!extension)
        return nullptr;
    // At most nine characters are copied, so the tenth stays zero and ends the string for strcmp.
    char lower[10] = {};
    for (std::size_t i = 0; i < 9 && extension[i]; ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[i])));
    for (const ChunkExtensionEntry& row : kExtensions)
        if (std::strcmp(row.extension, lower) == 0)
            return row.type;
    return nullptr;
}

const ChunkTypeInfo* LookupChunkType(const ChunkTypeInfo* table, int count, const char* type) {
    if (!table || !type)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (chunkfmt::SameType(table[i].type, type))
            return &table[i];
    return nullptr;
}

// PDAT gives 4 + 4 + 2 + 2 + 32 = 44. A container row also gives 0, since the loop never runs. The
// 32-bit count prefix is not included.
std::uint32_t ChunkRecordSize(const ChunkTypeInfo& row) {
    std::uint32_t size = 0;
    for (int i = 0; i < row.fieldCount; ++i) {
        switch (row.fields[i].code) {
        // clang-format off
        case FIELD_INT16: size += 2; break;
        case FIELD_INT32:
        case FIELD_FLOAT32: size += 4; break;
        case FIELD_BYTES:
        case FIELD_CHARS: size += static_cast<std::uint32_t>(row.fields[i].length); break;
        default: return 0;
            // clang-format on
        }
    }
    return size;
}

bool ChunkRowIsByteBlock(const ChunkTypeInfo& row) {
    if (row.fieldCount < 1 || !row.fields)
        return false;
    if (row.fieldCount == 1 && row.fields[0].code == FIELD_BYTES && row.fields[0].length == 1)
        return true;
    // Only the first field decides here: HREF, with its 128 characters, qualifies, while KEYW
    // starts with a 16-bit integer and does not.
    return row.fields[0].code == FIELD_CHARS;
}
