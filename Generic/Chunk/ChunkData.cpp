/*
 * Keeps one chunk's header fields, its links to parent and previous sibling, and its payload bytes
 * while they are in memory. The constructor attaches the object to its chunk and, as linkFlags
 * ask, to the parent. GetData serves bytes from memory or reads them through the chunk's file,
 * while SetData is for chunks that have no file. hold and release keep a process-wide count of
 * held objects beside each object's own count, and a release that leaves the own count at zero
 * drops bytes that the file can supply again.
 */
#include "Generic/Chunk/ChunkData.h"

#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <cstring>

namespace {
constexpr char kModule[] = "Generic/Chunk/CHNKDATA";
}

ChunkData::ChunkData(Chunk* parentChunk, Chunk* chunk, ChunkFile* file, const ChunkHeader& header, std::uint32_t offset,
                     std::uint32_t linkFlags)
    : parent(parentChunk) {
    chunk->SetChunkData(this);
    if (parent && (linkFlags & 2))
        prevSibling = parent->AppendChild(chunk);
    if (parent && (linkFlags & 1)) {
        if (ChunkData* parentData = parent->GetChunkData())
            parentData->ChildAdded();
        else
            ErrorReport(kModule, __LINE__, "Unexpected null chunk data on parent");
    }
    // A chunk already in the tree that gets its data back finds the sibling before it.
    if (parent && !(linkFlags & 2)) {
        // The walk stops at the chunk itself: in a list A, B, chunk it ends with prevSibling at B,
        // and for a first child prevSibling stays null.
        for (Chunk* c = parent->GetFirstChild(); c && c != chunk; c = c->GetNextSibling())
            prevSibling = c;
    }
    payloadOffset = offset;
    chunkFile = file;
    std::memcpy(type, header.type, 4);
    headerFlags = header.flags;
    headerId = header.id;
    name.assign(header.name, strnlen(header.name, chunkfmt::kNameSize));
    // A header with a size below its own fields has no payload; the reader refuses such
    // files before they get here.
    payloadLength = header.size >= chunkfmt::kSizeFieldBase ? header.size - chunkfmt::kSizeFieldBase : 0;
}

// An object destroyed while held must leave the process-wide count, or AnyHeld would stay true
// with nothing held.
ChunkData::~ChunkData() {
    if (holdCount() != 0)
        --heldCount_;
}

int ChunkData::hold() {
    const bool held = holdCount() != 0;
    RefCountObj::hold();
    // The process-wide count moves only when this object's own count crosses zero, so three holds
    // on one object count once.
    if (held != (holdCount() != 0))
        held ? --heldCount_ : ++heldCount_;
    return 1;
}

int ChunkData::release() {
    const bool held = holdCount() != 0;
    RefCountObj::release();
    if (held && holdCount() == 0)
        --heldCount_;
    // Without a file the payload is the only copy, so it must outlive the last release.
    if (holdCount() == 0 && !keepPayload_ && chunkFile)
        DropPayload();
    return 1;
}

int ChunkData::GetData(void* buffer, std::uint32_t length, int attach) {
    if (length != payloadLength) {
        ErrorReport(kModule, __LINE__, "Wrong data size passed to ChunkData::GetData. Got %u, expected %u", length,
                    payloadLength);
        return 0;
    }
    if (payloadLength == 0)
        return 1;
    // With attach set on a chunk that has a file, the bytes are read again even if cached, so that
    // call needs the file open.
    if (hasPayload_ && (!attach || !chunkFile)) {
        std::memcpy(buffer, payload_.data(), length);
        return 1;
    }
    if (!chunkFile) {
        ErrorReport(kModule, __LINE__, "Attempt to retrieve data from unfetched chunk");
        return 0;
    }
    if (!chunkFile->IsOpen()) {
        ErrorReport(kModule, __LINE__, "Chunk file %s not open.", chunkFile->GetPath());
        return 0;
    }
    if (!chunkFile->ReadAt(buffer, length, payloadOffset)) {
        DropPayload();
        return 0;
    }
    if (attach) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        CachePayload(std::vector<std::uint8_t>(bytes, bytes + length));
    }
    return 1;
}

int ChunkData::GetName(char* buffer, std::uint16_t size) const {
    // The size must include the terminator: a name of 5 characters needs at least 6.
    if (!buffer || size < name.size() + 1) {
        ErrorReport(kModule, __LINE__, "Insufficient buffer size to retrieve chunk name.");
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 1;
}

int ChunkData::SetData(const void* pointer, std::uint32_t length) {
    if (chunkFile) {
        ErrorPost(errChunkNotRuntime, ErrorSeverityInternal, nullptr, name.c_str());
        return 0;
    }
    return SetPayload(pointer, length);
}

// Unlike SetData this also accepts a chunk that has a file. A null pointer clears the payload
// whatever length says; a non-null pointer with length 0 leaves a payload that is present but
// empty.
int ChunkData::SetPayload(const void* pointer, std::uint32_t length) {
    if (childCount > 0) {
        ErrorPost(errDataToContainer, ErrorSeverityInternal, nullptr, name.c_str());
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(pointer);
    payload_.assign(bytes, bytes + (pointer ? length : 0));
    hasPayload_ = pointer != nullptr;
    payloadLength = pointer ? length : 0;
    return 1;
}

void ChunkData::CachePayload(std::vector<std::uint8_t> bytes) {
    payload_ = std::move(bytes);
    hasPayload_ = true;
}

void ChunkData::DropPayload() {
    payload_.clear();
    payload_.shrink_to_fit();
    hasPayload_ = false;
}

void ChunkData::ChildAdded() {
    ++childCount;
    // A chunk with children has no payload of its own: from here GetData accepts only length 0 and
    // SetPayload refuses.
    payloadLength = 0;
}

// Must run while the child's next link is still intact. Removing B from A, B, C makes A the
// previous sibling of C.
void ChunkData::ChildRemoved(Chunk* child, Chunk* before) {
    Chunk* next = child->GetNextSibling();
    if (next && next->GetChunkData())
        next->GetChunkData()->prevSibling = before;
    if (childCount > 0)
        --childCount;
}

bool ChunkTypeInList(const char* type, const char (*types)[4], std::uint16_t n) {
    if (!type)
        return false;
    if (!types || n == 0)
        return true;
    for (std::uint16_t i = 0; i < n; ++i)
        if (chunkfmt::SameType(type, types[i]))
            return true;
    return false;
}
