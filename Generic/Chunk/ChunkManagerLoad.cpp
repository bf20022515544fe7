// Loading a chunk file: its headers and index become chunks below a chunk of the tree.
// The file is untrusted (users exchange pin files): counts, sizes, names and child
// counts are checked against the file before a chunk is made from them, and a file that
// fails a check is refused as a whole, leaving the tree as it was.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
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
        if (block) {
            out = chunkfmt::HostOrderHeaderAt(block->data() + std::size_t{entry} * chunkfmt::kChunkHeaderSize);
            return chunkfmt::NameIsTerminated(out) ? Result::Read : Result::NameWithoutEnd;
        }
        std::uint8_t bytes[chunkfmt::kChunkHeaderSize];
        if (!file->ReadAt(bytes, sizeof bytes, chunkfmt::kHeadersSize + chunkfmt::kChunkHeaderSize * entry))
            return Result::ReadFailed; // the reason is queued
        return chunkfmt::DecodeChunkHeader(bytes, out) ? Result::Read : Result::NameWithoutEnd;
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

// Reads index entry `cursor` and checks it against the file before anything is made
// from it; moves the cursor past it and the body offset past its header (and a leaf's
// payload). False with the reason queued.
bool ChunkManager::NextIndexEntry(ChunkFile* file, const IndexSource& source, std::uint32_t& cursor,
                                  std::uint64_t& bodyOffset, ChunkHeader& header, std::uint64_t& payloadOffset) {
    if (cursor >= source.count) {
        Refuse(file, "(Its child counts ask for more than its %u chunks.)", source.count);
        return false;
    }
    switch (source.Read(cursor, header)) {
    case IndexSource::Result::Read:
        break;
    case IndexSource::Result::ReadFailed:
        return false;
    case IndexSource::Result::NameWithoutEnd:
        Refuse(file, "(The name of chunk %u has no end.)", cursor);
        return false;
    }
    const std::uint32_t entry = cursor++;
    bodyOffset += chunkfmt::kChunkHeaderSize;
    payloadOffset = bodyOffset;
    const std::uint16_t children = chunkfmt::ChildCountOf(header.flags);
    if (header.size < chunkfmt::kSizeFieldBase) {
        Refuse(file, "(Chunk %u has a size below its header.)", entry);
        return false;
    }
    if (payloadOffset > file->Length()) {
        Refuse(file, "(The body of chunk %u lies past the end of the file.)", entry);
        return false;
    }
    const std::uint32_t payloadLength = header.size - chunkfmt::kSizeFieldBase;
    if (children == 0 && payloadOffset + payloadLength > file->Length()) {
        Refuse(file, "(The data of chunk %u runs past the end of the file.)", entry);
        return false;
    }
    if (children > source.count - cursor) {
        Refuse(file, "(Chunk %u has more children than the index holds.)", entry);
        return false;
    }
    if (chunkfmt::SameType(header.type, "HREF") && children == 0 && payloadLength > kMaxLinkPayload) {
        Refuse(file, "(The link in chunk %u is too long.)", entry);
        return false;
    }
    if (children == 0)
        bodyOffset += payloadLength;
    return true;
}

// A link's own path is read as soon as its data is made, so it is there before the link
// is ever held.
bool ChunkManager::ReadLinkPath(ChunkFile* file, Chunk* chunk) {
    const ChunkData* data = chunk->GetChunkData();
    if (!chunkfmt::SameType(data->type, "HREF") || !IsLinkChunk(chunk) || chunk->GetChildCount() != 0 ||
        data->payloadLength == 0)
        return true;
    std::vector<std::uint8_t> path(data->payloadLength);
    if (!file->ReadAt(path.data(), data->payloadLength, data->payloadOffset))
        return false;
    chunk->GetChunkData()->CachePayload(std::move(path));
    chunk->GetChunkData()->KeepPayload();
    return true;
}

