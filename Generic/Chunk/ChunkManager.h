// The owner of the whole chunk tree. Its root "__ROOT__" holds one "PROD" chunk per
// product of a resource URL; below a product, "FOLD" chunks stand for the folders and
// files of the product's file hierarchy, and each chunk file's chunks hang below the
// chunk that stands for that file. Holding a chunk keeps its file open and its data in
// memory; a budget counts chunks, chunk data and files, and unloads the oldest files not
// in use when it would be exceeded.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkFormat.h"
#include "Generic/Utils/CLASSLIB/RefCountObj.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Chunk;
class ChunkFile;

// Memory the budget counts for each object.
constexpr std::uint32_t kChunkMemory = 16;
constexpr std::uint32_t kChunkDataMemory = 60;
constexpr std::uint32_t kChunkFileMemory = 328;
constexpr std::uint32_t kLoadedChunkMemory = kChunkMemory + kChunkDataMemory;

enum class ChunkEvent {
    ChunkMade = 1,
    FileMade,
    FileOpened,
    FileClosed,
    FileDeleted,
    ChunkDeleted,
    DataDeleted,
    DataMade
};

class ChunkManager : public RefManager {
public:
    explicit ChunkManager(const ChunkManagerConfig* config);
    ~ChunkManager() override;
    ChunkManager(const ChunkManager&) = delete;
    ChunkManager& operator=(const ChunkManager&) = delete;

    // ---- Lookups.
    Chunk* GetChunkAnyType(Chunk* base, const char* url, URLRecord* record);
    Chunk* GetChunk(Chunk* base, const char* url) { return GetChunkAnyType(base, url, nullptr); }
    Chunk* GetChunkByRecord(Chunk* base, URLRecord* record);
    Chunk* GetProductChunk(const URLRecord* record, std::string* pathOut);
    Chunk* GetChunkByID(std::uint32_t id);
    Chunk* Root() const { return root_; }

    // ---- Loading and making chunks.
    Chunk* LoadChunkFile(const char* path, Chunk* below);
    Chunk* CreateChunk(Chunk* parent, const char* name, const char* type);
    Chunk* CreateRuntimeChunk(Chunk* parent, const char* name, const char* type, std::uint32_t reserved,
                              const void* data, std::uint32_t length);
    // Gives an unloaded chunk its data again, read from the index of the file it came
    // from; the chunk, or NULL with the reason queued.
    Chunk* ReloadChunk(Chunk* chunk);
    // Drops the data of every chunk of the subtree (the chunks stay, unloaded). Only for
    // unheld chunks read from a file, which ReloadChunk can read again; 0 otherwise.
    int DropDataBelow(Chunk* chunk);
    // Every payload of the chunk's subtree with one read of its file (ChunkMgrReadSpan).
    int ReadSpan(Chunk* chunk, std::uint32_t limit, ChunkSpan& span);
    // The parent of a chunk, also of one without data (found from the root).
    Chunk* ParentOf(Chunk* chunk) const;

    // ---- Holding and releasing.
    int HoldChunk(Chunk* chunk);
    int ReleaseChunk(Chunk* chunk);
    int LoadChunkBelow(Chunk* chunk, const char (*types)[4], std::uint16_t n);
    int LoadChunkAndDataBelow(Chunk* chunk, const char (*types)[4], std::uint16_t n);
    int ReleaseChunkBelow(Chunk* chunk, const char (*types)[4], std::uint16_t n);
    // Opens a held chunk's file again when it was closed to make room for others.
    int ReopenFileOf(Chunk* chunk);

    // ---- Deleting.
    int DeleteChunkTree(Chunk* chunk, Chunk* parent);
    int DeleteChunk(Chunk* chunk, Chunk* parent);
    int UnloadChunkFile(ChunkFile* file);

    // ---- Memory.
    void UpdateMemoryCount(ChunkEvent event);
    std::uint32_t FreeMemory(std::uint32_t bytes);
    std::uint32_t SetMemoryLimit(std::uint32_t bytes);
    std::uint32_t MemoryInUse() const { return memoryInUse_; }
    std::uint32_t MemoryLimit() const { return memoryLimit_; }

