// The chunk manager: construction, making and deleting chunks, the memory budget, lookups
// by URL id and the diagnostics. Walking URLs, loading files and holding chunks are in
// ChunkManagerWalk.cpp, ChunkManagerLoad.cpp and ChunkManagerHold.cpp.
#include "Generic/Chunk/ChunkManager.h"

#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kModule[] = "Generic/Chunk/CHUNKMGR";
constexpr std::uint16_t kDefaultFileCount = 20;
constexpr char kDefaultTestProduct[] = "test";
constexpr char kDefaultTestDir[] = "C:\\generic\\chunk\\testchks";
constexpr std::size_t kUrlBufferSize = 512;

// Runs the counts down with Release on the chunk itself, not ReleaseChunk: no file is marked
// closable and no link target is released. That suits the destructor, which deletes everything
// right after.
void DropAllHolds(Chunk* chunk) {
    for (Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        DropAllHolds(c);
    while (chunk->HoldCount() > 0)
        chunk->Release();
}

} // namespace

// A field left 0 or NULL overwrites the earlier setting with the default; it does not keep it.
// Memory limit and index mode are not handled here, so SetConfig leaves them unchanged.
void ChunkManager::ApplyListsAndCallbacks(const ChunkManagerConfig& c) {
    maxOpenFiles_ = c.maxOpenFiles ? c.maxOpenFiles : kDefaultFileCount;
    fileListSize_ = c.fileListSize ? c.fileListSize : kDefaultFileCount;
    resolver_ = c.resolver ? c.resolver : DefaultURLResolver;
    splitter_ = c.splitter ? c.splitter : SplitURLSegment;
    idToUrl_ = c.idToUrl ? c.idToUrl : DefaultIDToURL;
}

ChunkManager::ChunkManager(const ChunkManagerConfig* config) {
    const ChunkManagerConfig defaults{};
    const ChunkManagerConfig& c = config ? *config : defaults;
    ApplyListsAndCallbacks(c);
    // A limit of 0 means the largest 32-bit value, in effect no budget.
    memoryLimit_ = c.memoryLimit ? c.memoryLimit : 0xFFFFFFFFu;
    // Mode 2 alone turns preloading off. GetConfig reports just 0 or 2, so a mode of 1 reads back
    // as 0.
    preloadIndex_ = c.indexMode != 2;
    root_ = CreateChunk(nullptr, "__ROOT__", "ROOT");
    // One missing callback is enough to take a use of the URL module; usesUrlModule_ then makes
    // the destructor give it back with URLTerm.
    if (!c.resolver || !c.splitter || !c.idToUrl) {
        // A first initialisation registers the test product; after the program's own
        // URLInit only the use count goes up.
        URLAddRef(c.testProduct ? c.testProduct : kDefaultTestProduct, c.testDir ? c.testDir : kDefaultTestDir);
        usesUrlModule_ = true;
    }
}

ChunkManager::~ChunkManager() {
    // DeleteChunkTree refuses a tree with a held chunk in it, so the holds have to go first.
    DropAllHolds(root_);
    if (!DeleteChunkTree(root_, nullptr))
        ErrorShowPending();
    root_ = nullptr;
    urlIdTable_.clear();
    // DeleteChunk takes a file off its list when the file's owner goes, so an entry left here
    // means a file outlived its chunk.
    if (!openFiles_.empty())
        ErrorReport(kModule, __LINE__, "Unexpected ChunkFile in openFileList");
    if (!closedFiles_.empty())
        ErrorReport(kModule, __LINE__, "Unexpected ChunkFile in chunkFileList");
    openFiles_.clear();
    closedFiles_.clear();
    if (usesUrlModule_)
        URLTerm();
}

void ChunkManager::SetConfig(const ChunkManagerConfig* config) {
    if (!config)
        return;
    ApplyListsAndCallbacks(*config);
    URLRegisterProduct(config->testProduct ? config->testProduct : kDefaultTestProduct,
                       config->testDir ? config->testDir : kDefaultTestDir);
}

