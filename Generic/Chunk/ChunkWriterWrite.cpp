// Writing a writer's tree as a chunk file, through the platform's atomic file writer: a
// failure at any point leaves the destination as it was, a link at the destination is
// followed and stays a link, and a device is written in place.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkIO.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/ChunkWriter.h"
#include "Generic/Chunk/ChunkWriterState.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include "platform/win.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Turns a tree of nodes into a chunk file in two walks: first the headers of all nodes as the
// index, then each node's header again with its payload or its children. The tree is checked
// before the destination is opened, and the output replaces the destination only when the last
// step, the commit, succeeds. Bytes pass through one buffer, so they have to be flushed before
// that commit. The installed type table is shared by all writers and decides how records are
// swapped. A second way of saving writes to a temporary path first and lets go of the loaded chunk
// before the new file takes its place.
constexpr char kModule[] = "Generic/Chunk/CHUNKWRI";
constexpr std::size_t kCopyBufferSize = 32000;
// Headers and record fields of a few bytes each are gathered up to this many bytes before
// they go to the stream, one call for many of them.
constexpr std::size_t kOutputBatch = 64 * 1024;

// Points at the caller's table, which is not copied. Installing another one changes the lookups of
// all writers, also for trees already built.
const ChunkTypeInfo* gTable = nullptr;
int gTableCount = 0;

// One file being written.
class FileOutput {
public:
    // The stream is borrowed and not closed here. Nothing is flushed on destruction, so whoever
    // uses this has to call Flush at the end.
    FileOutput(std::FILE* stream, ChunkManager* manager)
        : stream_(stream), manager_(manager), buffer_(kCopyBufferSize) {
        // Bytes never lets the batch grow past this size, so it is not reallocated.
        batch_.reserve(kOutputBatch);
    }

    bool Bytes(const void* bytes, std::size_t length) {
        // What was gathered goes out first, which keeps the bytes in order. With 65000 gathered
        // and 1000 more the sum passes 65536, so the 65000 are written and the batch then holds
        // 1000.
        if (batch_.size() + length > kOutputBatch && !Flush())
            return false;
        // A block this large skips the batch, which is empty here: a single gathered byte would
        // have caused the flush above.
        if (length >= kOutputBatch)
            return std::fwrite(bytes, 1, length, stream_) == length;
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        batch_.insert(batch_.end(), from, from + length);
        return true;
    }

    // Writes what was gathered; false when the stream took less.
    bool Flush() {
        const bool ok = batch_.empty() || std::fwrite(batch_.data(), 1, batch_.size(), stream_) == batch_.size();
        batch_.clear();
        return ok;
    }

    // Both walks use this, so a node has the same header in the index and in front of its body.
    bool Header(const ChunkNode& node) {
        std::uint8_t bytes[chunkfmt::kChunkHeaderSize];
        chunkfmt::EncodeChunkHeader(node.Header(), bytes);
        if (!Bytes(bytes, sizeof bytes)) {
            ErrorReport(kModule, __LINE__, "Failed to write chunk header");
            return false;
        }
        return true;
    }

    // Parent first, then its children in list order. Body goes through the tree in the same order.
    bool Index(const ChunkNode& node) {
        if (!Header(node))
            return false;
        for (const ChunkNode* c = node.firstChild; c; c = c->nextSibling)
            if (!Index(*c))
                return false;
        return true;
    }

