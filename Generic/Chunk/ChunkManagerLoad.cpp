// Loading a chunk file: its headers and index become chunks below a chunk of the tree.
// The file is untrusted (users exchange pin files): counts, sizes, names and child
// counts are checked against the file before a chunk is made from them, and a file that
// fails a check is refused as a whole, leaving the tree as it was.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <cerrno>
#include <vector>

namespace {

constexpr char kModule[] = "Generic/Chunk/CHUNKMGR";
// Files nest chunks two or three deep; anything deeper than this is damage.
constexpr int kMaxDepth = 64;
// A link's path: 128 characters in the files the program writes.
constexpr std::uint32_t kMaxLinkPayload = 4096;
// ChunkData link flags: append the chunk to its parent's children and count it there.
constexpr std::uint32_t kAppendAndCount = 3;

} // namespace

// The index entries of one file, from a block read at once or one read at a time.
struct IndexSource {
    ChunkFile* file;
    const std::vector<std::uint8_t>* block; // null: read each entry from the file
    std::uint32_t count;

    enum class Result { Read, ReadFailed, NameWithoutEnd };

    Result Read(std::uint32_t entry, ChunkHeader& out) const {
        std::uint8_t bytes[chunkfmt::kChunkHeaderSize];
        const std::uint8_t* at = bytes;
        if (block)
            at = block->data() + std::size_t{entry} * chunkfmt::kChunkHeaderSize;
        else if (!file->ReadAt(bytes, sizeof bytes, chunkfmt::kHeadersSize + chunkfmt::kChunkHeaderSize * entry))
            return Result::ReadFailed; // the reason is queued
        return chunkfmt::DecodeChunkHeader({at, chunkfmt::kChunkHeaderSize}, out) ? Result::Read
                                                                                 : Result::NameWithoutEnd;
    }
};

namespace {

// Refuses the file being loaded with a reason.
void Refuse(ChunkFile* file, const char* reason, unsigned value = 0) {
    ErrorPost(errReadChunkFile, ErrorSeverityError, reason, file->GetPath(), value);
}

// Checks the header counts against the file before any chunk is made.
bool CheckIndex(ChunkFile* file) {
    const std::uint32_t count = file->ChunkCount();
    if (count > chunkfmt::kMaxChunks) {
        Refuse(file, "(It claims %u chunks; a chunk file holds at most 65535.)", count);
        return false;
    }
    if (file->GetIndexBlockSize() != chunkfmt::kChunkHeaderSize * count) {
        Refuse(file, "(Its index size does not match its %u chunks.)", count);
        return false;
    }
    if (chunkfmt::kHeadersSize + std::uint64_t{chunkfmt::kChunkHeaderSize} * count > file->Length()) {
        Refuse(file, "(Its index of %u chunks runs past the end of the file.)", count);
        return false;
    }
    if (file->TopLevelCount() > count) {
        Refuse(file, "(It claims %u top-level chunks, more than it holds.)", file->TopLevelCount());
        return false;
    }
    return true;
}

} // namespace

Chunk* ChunkManager::LoadChunkFile(const char* path, Chunk* below) {
    if (!below)
        below = root_;
    if (!below->GetChunkData() || below->GetChunkData()->chunkFile) {
        ErrorReport(kModule, __LINE__, "LoadChunkFile - a chunk file is already loaded below %s", below->NameText());
        return ChunkLoadFailed();
    }
    for (Chunk* c = below->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetChunkData()) {
            ErrorReport(kModule, __LINE__, "LoadChunkFile - %s already has chunks below it", below->NameText());
            return ChunkLoadFailed();
        }

    ProtectChunk guard(this, below);
    auto* file = new ChunkFile(this);
    if (!file->SetPath(path)) {
        delete file;
        return ChunkLoadFailed();
    }
    bool opened = file->Open();
    if (!opened && (errno == EMFILE || errno == ENFILE) && !openFiles_.empty()) {
        // Too many streams are open: make room and try once more.
        CloseOldestOpenFile();
        opened = file->Open();
    }
    if (!opened || !CheckIndex(file) || !file->StartIndex()) {
        delete file;
        return ChunkLoadFailed();
    }

    const std::uint32_t count = file->ChunkCount();
    const std::uint64_t needed = std::uint64_t{kLoadedChunkMemory} * count;
    if (memoryInUse_ + needed > memoryLimit_)
        FreeMemory(static_cast<std::uint32_t>(std::min<std::uint64_t>(needed, 0xFFFFFFFFu)));

    std::vector<std::uint8_t> block;
    if (preloadIndex_) {
        block.resize(std::size_t{chunkfmt::kChunkHeaderSize} * count);
        if (!file->ReadIndexBlock(block.data(), static_cast<std::uint32_t>(block.size()))) {
            delete file;
            return ChunkLoadFailed();
        }
    }
    const IndexSource source{file, preloadIndex_ ? &block : nullptr, count};

    Chunk* last = nullptr;
    bool ok = true;
    std::uint32_t cursor = 0;
    std::uint64_t bodyOffset = chunkfmt::kHeadersSize + std::uint64_t{chunkfmt::kChunkHeaderSize} * count;
    for (std::uint32_t i = 0; ok && i < file->TopLevelCount(); ++i) {
        last = CreateChunkFromIndex(file, below, source, cursor, bodyOffset, 0);
        ok = last != nullptr;
    }
    if (!ok) {
        file->Close();
        DeleteLoadedTopLevel(below, below->GetFirstChild());
        delete file;
        return ChunkLoadFailed();
    }
    below->SetChunkFile(file);
    file->owner = below;
    AddToOpenFileList(file);
    return last;
}