void ChunkManager::GetConfig(ChunkManagerConfig* config) {
    if (!config)
        return;
    char name[kUrlNameLength + 1] = {};
    char folder[MAX_PATH] = {};
    if (URLGetLastProduct(name, folder)) {
        // Kept in members because config receives bare pointers, and the local buffers end with
        // this call.
        configProduct_ = name;
        configDir_ = folder;
    } else {
        configProduct_.clear();
        configDir_.clear();
    }
    config->maxOpenFiles = maxOpenFiles_;
    config->fileListSize = fileListSize_;
    config->testProduct = configProduct_.c_str();
    config->testDir = configDir_.c_str();
    config->resolver = resolver_;
    config->splitter = splitter_;
    config->idToUrl = idToUrl_;
    config->memoryLimit = memoryLimit_;
    config->indexMode = preloadIndex_ ? 0 : 2;
}

// ---- Making chunks.

Chunk* ChunkManager::CreateChunk(Chunk* parent, const char* name, const char* type) {
    if (parent) {
        // Freeing memory may unload whole files. The guard keeps the file that parent belongs to,
        // and so parent itself, out of that choice.
        ProtectChunk guard(this, parent);
        // Added in 64 bits so the sum cannot wrap near the default limit. With 1000 bytes in use
        // and a limit of 1024, needed is 1076 and 52 bytes are asked for. The chunk is made even
        // if less could be freed.
        const std::uint64_t needed = std::uint64_t{memoryInUse_} + kLoadedChunkMemory;
        if (needed > memoryLimit_)
            FreeMemory(static_cast<std::uint32_t>(needed - memoryLimit_));
    }
    ChunkHeader header{};
    // The type is four characters without a terminator, so type must point to at least four
    // readable bytes.
    std::memcpy(header.type, type, 4);
    header.size = chunkfmt::kSizeFieldBase;
    chunkfmt::SetHeaderName(header.name, name ? name : "");
    Chunk* chunk = new Chunk(this);
    UpdateMemoryCount(ChunkEvent::ChunkMade);
    // The two events around this line add 16 + 60 = 76 bytes, the kLoadedChunkMemory reckoned with
    // above.
    new ChunkData(parent, chunk, nullptr, header, 0, 3);
    UpdateMemoryCount(ChunkEvent::DataMade);
    return chunk;
}

Chunk* ChunkManager::CreateRuntimeChunk(Chunk* parent, const char* name, const char* type, std::uint32_t,
                                        const void* data, std::uint32_t length) {
    if (!parent || !type) {
        ErrorReport(kModule, __LINE__, "CreateRuntimeChunk - no parent or type");
        return nullptr;
    }
    Chunk* chunk = CreateChunk(parent, name, type);
    // Without data the chunk stays empty and length is ignored. If the data cannot be stored, the
    // new chunk is deleted again so that no half-made one stays below parent.
    if (chunk && data && !chunk->SetData(data, length)) {
        DeleteChunk(chunk, parent);
        return nullptr;
    }
    return chunk;
}

// ---- Deleting.