    bool Body(const ChunkNode& node) {
        if (!Header(node))
            return false;
        // A container's content is its children, so no payload is looked for once there is one.
        if (node.firstChild) {
            for (const ChunkNode* c = node.firstChild; c; c = c->nextSibling)
                if (!Body(*c))
                    return false;
            return true;
        }
        const ChunkTypeInfo* row = chunkwriter::LookupInstalledType(node.type);
        // Source, records, path, then a bare prefix: the order in which PayloadLength measures
        // them, so the bytes written match the size in the header.
        if (node.source)
            return SourcePayload(node);
        if (node.data)
            return Records(node, *row);
        if (!node.path.empty())
            return FilePayload(node);
        // A type with a record count but no records still writes the count, as four zero bytes.
        if (node.countPrefix) {
            const std::uint8_t zero[4] = {};
            return Bytes(zero, 4);
        }
        return true;
    }

private:
    bool Records(const ChunkNode& node, const ChunkTypeInfo& row) {
        if (node.countPrefix) {
            std::uint8_t count[4];
            // The count is big-endian like the fields: 3 is written as 00 00 00 03.
            chunkfmt::WriteBE32(count, node.count);
            if (!Bytes(count, 4))
                return false;
        }
        const auto* at = static_cast<const std::uint8_t*>(node.data);
        if (ChunkRowIsByteBlock(row))
            return Bytes(at, std::size_t{node.count} * node.recordSize);
        // Records are laid out in memory in host order with no gaps; each field is
        // swapped to big-endian on its way out.
        const std::uint32_t rowSize = ChunkRecordSize(row);
        // With more field bytes than a record holds, the last record would be read past the end of
        // the block.
        if (rowSize == 0 || rowSize > node.recordSize) {
            ErrorReport(kModule, __LINE__, "Records of %u bytes do not hold the fields of %c%c%c%c", node.recordSize,
                        node.type[0], node.type[1], node.type[2], node.type[3]);
            return false;
        }
        for (std::uint32_t r = 0; r < node.count; ++r) {
            const std::uint8_t* field = at + std::size_t{r} * node.recordSize;
            for (int f = 0; f < row.fieldCount; ++f) {
                const ChunkFieldDesc& desc = row.fields[f];
                std::uint8_t out[4];
                switch (desc.code) {
                case FIELD_INT16: {
                    std::uint16_t v;
                    // Copied instead of read through a cast pointer, since a field may be
                    // unaligned: an INT32 after an INT16 starts at offset 2. The value 0x1234 goes
                    // out as 12 34.
                    std::memcpy(&v, field, 2);
                    chunkfmt::WriteBE16(out, v);
                    if (!Bytes(out, 2))
                        return false;
                    field += 2;
                    break;
                }
                case FIELD_INT32:
                // A float is moved as its 32 bits, so it is swapped like an integer and its value
                // is not converted.
                case FIELD_FLOAT32: {
                    std::uint32_t v;
                    std::memcpy(&v, field, 4);
                    chunkfmt::WriteBE32(out, v);
                    if (!Bytes(out, 4))
                        return false;
                    field += 4;
                    break;
                }
                case FIELD_BYTES:
                case FIELD_CHARS:
                    // Single bytes have no order to swap, so the run is copied as it is.
                    if (!Bytes(field, static_cast<std::size_t>(desc.length)))
                        return false;
                    field += desc.length;
                    break;
                default:
                    ErrorReport(kModule, __LINE__, "Unknown data type code - %d", desc.code);
                    return false;
                }
            }
        }
        return true;
    }

    bool FilePayload(const ChunkNode& node) {
        std::FILE* in = chunkio::Open(node.path, "rb");
        if (!in) {
            ErrorReport(kModule, __LINE__, "Failed to open input file \"%s\"", node.path.c_str());
            return false;
        }
        // Exactly the length measured when the path was set: the offsets of every later
        // chunk depend on it.
        const bool same = chunkio::Length(in) == static_cast<std::int64_t>(node.pathLength);
        bool ok = same && Copy(in, node.pathLength);
        std::fclose(in);
        if (!same)
            ErrorPost(errBlank, ErrorSeverityError, "The file \"%s\" changed while the chunk file was made.",
                      node.path.c_str());
        // The extra byte is already counted in the node's size, so leaving it out would shift the
        // chunks that follow.
        if (ok && (node.options & 1)) {
            const std::uint8_t zero = 0;
            ok = Bytes(&zero, 1);
        }
        return ok;
    }

    bool SourcePayload(const ChunkNode& node) {
        if (!manager_) {
            ErrorReport(kModule, __LINE__, "Chunk Manager NULL in ChunkNode::Write.");
            return false;
        }
        // Returns at once, as there is no hold to give back. From here on the paths all end at
        // ReleaseChunk.
        if (!manager_->HoldChunk(node.source))
            return false;
        bool ok = false;
        ChunkFileInfo info{};
        node.source->GetFileInfo(&info);
        // The headers already carry the length noted when the source was set, so a payload of
        // another length can't be written.
        if (info.payloadLength != node.sourceLength) {
            ErrorReport(kModule, __LINE__, "Chunk %s changed since it was added", node.name);
        } else if (info.file) {
            ok = std::fseek(info.file, static_cast<long>(info.payloadOffset), SEEK_SET) == 0 &&
                 Copy(info.file, info.payloadLength);
        } else {
            // A run-time chunk: its payload is in memory.
            const void* bytes = nullptr;
            std::uint32_t length = 0;
            // An empty payload succeeds even with a null pointer.
            ok = node.source->GetDataPointer(&bytes, &length) && length == node.sourceLength &&
                 (length == 0 || (bytes && Bytes(bytes, length)));
        }
        manager_->ReleaseChunk(node.source);
        return ok;
    }

    bool Copy(std::FILE* in, std::uint64_t length) {
        while (length > 0) {
            // A length of 70000 is read as 32000, 32000 and 6000.
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer_.size()));
            const std::size_t got = std::fread(buffer_.data(), 1, piece, in);
            // A short read fails the write, because the header has already promised the full
            // length.
            if (got != piece) {
                ErrorReport(kModule, __LINE__, "Failed to read %u bytes from chunk file", static_cast<unsigned>(piece));
                return false;
            }
            if (!Bytes(buffer_.data(), got))
                return false;
            length -= got;
        }
        return true;
    }

    std::FILE* stream_;
    ChunkManager* manager_;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint8_t> batch_;
};

