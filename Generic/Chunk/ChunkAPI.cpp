// The flat functions over the manager and chunks: each forwards to one class operation.
#include "Generic/Chunk/ChunkAPI.h"

#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Utils/ERROR/Error.h"

#include <cstring>

namespace {
constexpr char kModule[] = "Generic/Chunk/CHUNKAPI";
// One value for the whole process, not one per manager or chunk.
std::uintptr_t gUserValue = 0;

// Copies exactly 4 bytes and adds no terminator, so out needs room for 4 and is not a C string.
// Without a type only out[0] is written. The result is 1 in both cases.
int CopyType(const char* type, char* out) {
    if (type)
        std::memcpy(out, type, 4);
    else
        out[0] = 0;
    return 1;
}
} // namespace

// ---- The manager.

ChunkManager* ChunkMgrCreate(const ChunkManagerConfig* config) { return new ChunkManager(config); }
void ChunkMgrDelete(ChunkManager* manager) { delete manager; }

Chunk* ChunkMgrGetChunk(ChunkManager* manager, Chunk* base, const char* url) {
    return manager ? manager->GetChunk(base, url) : nullptr;
}
Chunk* ChunkMgrGetChunkAnyType(ChunkManager* manager, Chunk* base, const char* url) {
    return manager ? manager->GetChunkAnyType(base, url, nullptr) : nullptr;
}
Chunk* ChunkMgrGetChunkByID(ChunkManager* manager, std::uint32_t id) {
    return manager ? manager->GetChunkByID(id) : nullptr;
}
Chunk* ChunkMgrGetChunkByRecord(ChunkManager* manager, Chunk* base, URLRecord* record) {
    return manager ? manager->GetChunkByRecord(base, record) : nullptr;
}
Chunk* ChunkMgrGetRoot(ChunkManager* manager) { return manager ? manager->Root() : nullptr; }
// A missing manager or path gives ChunkLoadFailed() and not null, because null stands for a file
// that loaded but has no chunks. Callers must compare with both before using the pointer.
Chunk* ChunkMgrLoadChunkFile(ChunkManager* manager, const char* path, Chunk* below) {
    return manager && path ? manager->LoadChunkFile(path, below) : ChunkLoadFailed();
}
char* ChunkMgrDumpTree(ChunkManager* manager) { return manager ? manager->DumpTree(nullptr) : nullptr; }
int ChunkMgrHoldChunk(ChunkManager* manager, Chunk* chunk) { return manager ? manager->HoldChunk(chunk) : 0; }
int ChunkMgrReleaseChunk(ChunkManager* manager, Chunk* chunk) { return manager ? manager->ReleaseChunk(chunk) : 0; }
int ChunkMgrLoadChunkBelow(ChunkManager* manager, Chunk* chunk, const char (*types)[4], std::uint16_t n) {
    return manager ? manager->LoadChunkAndDataBelow(chunk, types, n) : 0;
}
int ChunkMgrReleaseChunkBelow(ChunkManager* manager, Chunk* chunk, const char (*types)[4], std::uint16_t n) {
    return manager ? manager->ReleaseChunkBelow(chunk, types, n) : 0;
}
Chunk* ChunkMgrCreateRuntimeChunk(ChunkManager* manager, Chunk* parent, const char* name, const char* type,
                                  std::uint32_t reserved, const void* data, std::uint32_t length) {
    return manager ? manager->CreateRuntimeChunk(parent, name, type, reserved, data, length) : nullptr;
}
// Goes through the manager's DeleteChunkTree and not Chunk::Destroy, which would remove a single
// chunk and leave its children.
int ChunkMgrDeleteChunk(ChunkManager* manager, Chunk* chunk) {
    if (!manager || !chunk)
        return 0;
    if (chunk == manager->Root()) {
        ErrorReport(kModule, __LINE__, "The root chunk cannot be deleted");
        return 0;
    }
    // The parent is asked of the manager, as Chunk::GetParent gives null for a chunk whose data
    // has been dropped.
    return manager->DeleteChunkTree(chunk, manager->ParentOf(chunk));
}
int ChunkMgrReadSpan(ChunkManager* manager, Chunk* chunk, std::uint32_t limit, ChunkSpan* span) {
    return manager && span ? manager->ReadSpan(chunk, limit, *span) : 0;
}
// Finds the payload by its file offset, without reading anything. On success the pointer leads
// into span->bytes, so it holds only while that vector is neither changed nor destroyed. On 0 the
// two outputs are left as they were, and the caller has to read the chunk another way.
int ChunkSpanPayload(const ChunkSpan* span, Chunk* chunk, const std::uint8_t** bytes, std::uint32_t* length) {
    // A chunk read from a file is a link exactly when its own type is "HREF"; a link's own
    // payload is its path, never the data it stands for.
    const ChunkData* data = chunk && span ? chunk->GetChunkData() : nullptr;
    // The same offset means something else in another file, hence the file comparison. A chunk
    // that owns the file or has children is a folder here, and the stored type is used so that a
    // link is seen as a link.
    if (!data || !data->chunkFile || data->chunkFile != span->file || data->chunkFile->owner == chunk ||
        data->childCount > 0 || chunkfmt::SameType(data->type, "HREF"))
        return 0;
    // Summed in 64 bits, since offset plus length can pass the 32-bit range and wrap to a small
    // number that would seem to fit.
    const std::uint64_t end = std::uint64_t{data->payloadOffset} + data->payloadLength;
    // The payload must lie wholly inside the span. With first = 100 and 50 bytes, offset 120 and
    // length 30 end at 150 and fit, starting at index 20; length 31 ends at 151 and is refused.
    if (data->payloadOffset < span->first || end > span->first + std::uint64_t{span->bytes.size()})
        return 0;
    *bytes = span->bytes.data() + (data->payloadOffset - span->first);
    *length = data->payloadLength;
    return 1;
}
std::uint32_t ChunkMgrFreeMemory(ChunkManager* manager, std::uint32_t bytes) {
    return manager ? manager->FreeMemory(bytes) : 0;
}
std::uint32_t ChunkMgrSetMemoryLimit(ChunkManager* manager, std::uint32_t bytes) {
    return manager ? manager->SetMemoryLimit(bytes) : 0;
}
int ChunkMgrCheckTree(ChunkManager* manager) { return manager ? manager->CheckTree(nullptr) : 0; }