// Makes one chunk and, in turn, its children; each is appended to its parent as it is made.
Chunk* ChunkManager::CreateChunkFromIndex(ChunkFile* file, Chunk* parent, const IndexSource& source,
                                          std::uint32_t& cursor, std::uint64_t& bodyOffset, int depth) {
    if (depth > kMaxDepth) {
        Refuse(file, "(Its chunks are nested more than %u deep.)", kMaxDepth);
        return nullptr;
    }
    ChunkHeader header{};
    std::uint64_t payloadOffset = 0;
    if (!NextIndexEntry(file, source, cursor, bodyOffset, header, payloadOffset))
        return nullptr;
    const std::uint16_t children = chunkfmt::ChildCountOf(header.flags);
    Chunk* chunk = chunkfmt::SameType(header.type, "HREF") ? new HRefChunk(this) : new Chunk(this);
    UpdateMemoryCount(ChunkEvent::ChunkMade);
    new ChunkData(parent, chunk, file, header, static_cast<std::uint32_t>(payloadOffset), kAppendAndCount);
    UpdateMemoryCount(ChunkEvent::DataMade);
    if (children == 0)
        return ReadLinkPath(file, chunk) ? chunk : nullptr;
    for (std::uint16_t i = 0; i < children; ++i)
        if (!CreateChunkFromIndex(file, chunk, source, cursor, bodyOffset, depth + 1))
            return nullptr;
    return chunk;
}

// ---- Chunks without data, and reading their data again.