    // ---- Configuration after construction.
    // Sets the two list sizes and the three callbacks (0 or NULL: the defaults, as for
    // the constructor) and registers the configuration's product and folder with the URL
    // module. Lists longer than a new size shrink as files are next added to them.
    void SetConfig(const ChunkManagerConfig* config);
    // The list sizes, callbacks, budget and index mode, with the product registered last
    // with the URL module (the texts stay valid until the next GetConfig).
    void GetConfig(ChunkManagerConfig* config);

    // ---- Diagnostics.
    char* DumpTree(Chunk* chunk);
    int CheckTree(Chunk* chunk);
    // The files whose stream is open, and the closed files still loaded, oldest first.
    const std::vector<ChunkFile*>& OpenFiles() const { return openFiles_; }
    const std::vector<ChunkFile*>& ClosedFiles() const { return closedFiles_; }
    std::uint16_t FileListSize() const { return fileListSize_; }

    // The chunk whose file `chunk` was read from (the file's owner), NULL for a run-time chunk.
    static Chunk* FileChunkOf(const Chunk* chunk);

private:
    void ApplyListsAndCallbacks(const ChunkManagerConfig& c);
    Chunk* Walk(Chunk* current, std::string path, const char* url);
    // The product chunks sit right below the root; ".." in a URL goes no higher than them.
    bool IsProductOrRoot(const Chunk* chunk) const;
    int ExpandFromResolver(Chunk* current, const std::string& path);
    bool NextIndexEntry(ChunkFile* file, const struct IndexSource& source, std::uint32_t& cursor,
                        std::uint64_t& bodyOffset, ChunkHeader& header, std::uint64_t& payloadOffset);
    bool ReadLinkPath(ChunkFile* file, Chunk* chunk);
    bool HasUnloadedChunks(const ChunkFile* file) const;
    Chunk* CreateChunkFromIndex(ChunkFile* file, Chunk* parent, const struct IndexSource& source, std::uint32_t& cursor,
                                std::uint64_t& bodyOffset, int depth);
    int HoldLink(Chunk* link);
    int OpenFileOfChunk(Chunk* fileChunk);
    void AddToOpenFileList(ChunkFile* file);
    void AddToChunkFileList(ChunkFile* file);
    int CloseOldestOpenFile();
    int MarkFileClosable(Chunk* fileChunk);
    void RemoveFromLists(ChunkFile* file);
    bool IsProtected(const ChunkFile* file) const;
    bool SubtreeHasHeld(const Chunk* chunk) const;
    void RemoveURLIdOfChunk(Chunk* chunk);
    std::uint32_t FreeFrom(std::vector<ChunkFile*>& list, std::uint32_t bytes, std::uint32_t freed,
                           bool onlyPartlyUnloaded);
    void DeleteLoadedTopLevel(Chunk* below, Chunk* first);

    friend class ProtectChunk;

    std::unordered_map<std::uint32_t, Chunk*> urlIdTable_;
    std::vector<ChunkFile*> openFiles_;
    std::uint16_t maxOpenFiles_;
    std::vector<ChunkFile*> closedFiles_;
    std::uint16_t fileListSize_;
    ChunkResolverProc resolver_;
    ChunkSplitterProc splitter_;
    ChunkIdToUrlProc idToUrl_;
    bool usesUrlModule_ = false;
    Chunk* root_ = nullptr;
    ChunkFile* lastOpened_ = nullptr;
    std::uint32_t chunkCount_ = 0;
    std::uint32_t chunkDataCount_ = 0;
    std::uint32_t fileCount_ = 0;
    std::uint32_t memoryInUse_ = 0;
    std::uint32_t memoryLimit_;
    bool preloadIndex_;
    std::string configProduct_, configDir_; // what GetConfig reports
    // Chunks that a running operation still uses: freeing memory never unloads a file
    // whose owner is one of them or one of their ancestors.
    std::vector<const Chunk*> protected_;
    // Links being resolved, innermost last: bounds link chains and refuses cycles.
    std::vector<const Chunk*> linkStack_;
};

// Keeps a chunk (and its ancestors) from being unloaded while it is in scope.
class ProtectChunk {
public:
    ProtectChunk(ChunkManager* manager, const Chunk* chunk) : manager_(manager) {
        manager_->protected_.push_back(chunk);
    }
    ~ProtectChunk() { manager_->protected_.pop_back(); }
    ProtectChunk(const ProtectChunk&) = delete;
    ProtectChunk& operator=(const ProtectChunk&) = delete;

private:
    ChunkManager* manager_;
};