// ---- Chunks.

int ChunkGetType(Chunk* chunk, char* out) { return CopyType(chunk ? chunk->GetType() : nullptr, out); }
int ChunkGetOwnType(Chunk* chunk, char* out) { return CopyType(chunk ? chunk->GetOwnType() : nullptr, out); }
// Compares the chunk's own type, so a link answers only to "HREF", whereas ChunkFindChild and its
// kin match a link by its target's type. Exactly 4 bytes are compared, so type must have at least
// 4.
int ChunkIsType(Chunk* chunk, const char* type) {
    const char* own = chunk ? chunk->GetOwnType() : nullptr;
    return own && type && std::memcmp(own, type, 4) == 0 ? 1 : 0;
}
// Loaded means that the header data is present; the payload may still be unread. For a link this
// is about the link itself, not its target.
int ChunkIsLoaded(Chunk* chunk) { return chunk && chunk->GetChunkData() ? 1 : 0; }
// An unloaded chunk gives 0 here too, so 0 does not prove that a file lies behind it.
int ChunkIsRuntime(Chunk* chunk) { return chunk && chunk->GetChunkData() && !chunk->GetChunkData()->chunkFile ? 1 : 0; }
// Gives a link's own name, unlike the type, length and data calls, which answer for its target.
int ChunkGetName(Chunk* chunk, char* buffer, std::uint16_t size) {
    return chunk && chunk->GetChunkData() ? chunk->GetChunkData()->GetName(buffer, size) : 0;
}
std::uint32_t ChunkGetDataLength(Chunk* chunk) { return chunk ? chunk->GetDataLength() : 0; }
int ChunkGetDataPointer(Chunk* chunk, const void** pointer, std::uint32_t* length) {
    if (!chunk) {
        *pointer = nullptr;
        *length = 0;
        return 0;
    }
    return chunk->GetDataPointer(pointer, length);
}
// Passes attach 0, the only difference from ChunkReadData. It takes effect just for a held chunk,
// as Chunk::GetData replaces it with 1 when the hold count is 0.
int ChunkGetData(Chunk* chunk, void* buffer, std::uint32_t length) {
    return chunk ? chunk->GetData(buffer, length, 0) : 0;
}
int ChunkReadData(Chunk* chunk, void* buffer, std::uint32_t length) {
    return chunk ? chunk->GetData(buffer, length, 1) : 0;
}
// A null chunk still gives 1 with zeroed fields, the same answer as for a chunk made at run time.
int ChunkGetFileInfo(Chunk* chunk, ChunkFileInfo* info) {
    if (!chunk) {
        *info = ChunkFileInfo{nullptr, nullptr, 0, 0};
        return 1;
    }
    return chunk->GetFileInfo(info);
}
std::uint32_t ChunkGetURLID(Chunk* chunk) { return chunk ? chunk->GetURLID() : 0; }
std::uint32_t ChunkGetHeaderID(Chunk* chunk) { return chunk ? chunk->GetHeaderID() : 0; }
std::uint32_t ChunkGetHeaderFlags(Chunk* chunk) { return chunk ? chunk->GetHeaderFlags() : 0; }
Chunk* ChunkGetParent(Chunk* chunk) { return chunk ? chunk->GetParent() : nullptr; }
std::uint16_t ChunkGetChildCount(Chunk* chunk) { return chunk ? chunk->GetChildCount() : 0; }
std::uint16_t ChunkCountChildren(Chunk* chunk) { return ChunkGetChildCount(chunk); }
// Ends in the same GetChildren check unless a class overrides FillChildren, so n must be the exact
// child count here as well.
int ChunkFillChildren(Chunk* chunk, Chunk** array, std::uint16_t n) {
    return chunk ? chunk->FillChildren(array, n) : 0;
}
int ChunkGetChildren(Chunk* chunk, Chunk** array, std::uint16_t n) { return chunk ? chunk->GetChildren(array, n) : 0; }
// Works on an unloaded chunk, while the lookups by name and by ID give null for one.
Chunk* ChunkGetChildByIndex(Chunk* chunk, std::uint16_t i) { return chunk ? chunk->GetChildByIndex(i) : nullptr; }
Chunk* ChunkGetChildByName(Chunk* chunk, const char* name) { return chunk ? chunk->GetChildByName(name) : nullptr; }
// Compares header IDs, for which a link child answers with its target's. This is not the URL ID
// that ChunkGetURLID returns.
Chunk* ChunkGetChildByID(Chunk* chunk, std::uint32_t id) { return chunk ? chunk->GetChildByID(id) : nullptr; }
Chunk* ChunkGetNextSibling(Chunk* chunk) { return chunk ? chunk->GetNextSibling() : nullptr; }
Chunk* ChunkGetNext(Chunk* chunk) { return ChunkGetNextSibling(chunk); }
// Called in a loop it runs on past the subtree of the starting chunk to whatever follows it in the
// tree.
Chunk* ChunkGetNextInTree(Chunk* chunk) { return chunk ? chunk->GetNextInTree() : nullptr; }
Chunk* ChunkGetPrevInTree(Chunk* chunk) { return chunk ? chunk->GetPrevInTree() : nullptr; }
Chunk* ChunkFindChild(Chunk* chunk, const char* type) { return chunk ? chunk->FindChild(type) : nullptr; }
Chunk* ChunkFindLastChild(Chunk* chunk, const char* type) { return chunk ? chunk->FindLastChild(type) : nullptr; }
Chunk* ChunkFindNextSibling(Chunk* chunk, const char* type) { return chunk ? chunk->FindNextSibling(type) : nullptr; }
// Depends on the data of the chunk and of the siblings passed on the way, where the previous links
// are kept; ChunkFindNextSibling needs only the starting chunk's data to walk on.
Chunk* ChunkFindPrevSibling(Chunk* chunk, const char* type) { return chunk ? chunk->FindPrevSibling(type) : nullptr; }
// A later call replaces the value for all callers. It is stored as given and nothing is freed, so
// whatever a pointer kept here refers to stays the caller's to manage.
void ChunkSetUserValue(std::uintptr_t value) { gUserValue = value; }
std::uintptr_t ChunkGetUserValue() { return gUserValue; }
