// The chunk type table: how the writer lays out the payload of each leaf type, and the
// table that maps chunk types to file-name extensions.
#pragma once

#include <cstdint>

// Data-type codes of a payload field.
enum ChunkFieldCode : std::int32_t {
    FIELD_INT16 = 0,   // 16-bit integer, big-endian in the file
    FIELD_INT32 = 1,   // 32-bit integer, big-endian
    FIELD_FLOAT32 = 2, // 32-bit float, its four bytes big-endian
    FIELD_BYTES = 3,   // bytes as they are; length = number of bytes
    FIELD_CHARS = 4,   // characters as they are; length = number of characters
};

struct ChunkFieldDesc {
    std::int32_t code;
    std::int32_t length;
};

// One row: a type, whether its payload starts with a 32-bit record count, and its fields.
struct ChunkTypeInfo {
    char type[4];
    std::int32_t countPrefix;
    std::int16_t fieldCount;
    const ChunkFieldDesc* fields;
};

struct ChunkExtensionEntry {
    char type[4];
    char extension[10];
};

constexpr int kChunkTypeCount = 28;

// Sets *table to the 28-row table and *count to 28; returns table.
const ChunkTypeInfo** GetChunkTypeTable(const ChunkTypeInfo** table, int* count);
// The table is constant; this exists so start-up can name the moment it is ready.
void InitChunkTypeTable();

// Extension of the first row with this type, or NULL.
const char* ChunkTypeToExtension(const char* type);
// Type of the first row whose extension equals `extension` (compared in lower case, cut
// to 9 characters), or NULL: "jpg" gives "JPEG", "txt" gives "SGML".
const char* ExtensionToChunkType(const char* extension);

// The row of a type, or NULL. Rows 0 to 8 are the container types.
const ChunkTypeInfo* LookupChunkType(const ChunkTypeInfo* table, int count, const char* type);

// Bytes of one record of the row; 0 when a field has an unknown code.
std::uint32_t ChunkRecordSize(const ChunkTypeInfo& row);
// A row whose payload is written as one block of bytes (pictures, sounds, text).
bool ChunkRowIsByteBlock(const ChunkTypeInfo& row);
