/*
 * Walks and edits the tree of chunks and passes data requests on to the ChunkData behind a node.
 * The first, last and next links sit in the Chunk itself, while parent, previous sibling, child
 * count and name sit in ChunkData, so a chunk without data can still be walked down and forwards
 * but gives null for the way back or up. Reads go through Chunk::GetData, which first has a held
 * chunk's closed file opened again. The link class hands its data calls to the target and gives an
 * empty answer while it has none. A chunk ends through Destroy, which needs a hold count of zero.
 */
#include "Generic/Chunk/Chunk.h"

#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstring>

namespace {
constexpr char kModule[] = "Generic/Chunk/CHUNK";

// GetType is virtual, so a link chunk matches by its target's type and not by "HREF". A chunk
// without data, or a link without a target, has no type and matches nothing.
bool TypeIs(const Chunk* chunk, const char* type) {
    const char* own = chunk->GetType();
    return own && type && chunkfmt::SameType(own, type);
}
} // namespace

Chunk::Chunk(ChunkManager*) {}

// Destroy sets destroying_ just before it deletes the chunk, so a plain delete gets reported here.
// The destructor does not free chunkData_; Destroy does that beforehand.
Chunk::~Chunk() {
    if (!destroying_)
        ErrorReport(kModule, __LINE__, "Chunk destructor called directly - use Destroy()");
}

// Identity hash: the address without its two lowest bits, cut to 32 bits. Addresses 0x1000 and
// 0x1004 give 0x400 and 0x401.
int Chunk::hash() const {
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 2));
}

int Chunk::isLess(const Object& other) const {
    return reinterpret_cast<std::uintptr_t>(this) < reinterpret_cast<std::uintptr_t>(&other) ? 1 : 0;
}

Chunk* Chunk::GetPrevSibling() const { return chunkData_ ? chunkData_->prevSibling : nullptr; }
Chunk* Chunk::GetParent() const { return chunkData_ ? chunkData_->parent : nullptr; }

// GetChildren accepts only the exact count, so the count is taken once and used for both the size
// and the call. If it refuses, the array is freed here and the caller has nothing to free.
Chunk** Chunk::NewChildArray() const {
    const std::uint16_t n = GetChildCount();
    if (n == 0)
        return nullptr;
    auto** array = static_cast<Chunk**>(MemAlloc(sizeof(Chunk*) * n));
    if (!GetChildren(array, n)) {
        MemFree(array);
        return nullptr;
    }
    return array;
}

std::uint16_t Chunk::GetChildCount() const {
    if (chunkData_)
        return chunkData_->childCount;
    std::uint16_t n = 0;
    // The stored count goes away with the data, but the links stay, so the children are counted by
    // hand.
    for (Chunk* c = firstChild_; c; c = c->nextSibling_)
        ++n;
    return n;
}

// n must equal the child count, not merely be large enough: with 3 children, n = 4 is reported and
// returns 0 with the array untouched.
int Chunk::GetChildren(Chunk** array, std::uint16_t n) const {
    const std::uint16_t count = GetChildCount();
    if (n != count) {
        ErrorReport(kModule, __LINE__, "Wrong number of children passed to Chunk::GetChildren. Got %u, expected %d",
                    unsigned{n}, int{count});
        return 0;
    }
    std::uint16_t i = 0;
    for (Chunk* c = firstChild_; c && i < n; c = c->nextSibling_)
        array[i++] = c;
    return 1;
}

// Sets the forward links only. The child's parent and previous sibling and this chunk's stored
// child count are not touched; the returned former last child is what a caller needs to fill in
// the previous sibling. The child must not be in another list, as its next link is overwritten.
Chunk* Chunk::AppendChild(Chunk* child) {
    Chunk* before = lastChild_;
    if (before)
        before->nextSibling_ = child;
    else
        firstChild_ = child;
    child->nextSibling_ = nullptr;
    lastChild_ = child;
    return before;
}

Chunk* Chunk::FindChild(const char* type) const {
    if (!chunkData_)
        return nullptr;
    for (Chunk* c = firstChild_; c; c = c->nextSibling_)
        if (TypeIs(c, type))
            return c;
    return nullptr;
}