// Every leaf needs a row in the installed type table to be written. A leaf without one
// fails the write without a queued error: the caller that built the tree says what failed.
bool CheckTypes(const ChunkNode& node) {
    // Looks at the nodes below the one passed in, not at that node itself, so the root needs no
    // row and an empty tree passes.
    for (const ChunkNode* c = node.firstChild; c; c = c->nextSibling) {
        if (!c->firstChild && !chunkwriter::LookupInstalledType(c->type))
            return false;
        if (!CheckTypes(*c))
            return false;
    }
    return true;
}

} // namespace

namespace chunkwriter {

void InstallTypeTable(const ChunkTypeInfo* table, int count) {
    gTable = table;
    gTableCount = count;
}

const ChunkTypeInfo* LookupInstalledType(const char* type) { return LookupChunkType(gTable, gTableCount, type); }

} // namespace chunkwriter

// The checks that need no output come first, so a refused tree never opens the destination.
int ChunkFileWriter::Write(const std::string& target) {
    if (target.empty())
        return 0;
    const std::uint32_t nodes = NodeCount();
    // This limit is for the whole tree, while AddChild limits one node: 300 containers with 300
    // leaves each pass there but make 90300 nodes here.
    if (nodes > chunkfmt::kMaxChunks) {
        ErrorPost(errBlank, ErrorSeverityError, "A chunk file holds at most 65535 chunks.");
        return 0;
    }
    if (!CheckTypes(*root))
        return 0;
    if (!chunkio::IsWritable(target)) {
        ErrorPost(errReadOnly, ErrorSeverityError, nullptr, target.c_str());
        return 0;
    }
    platform::AtomicFileWriter file(target);
    std::FILE* stream = file.Stream();
    if (!stream) {
        ErrorPost(errBlank, ErrorSeverityError, "Failed to open %s for write", target.c_str());
        return 0;
    }

    FileOutput out(stream, manager);
    ChunkFileHeader fileHeader{{'Q', 'O', 'R', 'C'}, 8, 1, 0};
    // Holds both the number of top-level nodes and the number of all nodes. The size covers 8
    // bytes and one header per node, so three nodes give 8 + 144 = 152.
    ChunkIndexHeader indexHeader{
        {'I', 'N', 'D', 'X'}, 8 + chunkfmt::kChunkHeaderSize * nodes, root->ChildCount(), nodes};
    std::uint8_t headers[chunkfmt::kHeadersSize];
    chunkfmt::EncodeFileHeaders(fileHeader, indexHeader, headers);
    bool ok = out.Bytes(headers, sizeof headers);
    // The whole index is written before the first body. After a failure both loops stop and
    // nothing is committed.
    for (const ChunkNode* c = root->firstChild; ok && c; c = c->nextSibling)
        ok = out.Index(*c);
    for (const ChunkNode* c = root->firstChild; ok && c; c = c->nextSibling)
        ok = out.Body(*c);
    // Uncommitted, the writer leaves the destination as it was and removes its temporary file.
    ok = ok && out.Flush() && file.Commit();
    // The general message is posted only when no error is queued, so a more exact one is not
    // followed by it.
    if (!ok && ErrorCount() == 0)
        ErrorPost(errWriteFailed, ErrorSeverityError, nullptr, target.c_str());
    return ok ? 1 : 0;
}

int ChunkWriterWrite(ChunkFileWriter* writer) { return writer ? writer->Write(writer->path) : 0; }

// The manager passed in is used to delete the loaded chunk; the payloads are read through the
// writer's own manager.
int ChunkWriterWriteViaTemp(ChunkFileWriter* writer, ChunkManager* manager, Chunk* loadedChunk, char* path,
                            const char* tempPath) {
    if (!writer || !path || !tempPath)
        return 0;
    const std::string target = path;
    // With equal paths there is nothing to replace, so the file is written directly and
    // loadedChunk is left alone.
    if (target == tempPath) {
        writer->path = target;
        return ChunkWriterWrite(writer);
    }
    // Written while loadedChunk still exists, since nodes may copy their payload from it. On
    // failure it is kept and path is unchanged.
    if (!writer->Write(tempPath)) {
        ErrorShowPending();
        ErrorShow(errWriteTempFile, ErrorSeverityError, nullptr, tempPath);
        return 0;
    }
    // Before the loaded file is let go, make sure the new one can take its place.
    auto keepTemp = [&] {
        ErrorShow(errWriteSavedAs, ErrorSeverityError, nullptr, target.c_str(), tempPath);
        // Tells the caller where the new file is, although the result is 0. The path buffer needs
        // room for tempPath and its NUL.
        std::strcpy(path, tempPath);
        return 0;
    };
    if (!chunkio::IsWritable(target))
        return keepTemp();
    // Null means there is no loaded chunk to let go. If deleting fails, the destination has not
    // been touched.
    if (loadedChunk && !ChunkMgrDeleteChunk(manager, loadedChunk)) {
        ErrorShowPending();
        return keepTemp();
    }
    // By now loadedChunk is gone, so on failure the caller goes on with the temporary file named
    // in path.
    if (!chunkio::Replace(tempPath, target))
        return keepTemp();
    // The writer takes the new path only after the replacement, so a later plain write goes to the
    // destination.
    writer->path = target;
    return 1;
}