bool ChunkManager::SubtreeHasHeld(const Chunk* chunk) const {
    // Asks about held chunks in general, which saves walking the subtree when there are none.
    if (!ChunkData::AnyHeld())
        return false;
    if (chunk->HoldCount() > 0) {
        ErrorPost(errHeldChunkDelete, ErrorSeverityInternal, nullptr, chunk->NameText());
        return true;
    }
    for (const Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        if (SubtreeHasHeld(c))
            return true;
    return false;
}

namespace {

// Deletes a subtree known to hold no held chunk, children first.
int DeleteUnheldTree(ChunkManager& manager, Chunk* chunk, Chunk* parent) {
    // Asks for the first child anew each round, because the previous one has just been deleted. A
    // failed deletion must end the loop, or the same child would come up forever.
    while (Chunk* child = chunk->GetFirstChild())
        if (!DeleteUnheldTree(manager, child, chunk))
            return 0;
    return manager.DeleteChunk(chunk, parent);
}

} // namespace

int ChunkManager::DeleteChunkTree(Chunk* chunk, Chunk* parent) {
    if (!chunk)
        return 0;
    // Checked once for the whole subtree first, so a refused deletion leaves it as it was.
    if (SubtreeHasHeld(chunk))
        return 0;
    return DeleteUnheldTree(*this, chunk, parent);
}

// Deletes a single chunk; DeleteChunkTree has removed the children by the time it calls this. Link
// target, URL id and file are dealt with before Destroy, since those steps still read the chunk's
// data.
int ChunkManager::DeleteChunk(Chunk* chunk, Chunk* parent) {
    if (chunk->HoldCount() > 0) {
        ErrorPost(errHeldChunkDelete, ErrorSeverityInternal, nullptr, chunk->NameText());
        return 0;
    }
    // A chunk with data is a link only when its own type is "HREF" (only files make links).
    const ChunkData* own = chunk->GetChunkData();
    if (!own || chunkfmt::SameType(own->type, "HREF"))
        if (auto* link = dynamic_cast<HRefChunk*>(chunk))
            link->SetTarget(nullptr);
    // With data, the stored id leads straight to the table entry; without it, the table is
    // searched by chunk pointer. An entry left behind would make GetChunkByID return a deleted
    // chunk.
    if (chunk->GetChunkData() && chunk->GetChunkData()->urlId != 0)
        RemoveURLIdOfChunk(chunk);
    else if (!chunk->GetChunkData())
        std::erase_if(urlIdTable_,
                      [chunk](const auto& entry) { return entry.second == chunk; }); // its id went with its data
    ChunkData* data = chunk->GetChunkData();
    // Other chunks of a file point at it too, but the file goes with its owner alone.
    // UnloadChunkFile clears these links beforehand and deletes the file itself, so this branch is
    // skipped then.
    if (data && data->chunkFile && data->chunkFile->owner == chunk) {
        ChunkFile* file = data->chunkFile;
        RemoveFromLists(file);
        chunk->SetChunkFile(nullptr);
        delete file;
    }
    return chunk->Destroy(this, parent);
}

void ChunkManager::RemoveFromLists(ChunkFile* file) {
    // OpenFileOfChunk compares files with lastOpened_, so it must not keep the address of a file
    // about to be deleted.
    if (lastOpened_ == file)
        lastOpened_ = nullptr;
    for (auto* list : {&closedFiles_, &openFiles_}) {
        auto it = std::find(list->begin(), list->end(), file);
        if (it != list->end()) {
            list->erase(it);
            return;
        }
    }
    ErrorReport(kModule, __LINE__, "Found an unknown chunk file");
}

void ChunkManager::RemoveURLIdOfChunk(Chunk* chunk) {
    auto it = urlIdTable_.find(chunk->GetChunkData()->urlId);
    // An entry that names a different chunk is reported and left in place, as erasing it would
    // lose that chunk's id.
    if (it == urlIdTable_.end() || it->second != chunk) {
        ErrorReport(kModule, __LINE__, "RemoveURLIdOfChunk - unable to retrieve chunk URL ID");
        return;
    }
    urlIdTable_.erase(it);
}

int ChunkManager::UnloadChunkFile(ChunkFile* file) {
    Chunk* owner = file ? file->owner : nullptr;
    if (!owner) {
        ErrorReport(kModule, __LINE__, "Failed to unload chunk file");
        return 0;
    }
    // Tested before anything changes, so a refused unload leaves the file listed and its chunks
    // intact.
    if (SubtreeHasHeld(owner))
        return 0;
    RemoveFromLists(file);
    // The chunks go before the file they point at.
    file->owner = nullptr;
    // With both links cut, DeleteChunk does not treat the owner as owning a file. The chunks below
    // still read file->owner while they are deleted, which is why the file itself goes last.
    owner->SetChunkFile(nullptr);
    const int result = DeleteChunkTree(owner, owner->GetParent());
    delete file;
    return result;
}

// ---- Memory.

void ChunkManager::UpdateMemoryCount(ChunkEvent event) {
    // The counts are unsigned; stopping at 0 keeps an unmatched delete event from wrapping to a
    // huge number.
    auto down = [](std::uint32_t& count) {
        if (count > 0)
            --count;
    };
    switch (event) {
    // clang-format off
    case ChunkEvent::ChunkMade: ++chunkCount_; break;
    case ChunkEvent::ChunkDeleted: down(chunkCount_); break;
    case ChunkEvent::DataMade: ++chunkDataCount_; break;
    case ChunkEvent::DataDeleted: down(chunkDataCount_); break;
    case ChunkEvent::FileMade: ++fileCount_; break;
    case ChunkEvent::FileDeleted: down(fileCount_); break;
    // The budget counts loaded files whether or not their stream is open, so these events change
    // nothing.
    case ChunkEvent::FileOpened:
    case ChunkEvent::FileClosed: break;
        // clang-format on
    }
    // Computed afresh from the counts: 10 loaded chunks in one file make 160 + 600 + 328 = 1088
    // bytes. A chunk whose data was dropped still counts 16.
    memoryInUse_ = kChunkMemory * chunkCount_ + kChunkDataMemory * chunkDataCount_ + kChunkFileMemory * fileCount_;
}

bool ChunkManager::IsProtected(const ChunkFile* file) const {
    // Climbs from each protected chunk through its parents, so a chunk deep in a file protects
    // that file and any file whose owner lies above it.
    for (const Chunk* p : protected_)
        for (const Chunk* c = p; c; c = c->GetParent())
            if (c == file->owner)
                return true;
    return false;
}

std::uint32_t ChunkManager::FreeFrom(std::vector<ChunkFile*>& list, std::uint32_t bytes, std::uint32_t freed,
                                     bool onlyPartlyUnloaded) {
    // Files that would not unload are remembered for this pass; otherwise the search would find
    // the same one again and never end.
    std::vector<const ChunkFile*> refused;
    while (freed < bytes) {
        // The oldest file not in use; the list changes with every unload.
        auto it = std::find_if(list.begin(), list.end(), [&](const ChunkFile* f) {
            return f->closable && !IsProtected(f) && std::find(refused.begin(), refused.end(), f) == refused.end() &&
                   (!onlyPartlyUnloaded || HasUnloadedChunks(f));
        });
        if (it == list.end())
            break;
        // The gain is measured, not estimated, because one unload removes a file with all its
        // chunks.
        const std::uint32_t before = memoryInUse_;
        if (!UnloadChunkFile(*it)) {
            ErrorShowPending();
            refused.push_back(*it);
            continue;
        }
        freed += before > memoryInUse_ ? before - memoryInUse_ : 0;
    }
    return freed;
}

// Returns the bytes freed, which can be fewer than asked when the remaining files are in use, or
// more because whole files go: a request for 52 may free 1088.
std::uint32_t ChunkManager::FreeMemory(std::uint32_t bytes) {
    // Files that already lost the data of some chunks go first: what is left of them is
    // the cheapest to read again.
    std::uint32_t freed = FreeFrom(closedFiles_, bytes, 0, true);
    // The running total is passed on, so a later pass unloads just what is still lacking. Within
    // each kind, closed files go before open ones.
    if (freed < bytes)
        freed = FreeFrom(openFiles_, bytes, freed, true);
    if (freed < bytes)
        freed = FreeFrom(closedFiles_, bytes, freed, false);
    if (freed < bytes)
        freed = FreeFrom(openFiles_, bytes, freed, false);
    return freed;
}

// The result is the memory in use when the new limit already fits, but the number of bytes freed
// when it does not. The limit is set even if too little could be freed.
std::uint32_t ChunkManager::SetMemoryLimit(std::uint32_t bytes) {
    std::uint32_t result = memoryInUse_;
    if (bytes < memoryInUse_)
        result = FreeMemory(memoryInUse_ - bytes);
    memoryLimit_ = bytes;
    return result;
}

// ---- Lookups by URL id.

Chunk* ChunkManager::GetChunkByID(std::uint32_t id) {
    if (id == 0) {
        ErrorPost(errChunkIdZero, ErrorSeverityInternal, nullptr);
        return nullptr;
    }
    if (auto it = urlIdTable_.find(id); it != urlIdTable_.end()) {
        Chunk* chunk = it->second;
        if (!chunk->GetChunkData()) {
            if (!ReloadChunk(chunk)) {
                ErrorPost(errChunkIdNotFound, ErrorSeverityInternal, nullptr, static_cast<unsigned>(id));
                return nullptr;
            }
            // The id is kept in the chunk data, so it was lost with the old data and has to be set
            // again after a reload.
            chunk->SetURLID(id);
        }
        return chunk;
    }
    char url[kUrlBufferSize] = {};
    if (!idToUrl_(id, url))
        return nullptr;
    Chunk* chunk = GetChunk(nullptr, url);
    if (chunk) {
        // A chunk keeps one id, the latest. If id 5 and later id 9 lead to the same chunk, entry 5
        // is erased before 9 is added; otherwise DeleteChunk, which looks up the stored id, would
        // leave entry 5 behind.
        if (chunk->GetChunkData()->urlId != 0)
            RemoveURLIdOfChunk(chunk);
        urlIdTable_[id] = chunk;
        chunk->SetURLID(id);
    }
    return chunk;
}

// Also NULL for a NULL chunk and for one whose data is not loaded, since the way to the file leads
// through the data.
Chunk* ChunkManager::FileChunkOf(const Chunk* chunk) {
    const ChunkData* data = chunk ? chunk->GetChunkData() : nullptr;
    return data && data->chunkFile ? data->chunkFile->owner : nullptr;
}

// ---- Diagnostics.

namespace {
void DumpLines(const Chunk* chunk, int level, std::string& text) {
    // Four spaces a level, capped at 99: level 24 gives 96, level 25 and deeper give 99.
    const std::string indent(static_cast<std::size_t>(std::min(level * 4, 99)), ' ');
    const char* type = chunk->GetType();
    text +=
        indent + std::string(type ? std::string(type, 4) : std::string("ROOT")) + " : " + chunk->NameText() + "\r\n";
    if (chunk->GetDataLength() != 0)
        text += indent + "DATA : size " + std::to_string(chunk->GetDataLength()) + " \r\n";
    for (const Chunk* c = chunk->GetFirstChild(); c; c = c->GetNextSibling())
        DumpLines(c, level + 1, text);
}
} // namespace

char* ChunkManager::DumpTree(Chunk* chunk) {
    std::string text;
    DumpLines(chunk ? chunk : root_, 0, text);
    // The buffer includes the terminator and no pointer to it is kept here, so it belongs to the
    // caller.
    char* out = static_cast<char*>(MemAlloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// Checks the children first and combines results with &=, so one bad chunk does not stop the
// others from being reported. A chunk without data has nothing more to check.
int ChunkManager::CheckTree(Chunk* chunk) {
    int ok = 1;
    Chunk* start = chunk ? chunk : root_;
    for (Chunk* c = start->GetFirstChild(); c; c = c->GetNextSibling())
        ok &= CheckTree(c);
    const ChunkData* data = start->GetChunkData();
    if (!data)
        return ok;
    if (data->urlId > 0xFFFF) {
        ErrorShow(errBlank, ErrorSeverityWarning, "URL ID of %s suspect : %u", start->NameText(), data->urlId);
        ok = 0;
    }
    // Types are expected to be plain ASCII. The cast matters because char may be signed, and a
    // byte such as 0x80 would then compare as negative. The break gives one warning per chunk.
    for (char t : data->type)
        if (static_cast<unsigned char>(t) >= 0x80) {
            ErrorShow(errBlank, ErrorSeverityWarning, "Type of %s suspect: %c%c%c%c", start->NameText(), data->type[0],
                      data->type[1], data->type[2], data->type[3]);
            ok = 0;
            break;
        }
    // The sibling links must agree in both directions: the previous chunk has to name this one as
    // its next.
    if (data->prevSibling && data->prevSibling->GetNextSibling() != start) {
        ErrorShow(errBlank, ErrorSeverityWarning, "Previous chunks next chunk isn't %s", start->NameText());
        ok = 0;
    }
    // Tested at the owner alone, so the file is not reported again for every chunk that points at
    // it.
    if (data->chunkFile && data->chunkFile->owner == start && data->chunkFile->Manager() != this) {
        ErrorPost(errBlank, ErrorSeverityWarning, "Chunk file %s has chunk manager &%p. Expected &%p",
                  data->chunkFile->GetPath(), static_cast<void*>(data->chunkFile->Manager()), static_cast<void*>(this));
        return 0;
    }
    return ok;
}
