// The byte layout of a chunk file: a big-endian file header, an index header, one
// 48-byte header per chunk in preorder, then the bodies (each chunk's header again,
// followed by a leaf's payload). Headers are decoded field by field here and nowhere
// else, so every reader and the writer agree on the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace chunkfmt {

constexpr std::uint32_t kFileHeaderSize = 16;
constexpr std::uint32_t kIndexHeaderSize = 16;
constexpr std::uint32_t kHeadersSize = kFileHeaderSize + kIndexHeaderSize; // 32: where the index starts
constexpr std::uint32_t kChunkHeaderSize = 48;
// A header's size field counts the bytes after the type and size fields: 40 for a
// header alone, so a leaf's payload is size - 40.
constexpr std::uint32_t kSizeFieldBase = 40;
constexpr std::uint32_t kNameSize = 32;
constexpr std::uint32_t kMaxNameLength = kNameSize - 1;
// Counts are 16-bit in every reader: a file holds at most this many chunks, and a chunk
// at most this many direct children.
constexpr std::uint32_t kMaxChunks = 0xFFFF;
constexpr std::uint32_t kChildCountMask = 0xFFFF;

constexpr char kFileMagic[4] = {'Q', 'O', 'R', 'C'};
constexpr char kIndexMagic[4] = {'I', 'N', 'D', 'X'};

// ---- Explicit big-endian fields.
inline std::uint32_t ReadBE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}
inline std::uint16_t ReadBE16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline void WriteBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
inline void WriteBE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

inline bool SameType(const char* a, const char* b) { return std::memcmp(a, b, 4) == 0; }

} // namespace chunkfmt

// One chunk header in host byte order. The type is four characters, never swapped and
// not terminated; the name is terminated within its 32 bytes.
struct ChunkHeader {
    char type[4];
    std::uint32_t size;
    std::uint32_t id;
    std::uint32_t flags; // low 16 bits: number of direct children
    char name[chunkfmt::kNameSize];
};

// The file header and the index header, integers in host order.
struct ChunkFileHeader {
    char magic[4];
    std::uint32_t size;
    std::uint32_t version;
    std::uint32_t flags;
};
struct ChunkIndexHeader {
    char magic[4];
    std::uint32_t size;          // 8 + 48 x chunk count
    std::uint32_t topLevelCount; // chunks directly below the file
    std::uint32_t chunkCount;    // chunks at all levels
};

namespace chunkfmt {

inline std::uint16_t ChildCountOf(std::uint32_t flags) { return static_cast<std::uint16_t>(flags & kChildCountMask); }

// Whether the name ends within its field, which only a damaged or foreign file breaks.
inline bool NameIsTerminated(const ChunkHeader& header) { return std::memchr(header.name, 0, kNameSize) != nullptr; }

// Decodes a 48-byte header. Fails when the name has no terminator within its field.
bool DecodeChunkHeader(std::span<const std::uint8_t> bytes, ChunkHeader& out);

// A header in host order fills the 48 bytes of its file entry exactly, so an index block
// converted to host order is an array of headers.
static_assert(sizeof(ChunkHeader) == kChunkHeaderSize && std::is_trivially_copyable_v<ChunkHeader>);
// Turns each whole 48-byte entry of an index block read from a file into a host-order
// header in place.
void IndexBlockToHostOrder(std::span<std::uint8_t> block);
// The header at the start of an entry of a block converted by IndexBlockToHostOrder.
inline ChunkHeader HostOrderHeaderAt(const std::uint8_t* entry) {
    ChunkHeader header;
    std::memcpy(&header, entry, sizeof header);
    return header;
}
void EncodeChunkHeader(const ChunkHeader& header, std::uint8_t out[kChunkHeaderSize]);

// The 32 bytes at the start of every chunk file.
void DecodeFileHeaders(const std::uint8_t bytes[kHeadersSize], ChunkFileHeader& file, ChunkIndexHeader& index);
void EncodeFileHeaders(const ChunkFileHeader& file, const ChunkIndexHeader& index, std::uint8_t out[kHeadersSize]);

// Copies a name into a zero-filled 32-byte field, cut to 31 characters.
void SetHeaderName(char field[kNameSize], std::string_view name);

} // namespace chunkfmt