Chunk* Chunk::FindLastChild(const char* type) const {
    if (!chunkData_)
        return nullptr;
    Chunk* found = nullptr;
    // The whole list is walked forwards, keeping the latest match, because going back from the
    // last child would depend on every child having data.
    for (Chunk* c = firstChild_; c; c = c->nextSibling_)
        if (TypeIs(c, type))
            found = c;
    return found;
}

Chunk* Chunk::FindNextSibling(const char* type) const {
    if (!chunkData_)
        return nullptr;
    for (Chunk* c = nextSibling_; c; c = c->nextSibling_)
        if (TypeIs(c, type))
            return c;
    return nullptr;
}

Chunk* Chunk::FindPrevSibling(const char* type) const {
    if (!chunkData_)
        return nullptr;
    // The previous link is read from each sibling's data, so the search ends at a sibling that has
    // none.
    for (Chunk* c = GetPrevSibling(); c; c = c->GetPrevSibling())
        if (TypeIs(c, type))
            return c;
    return nullptr;
}

// Counts from 0 along the links and so works without data; an index past the last child gives
// null.
Chunk* Chunk::GetChildByIndex(std::uint16_t i) const {
    std::uint16_t at = 0;
    for (Chunk* c = firstChild_; c; c = c->nextSibling_, ++at)
        if (at == i)
            return c;
    return nullptr;
}

// Looks at direct children only and takes one name, not a path. A link child is matched by its own
// name, not its target's, and children without data are passed over.
Chunk* Chunk::GetChildByName(const char* name) const {
    if (!chunkData_ || !name)
        return nullptr;
    if (std::strcmp(name, ".") == 0)
        return const_cast<Chunk*>(this);
    if (std::strcmp(name, "..") == 0)
        return chunkData_->parent;
    for (Chunk* c = firstChild_; c; c = c->nextSibling_)
        if (c->chunkData_ && c->chunkData_->name == name)
            return c;
    return nullptr;
}

Chunk* Chunk::GetChildByID(std::uint32_t id) const {
    if (!chunkData_)
        return nullptr;
    for (Chunk* c = firstChild_; c; c = c->nextSibling_)
        if (c->GetHeaderID() == id)
            return c;
    return nullptr;
}

// Preorder step: first child, else the next sibling of the nearest chunk on the way up that has
// one. With A holding B and C, and D after A, the order is A, B, C, D. The climb does not stop at
// the chunk where a walk began, so a caller walking one subtree must check for its end.
Chunk* Chunk::GetNextInTree() const {
    if (firstChild_)
        return firstChild_;
    for (const Chunk* c = this; c; c = c->GetParent())
        if (c->nextSibling_)
            return c->nextSibling_;
    return nullptr;
}

Chunk* Chunk::GetPrevInTree() const {
    const Chunk* climb = this;
    while (climb && !climb->GetPrevSibling())
        climb = climb->GetParent();
    if (!climb)
        return nullptr;
    Chunk* last = nullptr;
    // Starts at the previous sibling found by the climb and steps forward until this chunk comes
    // up, keeping the one before. With siblings A and B, and C the first child of B, the climb
    // from C reaches B, the walk visits A then B, and B is returned.
    for (Chunk* c = climb->GetPrevSibling(); c && c != this; c = c->GetNextInTree())
        last = c;
    return last;
}

std::uint32_t Chunk::GetURLID() const { return chunkData_ ? chunkData_->urlId : 0; }
std::uint32_t Chunk::GetDataLength() const { return chunkData_ ? chunkData_->payloadLength : 0; }

int Chunk::GetData(void* buffer, std::uint32_t length, int attach) {
    if (!chunkData_) {
        ErrorReport(kModule, __LINE__, "Attempt to retrieve data from unfetched chunk");
        return 0;
    }
    // A held chunk's file may have been closed to make room for others: open it again.
    ChunkFile* file = chunkData_->chunkFile;
    // Only a request for the full, nonzero length reopens the file; other lengths go straight to
    // ChunkData::GetData.
    if (file && !file->IsOpen() && HoldCount() > 0 && length == chunkData_->payloadLength && length > 0)
        file->Manager()->ReopenFileOf(this);
    // The caller's attach value counts only while the chunk is held; with a hold count of 0, 1 is
    // passed instead.
    return chunkData_->GetData(buffer, length, HoldCount() == 0 ? 1 : attach);
}