namespace {

// Whether the subtree can give up its data and have it read again from its file: no
// chunk is held, every chunk was read from a file, and none is the chunk a file hangs
// below.
bool CanDropData(const Chunk* chunk) {
    const ChunkData* data = chunk->GetChunkData();
    if (data) {
        if (chunk->HoldCount() > 0) {
            ErrorReport(kModule, __LINE__, "DropDataBelow - held chunk %s keeps its data", chunk->NameText());
            return false;
        }
        if (!data->chunkFile || data->chunkFile->owner == chunk) {
            ErrorReport(kModule, __LINE__, "DropDataBelow - %s cannot be read again from a file", chunk->NameText());
            return false;
        }
    }
    for (const Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        if (!CanDropData(c))
            return false;
    return true;
}

bool HasUnloaded(const Chunk* chunk) {
    if (!chunk->GetChunkData())
        return true;
    for (const Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        if (HasUnloaded(c))
            return true;
    return false;
}

// The chunks from `from` down to `target`, both included; empty when target is not below.
bool PathTo(Chunk* from, const Chunk* target, std::vector<Chunk*>& path) {
    path.push_back(from);
    if (from == target)
        return true;
    for (Chunk* c = from->GetFirstChild(); c; c = c->GetNextSibling())
        if (PathTo(c, target, path))
            return true;
    path.pop_back();
    return false;
}

} // namespace

int ChunkManager::DropDataBelow(Chunk* chunk) {
    if (!chunk || !CanDropData(chunk))
        return 0;
    std::function<void(Chunk*)> drop = [&](Chunk* c) {
        for (Chunk* child = c->GetFirstChild(); child; child = child->GetNextSibling())
            drop(child);
        if (ChunkData* data = c->GetChunkData()) {
            if (auto* link = dynamic_cast<HRefChunk*>(c))
                link->SetTarget(nullptr);
            c->SetChunkData(nullptr);
            delete data;
            UpdateMemoryCount(ChunkEvent::DataDeleted);
        }
    };
    drop(chunk);
    return 1;
}

namespace {

// The bytes from the first payload of the subtree in `file` to the end of its last.
void SpanOf(const Chunk* chunk, const ChunkFile* file, std::uint64_t& first, std::uint64_t& end) {
    const ChunkData* data = chunk->GetChunkData();
    if (data && data->chunkFile == file && file->owner != chunk && data->childCount == 0 && data->payloadLength > 0) {
        first = std::min<std::uint64_t>(first, data->payloadOffset);
        end = std::max<std::uint64_t>(end, std::uint64_t{data->payloadOffset} + data->payloadLength);
    }
    for (const Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        SpanOf(c, file, first, end);
}

} // namespace

int ChunkManager::ReadSpan(Chunk* chunk, std::uint32_t limit, ChunkSpan& span) {
    span = ChunkSpan{};
    if (!chunk)
        return 0;
    ChunkData* data = chunk->GetChunkData();
    ChunkFile* file = data ? data->chunkFile : nullptr;
    if (!file || IsLinkChunk(chunk))
        return 1;
    // Below the chunk a file hangs from lie all its bodies, from the end of its index on.
    std::uint64_t first = chunkfmt::kHeadersSize + std::uint64_t{chunkfmt::kChunkHeaderSize} * file->ChunkCount();
    std::uint64_t end = file->Length();
    if (file->owner != chunk) {
        first = UINT64_MAX;
        end = 0;
        SpanOf(chunk, file, first, end);
    }
    if (end <= first || end - first > limit)
        return 1;
    if (!HoldChunk(chunk))
        return 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(end - first));
    const int read =
        file->ReadAt(bytes.data(), static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(first));
    ReleaseChunk(chunk);
    if (!read)
        return 0;
    span.file = file;
    span.first = static_cast<std::uint32_t>(first);
    span.bytes = std::move(bytes);
    return 1;
}

bool ChunkManager::HasUnloadedChunks(const ChunkFile* file) const { return file->owner && HasUnloaded(file->owner); }

Chunk* ChunkManager::ParentOf(Chunk* chunk) const {
    if (!chunk || chunk->GetChunkData())
        return chunk ? chunk->GetParent() : nullptr;
    std::vector<Chunk*> path;
    return PathTo(root_, chunk, path) && path.size() >= 2 ? path[path.size() - 2] : nullptr;
}

Chunk* ChunkManager::ReloadChunk(Chunk* chunk) {
    if (!chunk)
        return nullptr;
    if (chunk->GetChunkData())
        return chunk;
    // An unloaded chunk knows neither its parent nor its file: find it from the root.
    std::vector<Chunk*> path;
    ChunkFile* file = nullptr;
    if (PathTo(root_, chunk, path))
        for (auto it = path.rbegin(); it != path.rend() && !file; ++it)
            if (const ChunkData* data = (*it)->GetChunkData())
                file = data->chunkFile;
    if (!file || !file->owner) {
        ErrorReport(kModule, __LINE__, "Failed to find the file chunk.");
        return nullptr;
    }
    Chunk* owner = file->owner;
    ProtectChunk guard(this, owner);
    if (!file->IsOpen()) {
        if (!OpenFileOfChunk(owner))
            return nullptr;
        if (owner->HoldCount() == 0)
            MarkFileClosable(owner);
    }
    // The index is read again in step with the chunks still in the tree; the chunks
    // without data get it back, checked against the entry they stand for.
    const IndexSource source{file, nullptr, file->ChunkCount()};
    std::uint32_t cursor = 0;
    std::uint64_t bodyOffset = chunkfmt::kHeadersSize + std::uint64_t{chunkfmt::kChunkHeaderSize} * source.count;
    std::function<bool(Chunk*, Chunk*, bool, int)> reattach = [&](Chunk* c, Chunk* parent, bool parentFresh,
                                                                  int depth) {
        ChunkHeader header{};
        std::uint64_t payloadOffset = 0;
        if (depth > kMaxDepth || !NextIndexEntry(file, source, cursor, bodyOffset, header, payloadOffset))
            return false;
        const std::uint16_t children = chunkfmt::ChildCountOf(header.flags);
        bool fresh = false;
        if (const ChunkData* data = c->GetChunkData()) {
            if (!chunkfmt::SameType(data->type, header.type) || data->name != header.name) {
                Refuse(file, "(Its chunk %u is not the one loaded before.)", cursor - 1);
                return false;
            }
        } else {
            if (IsLinkChunk(c) != chunkfmt::SameType(header.type, "HREF")) {
                Refuse(file, "(Its chunk %u is not the one loaded before.)", cursor - 1);
                return false;
            }
            // Counted in a parent that just got its data back; a parent that kept its
            // data counts this child already.
            new ChunkData(parent, c, file, header, static_cast<std::uint32_t>(payloadOffset), parentFresh ? 1 : 0);
            UpdateMemoryCount(ChunkEvent::DataMade);
            fresh = true;
            if (children == 0 && !ReadLinkPath(file, c))
                return false;
        }
        std::uint16_t n = 0;
        for (Chunk* child = c->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (++n > children || !reattach(child, c, fresh, depth + 1)) {
                if (n > children)
                    Refuse(file, "(Its chunk %u has fewer children than were loaded.)", cursor - 1);
                return false;
            }
        }
        if (n != children) {
            Refuse(file, "(Its chunk %u has more children than were loaded.)", cursor - 1);
            return false;
        }
        return true;
    };
    std::uint32_t top = 0;
    for (Chunk* c = owner->GetFirstChild(); c; c = c->GetNextSibling(), ++top)
        if (top >= file->TopLevelCount() || !reattach(c, owner, false, 0)) {
            if (top >= file->TopLevelCount())
                Refuse(file, "(It has fewer top-level chunks than were loaded.)");
            return nullptr;
        }
    return chunk->GetChunkData() ? chunk : nullptr;
}
