/*
 * Converts chunk file headers between their big-endian bytes on disk and host-order structs, one
 * field at a time. Each encoder writes the offsets its decoder reads, so the two must change
 * together. Types and magics are copied as bytes and never swapped.
 */
#include "Generic/Chunk/ChunkFormat.h"

#include <algorithm>

namespace chunkfmt {

bool DecodeChunkHeader(std::span<const std::uint8_t> bytes, ChunkHeader& out) {
    if (bytes.size() < kChunkHeaderSize)
        return false;
    const std::uint8_t* p = bytes.data();
    std::memcpy(out.type, p, 4);
    out.size = ReadBE32(p + 4);
    out.id = ReadBE32(p + 8);
    out.flags = ReadBE32(p + 12);
    std::memcpy(out.name, p + 16, kNameSize);
    // By now out is filled, even when the result is false; only a span that is too short leaves it
    // untouched.
    return NameIsTerminated(out);
}

void IndexBlockToHostOrder(std::span<std::uint8_t> block) {
    // Bytes after the last whole entry stay as they are: a block of 100 bytes has two entries
    // converted and 4 bytes left. Run this once per block, since on a little-endian host a second
    // pass would swap the integers back.
    for (std::size_t at = 0; at + kChunkHeaderSize <= block.size(); at += kChunkHeaderSize) {
        ChunkHeader header{};
        // The result is not passed on: an entry with an unterminated name is converted too, and
        // NameIsTerminated can tell it afterwards.
        DecodeChunkHeader(block.subspan(at, kChunkHeaderSize), header);
        std::memcpy(block.data() + at, &header, sizeof header);
    }
}

void EncodeChunkHeader(const ChunkHeader& header, std::uint8_t out[kChunkHeaderSize]) {
    std::memcpy(out, header.type, 4);
    WriteBE32(out + 4, header.size);
    WriteBE32(out + 8, header.id);
    WriteBE32(out + 12, header.flags);
    // Bytes after the terminator are written as zeros whatever the field held.
    const std::size_t length = strnlen(header.name, kMaxNameLength);
    std::memset(out + 16, 0, kNameSize);
    std::memcpy(out + 16, header.name, length);
}

// The file header takes bytes 0 to 15 and the index header bytes 16 to 31. The magics are only
// copied here; ChunkFile::ReadHeaders compares the file's.
void DecodeFileHeaders(const std::uint8_t bytes[kHeadersSize], ChunkFileHeader& file, ChunkIndexHeader& index) {
    std::memcpy(file.magic, bytes, 4);
    file.size = ReadBE32(bytes + 4);
    file.version = ReadBE32(bytes + 8);
    file.flags = ReadBE32(bytes + 12);
    std::memcpy(index.magic, bytes + 16, 4);
    index.size = ReadBE32(bytes + 20);
    index.topLevelCount = ReadBE32(bytes + 24);
    index.chunkCount = ReadBE32(bytes + 28);
}

void EncodeFileHeaders(const ChunkFileHeader& file, const ChunkIndexHeader& index, std::uint8_t out[kHeadersSize]) {
    std::memcpy(out, file.magic, 4);
    WriteBE32(out + 4, file.size);
    WriteBE32(out + 8, file.version);
    WriteBE32(out + 12, file.flags);
    std::memcpy(out + 16, index.magic, 4);
    WriteBE32(out + 20, index.size);
    WriteBE32(out + 24, index.topLevelCount);
    WriteBE32(out + 28, index.chunkCount);
}

void SetHeaderName(char field[kNameSize], std::string_view name) {
    std::memset(field, 0, kNameSize);
    // A name of 40 characters is cut to 31, which leaves the last byte of the field zero as
    // terminator.
    const std::size_t length = std::min<std::size_t>(name.size(), kMaxNameLength);
    std::memcpy(field, name.data(), length);
    // A name read from elsewhere stops at its first NUL.
    field[strnlen(field, kMaxNameLength)] = 0;
}

} // namespace chunkfmt