// The result 1 says that the chunk has data, not that its payload was read; the length is the
// recorded one either way.
int Chunk::GetDataPointer(const void** pointer, std::uint32_t* length) const {
    if (!chunkData_) {
        *pointer = nullptr;
        *length = 0;
        return 0;
    }
    *pointer = chunkData_->Payload();
    *length = chunkData_->payloadLength;
    return 1;
}

int Chunk::SetData(const void* pointer, std::uint32_t length) {
    return chunkData_ ? chunkData_->SetData(pointer, length) : 0;
}

// The type list is applied to chunks without children; a chunk with children only passes the call
// down. A leaf of another type or with no payload counts as success.
int Chunk::LoadDataBelow(const char (*types)[4], std::uint16_t n) {
    if (!chunkData_) {
        ErrorReport(kModule, __LINE__, "Chunk must be held before LoadDataBelow.");
        return 0;
    }
    if (!chunkData_->chunkFile) {
        ErrorReport(kModule, __LINE__, "Attempt to fetch data from a non-file chunk.");
        return 0;
    }
    if (!firstChild_) {
        if (!ChunkTypeInList(GetType(), types, n) || chunkData_->payloadLength == 0)
            return 1;
        // The buffer is scratch and dropped on return. What remains is the copy the chunk keeps
        // because attach is 1.
        std::vector<std::uint8_t> bytes(chunkData_->payloadLength);
        return GetData(bytes.data(), chunkData_->payloadLength, 1);
    }
    // Children that are unloaded or made at run time are skipped, since the checks above would
    // turn them into a failure. The first child that fails ends the walk, leaving earlier ones
    // loaded.
    for (Chunk* c = firstChild_; c; c = c->nextSibling_)
        if (c->chunkData_ && c->chunkData_->chunkFile && !c->LoadDataBelow(types, n))
            return 0;
    return 1;
}

const char* Chunk::GetType() const { return chunkData_ ? chunkData_->type : nullptr; }
std::uint32_t Chunk::GetHeaderID() const { return chunkData_ ? chunkData_->headerId : 0; }
std::uint32_t Chunk::GetHeaderFlags() const { return chunkData_ ? chunkData_->headerFlags : 0; }

// Returns 1 even when there is no file, with all fields zero, so callers must look at the fields
// and not at the result.
int Chunk::GetFileInfo(ChunkFileInfo* info) {
    *info = ChunkFileInfo{nullptr, nullptr, 0, 0};
    if (!chunkData_ || !chunkData_->chunkFile)
        return 1;
    ChunkFile* file = chunkData_->chunkFile;
    if (!file->IsOpen() && HoldCount() > 0)
        file->Manager()->ReopenFileOf(this);
    info->path = file->GetPath();
    info->file = file->Stream();
    info->payloadOffset = chunkData_->payloadOffset;
    info->payloadLength = chunkData_->payloadLength;
    return 1;
}

// Does not touch the children, which the caller must deal with first. After any result other than
// the held refusal the chunk pointer is dead.
int Chunk::Destroy(ChunkManager* manager, Chunk* parent) {
    if (HoldCount() != 0) {
        ErrorPost(errHeldChunkDelete, ErrorSeverityInternal, nullptr, NameText());
        return 0;
    }
    // Unlinked first, so the sibling links are mended while this chunk's data still exists.
    int result = parent ? parent->RemoveChild(this) : 1;
    if (manager) {
        manager->UpdateMemoryCount(ChunkEvent::ChunkDeleted);
        if (chunkData_)
            manager->UpdateMemoryCount(ChunkEvent::DataDeleted);
    }
    delete chunkData_;
    chunkData_ = nullptr;
    destroying_ = true;
    delete this;
    return result;
}

int Chunk::DropDataBelow(ChunkManager* manager) { return manager ? manager->DropDataBelow(this) : 0; }