void ChunkManager::DeleteLoadedTopLevel(Chunk* below, Chunk* first) {
    while (first) {
        Chunk* next = first->GetNextSibling();
        if (!DeleteChunkTree(first, below))
            ErrorShowPending();
        first = next;
    }
}

// Makes one chunk and, in turn, its children; each is appended to its parent as it is made.
Chunk* ChunkManager::CreateChunkFromIndex(ChunkFile* file, Chunk* parent, const IndexSource& source,
                                          std::uint32_t& cursor, std::uint64_t& bodyOffset, int depth) {
    if (depth > kMaxDepth) {
        Refuse(file, "(Its chunks are nested more than %u deep.)", kMaxDepth);
        return nullptr;
    }
    if (cursor >= source.count) {
        Refuse(file, "(Its child counts ask for more than its %u chunks.)", source.count);
        return nullptr;
    }
    ChunkHeader header{};
    switch (source.Read(cursor, header)) {
    case IndexSource::Result::Read: break;
    case IndexSource::Result::ReadFailed: return nullptr;
    case IndexSource::Result::NameWithoutEnd:
        Refuse(file, "(The name of chunk %u has no end.)", cursor);
        return nullptr;
    }
    const std::uint32_t entry = cursor++;
    bodyOffset += chunkfmt::kChunkHeaderSize;
    const std::uint64_t payloadOffset = bodyOffset;
    const std::uint16_t children = chunkfmt::ChildCountOf(header.flags);
    if (header.size < chunkfmt::kSizeFieldBase) {
        Refuse(file, "(Chunk %u has a size below its header.)", entry);
        return nullptr;
    }
    if (payloadOffset > file->Length()) {
        Refuse(file, "(The body of chunk %u lies past the end of the file.)", entry);
        return nullptr;
    }
    const std::uint32_t payloadLength = header.size - chunkfmt::kSizeFieldBase;
    if (children == 0 && payloadOffset + payloadLength > file->Length()) {
        Refuse(file, "(The data of chunk %u runs past the end of the file.)", entry);
        return nullptr;
    }
    if (children > source.count - cursor) {
        Refuse(file, "(Chunk %u has more children than the index holds.)", entry);
        return nullptr;
    }
    const bool isLink = chunkfmt::SameType(header.type, "HREF");
    if (isLink && children == 0 && payloadLength > kMaxLinkPayload) {
        Refuse(file, "(The link in chunk %u is too long.)", entry);
        return nullptr;
    }

    Chunk* chunk = isLink ? new HRefChunk(this) : new Chunk(this);
    UpdateMemoryCount(ChunkEvent::ChunkMade);
    new ChunkData(parent, chunk, file, header, static_cast<std::uint32_t>(payloadOffset), kAppendAndCount);
    UpdateMemoryCount(ChunkEvent::DataMade);

    // A link's own path is read at once, so it is there before the link is ever held.
    if (isLink && children == 0 && payloadLength > 0) {
        std::vector<std::uint8_t> path(payloadLength);
        if (!file->ReadAt(path.data(), payloadLength, static_cast<std::uint32_t>(payloadOffset)))
            return nullptr;
        chunk->GetChunkData()->CachePayload(std::move(path));
        chunk->GetChunkData()->KeepPayload();
    }

    if (children == 0) {
        bodyOffset += payloadLength;
        return chunk;
    }
    for (std::uint16_t i = 0; i < children; ++i)
        if (!CreateChunkFromIndex(file, chunk, source, cursor, bodyOffset, depth + 1))
            return nullptr;
    return chunk;
}