// The list has no back link outside the data, so the walk also finds the predecessor needed for
// relinking.
int Chunk::RemoveChild(Chunk* child) {
    Chunk* before = nullptr;
    Chunk* c = firstChild_;
    while (c && c != child) {
        before = c;
        c = c->nextSibling_;
    }
    if (!c) {
        ErrorReport(kModule, __LINE__, "Chunk::RemoveChild - chunk not a child");
        return 0;
    }
    // Called before the links change, while child still points to its next sibling.
    if (chunkData_)
        chunkData_->ChildRemoved(child, before);
    if (before)
        before->nextSibling_ = child->nextSibling_;
    else
        firstChild_ = child->nextSibling_;
    if (lastChild_ == child)
        lastChild_ = before;
    child->nextSibling_ = nullptr;
    return 1;
}

int Chunk::Hold() {
    if (!chunkData_) {
        ErrorReport(kModule, __LINE__, "Attempt to hold unloaded chunk");
        return 0;
    }
    return chunkData_->hold();
}

int Chunk::Release() {
    if (!chunkData_) {
        ErrorReport(kModule, __LINE__, "Attempt to release unloaded chunk");
        return 0;
    }
    return chunkData_->release();
}

int Chunk::SetChunkFile(ChunkFile* file) {
    if (!chunkData_) {
        if (file == nullptr)
            return 1;
        ErrorReport(kModule, __LINE__, "Can't set chunk file on chunk with no data");
        return 0;
    }
    chunkData_->chunkFile = file;
    return 1;
}

void Chunk::SetURLID(std::uint32_t id) {
    if (chunkData_)
        chunkData_->urlId = id;
}

// ---- Link chunks: the data operations answer for the target.

HRefChunk::~HRefChunk() { target_ = nullptr; }

std::uint32_t HRefChunk::GetURLID() const { return target_ ? target_->GetURLID() : 0; }
std::uint32_t HRefChunk::GetDataLength() const { return target_ ? target_->GetDataLength() : 0; }
// The hold count that matters in this read is the target's. Hold is not virtual, so holding the
// link counts on the link's own data.
int HRefChunk::GetData(void* buffer, std::uint32_t length, int attach) {
    return target_ ? target_->GetData(buffer, length, attach) : 0;
}
int HRefChunk::GetDataPointer(const void** pointer, std::uint32_t* length) const {
    if (!target_) {
        *pointer = nullptr;
        *length = 0;
        return 0;
    }
    return target_->GetDataPointer(pointer, length);
}
int HRefChunk::SetData(const void* pointer, std::uint32_t length) {
    return target_ ? target_->SetData(pointer, length) : 0;
}
int HRefChunk::LoadDataBelow(const char (*types)[4], std::uint16_t n) {
    return target_ ? target_->LoadDataBelow(types, n) : 0;
}
const char* HRefChunk::GetType() const { return target_ ? target_->GetType() : nullptr; }
std::uint32_t HRefChunk::GetHeaderID() const { return target_ ? target_->GetHeaderID() : 0; }
std::uint32_t HRefChunk::GetHeaderFlags() const { return target_ ? target_->GetHeaderFlags() : 0; }
int HRefChunk::GetFileInfo(ChunkFileInfo* info) {
    if (!target_) {
        *info = ChunkFileInfo{nullptr, nullptr, 0, 0};
        return 1;
    }
    return target_->GetFileInfo(info);
}

// The payload need not end in a NUL, so the scan is bounded by its length: the 6 bytes "a/b", NUL,
// "xx" give "a/b". It is empty until the link's own payload has been read.
std::string HRefChunk::LinkPath() const {
    const ChunkData* data = GetChunkData();
    if (!data || !data->HasPayload())
        return {};
    const char* text = reinterpret_cast<const char*>(data->Payload());
    return std::string(text, strnlen(text, data->payloadLength));
}

// Tests the class because GetType would answer with the target's type. It works without data, and
// null gives false.
bool IsLinkChunk(const Chunk* chunk) { return dynamic_cast<const HRefChunk*>(chunk) != nullptr; }
