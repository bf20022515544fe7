// The flat chunk interface: plain functions over the chunk manager, chunks and the chunk
// writer. Code outside Generic/Chunk uses only these (and URLRes.h for the URL module).
//
// Failures give 0 or NULL and leave their reason queued (ErrorPost); the caller shows the
// queue with ErrorShowPending before giving up.
//
// Lifetime: a Chunk* stays valid while the chunk is held. An unheld chunk of a loaded
// file may be unloaded (deleted with its file's folder chunk) by any later manager call
// that loads a file or makes a chunk over the memory budget; look it up again by URL.
#pragma once

#include "Generic/Chunk/ChunkTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class Chunk;
class ChunkFile;
class ChunkManager;
class ChunkFileWriter;
class ChunkNode;
struct URLRecord;

// Where a chunk's payload lies: the path and the open stream of its file, the payload's
// offset and length. All zero for a chunk without data or one made at run time. The
// stream is open while the chunk is held.
struct ChunkFileInfo {
    const char* path;
    std::FILE* file;
    std::uint32_t payloadOffset;
    std::uint32_t payloadLength;
};

// The payloads of a chunk's subtree as one read of its file gave them: the file's bytes
// from offset `first` on. Empty when the subtree has no payload.
struct ChunkSpan {
    const ChunkFile* file = nullptr;
    std::uint32_t first = 0;
    std::vector<std::uint8_t> bytes;
};

// What the resolver found for a path below a chunk: the chunk file's full path, its
// folder, its name (empty when the path stops at a folder) and the rest of the path that
// lies inside the file.
struct ChunkFileLocation {
    std::string filePath;
    std::string folderPath;
    std::string fileName;
    std::string pathInFile;
};

// resolver(manager, chunk, relativePath, location) -> 1 when the path below chunk was mapped.
using ChunkResolverProc = int (*)(ChunkManager*, Chunk*, const char*, ChunkFileLocation*);
// splitter(path, segment[32]) -> the rest after the first segment, NULL at the end of the
// path or on failure (a failure leaves its reason queued).
using ChunkSplitterProc = const char* (*)(const char*, char*);
// idToUrl(id, url[512]) -> 1 with the URL text.
using ChunkIdToUrlProc = int (*)(std::uint32_t, char*);

// A field of 0 or NULL takes the default.
struct ChunkManagerConfig {
    std::uint16_t maxOpenFiles = 0;    // streams kept open (default 20)
    std::uint16_t fileListSize = 0;    // closed files whose chunks stay loaded (default 20)
    const char* testProduct = nullptr; // product registered when a default callback is used ("test")
    const char* testDir = nullptr;     // its folder
    ChunkResolverProc resolver = nullptr;
    ChunkSplitterProc splitter = nullptr;
    ChunkIdToUrlProc idToUrl = nullptr;
    std::uint32_t memoryLimit = 0; // budget in bytes (default: no limit)
    std::int32_t indexMode = 0;    // 2: read index entries one by one; else the whole block at once
};

// ChunkMgrLoadChunkFile's result when the file could not be loaded.
inline Chunk* ChunkLoadFailed() { return reinterpret_cast<Chunk*>(static_cast<std::intptr_t>(-1)); }

// ---- The manager.
ChunkManager* ChunkMgrCreate(const ChunkManagerConfig* config);
void ChunkMgrDelete(ChunkManager* manager);
// The chunk named by a resource URL (base NULL), or by a path relative to base ("." and
// ".." allowed), loading chunk files as needed.
Chunk* ChunkMgrGetChunk(ChunkManager* manager, Chunk* base, const char* url);
Chunk* ChunkMgrGetChunkAnyType(ChunkManager* manager, Chunk* base, const char* url);
Chunk* ChunkMgrGetChunkByID(ChunkManager* manager, std::uint32_t id);
Chunk* ChunkMgrGetChunkByRecord(ChunkManager* manager, Chunk* base, URLRecord* record);
Chunk* ChunkMgrGetRoot(ChunkManager* manager);
// Loads a chunk file's index below `below` (NULL: the root). The last top-level chunk,
// NULL for a file without chunks, ChunkLoadFailed() when the file cannot be loaded.
Chunk* ChunkMgrLoadChunkFile(ChunkManager* manager, const char* path, Chunk* below);
// A MemAlloc text of the tree (freed with MemFree).
char* ChunkMgrDumpTree(ChunkManager* manager);
int ChunkMgrHoldChunk(ChunkManager* manager, Chunk* chunk);
int ChunkMgrReleaseChunk(ChunkManager* manager, Chunk* chunk);
int ChunkMgrLoadChunkBelow(ChunkManager* manager, Chunk* chunk, const char (*types)[4], std::uint16_t n);
int ChunkMgrReleaseChunkBelow(ChunkManager* manager, Chunk* chunk, const char (*types)[4], std::uint16_t n);
// A chunk with no file behind it, below parent; with data, the chunk keeps a copy of it.
Chunk* ChunkMgrCreateRuntimeChunk(ChunkManager* manager, Chunk* parent, const char* name, const char* type,
                                  std::uint32_t reserved, const void* data, std::uint32_t length);
// Deletes the chunk and its subtree, with any chunk file it owns; refuses (3211) when a
// chunk of the subtree is held, changing nothing.
int ChunkMgrDeleteChunk(ChunkManager* manager, Chunk* chunk);
// Reads every payload of a loaded chunk's subtree with one read of its file (the chunk is
// held meanwhile), in place of a read per chunk. 1 with the span, which stays empty when
// the chunk is a link or was not read from a file or the span is longer than `limit` (its
// chunks are then read one by one); 0 when the file cannot be read (the reason queued).
int ChunkMgrReadSpan(ChunkManager* manager, Chunk* chunk, std::uint32_t limit, ChunkSpan* span);
// A chunk's payload within a span: 1 with its bytes and length; 0 when the span does not
// hold it (a folder, a link, a chunk of another file or made at run time, or one outside
// the span).
int ChunkSpanPayload(const ChunkSpan* span, Chunk* chunk, const std::uint8_t** bytes, std::uint32_t* length);
std::uint32_t ChunkMgrFreeMemory(ChunkManager* manager, std::uint32_t bytes);
std::uint32_t ChunkMgrSetMemoryLimit(ChunkManager* manager, std::uint32_t bytes);
int ChunkMgrCheckTree(ChunkManager* manager);

// ---- Chunks. A link chunk answers for its target where noted in Chunk.h.
int ChunkGetType(Chunk* chunk, char* out);    // 4 characters, out[0] = 0 without a type; 1
int ChunkGetOwnType(Chunk* chunk, char* out); // the chunk's own type ("HREF" for a link); 1
int ChunkIsType(Chunk* chunk, const char* type);
int ChunkIsLoaded(Chunk* chunk);
int ChunkIsRuntime(Chunk* chunk);
int ChunkGetName(Chunk* chunk, char* buffer, std::uint16_t size);
std::uint32_t ChunkGetDataLength(Chunk* chunk);
int ChunkGetDataPointer(Chunk* chunk, const void** pointer, std::uint32_t* length);
int ChunkGetData(Chunk* chunk, void* buffer, std::uint32_t length);
// Reads the payload into buffer; the chunk also keeps a copy, seen through
// ChunkGetDataPointer until its last release. The caller keeps and frees buffer.
int ChunkReadData(Chunk* chunk, void* buffer, std::uint32_t length);
int ChunkGetFileInfo(Chunk* chunk, ChunkFileInfo* info);
std::uint32_t ChunkGetURLID(Chunk* chunk);
std::uint32_t ChunkGetHeaderID(Chunk* chunk);
std::uint32_t ChunkGetHeaderFlags(Chunk* chunk);
Chunk* ChunkGetParent(Chunk* chunk);
std::uint16_t ChunkGetChildCount(Chunk* chunk);
std::uint16_t ChunkCountChildren(Chunk* chunk);
int ChunkFillChildren(Chunk* chunk, Chunk** array, std::uint16_t n);
int ChunkGetChildren(Chunk* chunk, Chunk** array, std::uint16_t n);
Chunk* ChunkGetChildByIndex(Chunk* chunk, std::uint16_t i);
Chunk* ChunkGetChildByName(Chunk* chunk, const char* name);
Chunk* ChunkGetChildByID(Chunk* chunk, std::uint32_t id);
Chunk* ChunkGetNextSibling(Chunk* chunk);
Chunk* ChunkGetNext(Chunk* chunk);
Chunk* ChunkGetNextInTree(Chunk* chunk);
Chunk* ChunkGetPrevInTree(Chunk* chunk);
Chunk* ChunkFindChild(Chunk* chunk, const char* type);
Chunk* ChunkFindLastChild(Chunk* chunk, const char* type);
Chunk* ChunkFindNextSibling(Chunk* chunk, const char* type);
Chunk* ChunkFindPrevSibling(Chunk* chunk, const char* type);
void ChunkSetUserValue(std::uintptr_t value);
std::uintptr_t ChunkGetUserValue();

// ---- The writer. A node's payload comes from records in memory (swapped field by field
// by the type table), from a file on disk, or from a loaded chunk.
struct ChunkNodeInfo {
    char type[4];
    std::uint32_t size;
    std::uint32_t id;
    std::uint32_t flags;
    char name[32];
    void* data;               // MemAlloc records; ChunkNodeCreate/SetInfo take it over
    const char* path;         // a file whose bytes are the payload; NULL or "" for none
    std::uint32_t count;      // records (for a block of bytes: bytes)
    std::uint32_t recordSize; // bytes per record
    std::uint32_t options;    // bit 0: one zero byte after a file's bytes
    Chunk* source;
};

ChunkFileWriter* ChunkWriterCreate(const char* path);
ChunkFileWriter* ChunkWriterCreateFromChunk(const char* path, ChunkManager* manager, Chunk* chunk);
int ChunkWriterSetPath(ChunkFileWriter* writer, const char* path);
void ChunkWriterSetManager(ChunkFileWriter* writer, ChunkManager* manager);
ChunkManager* ChunkWriterGetManager(ChunkFileWriter* writer);
ChunkNode* ChunkWriterGetRoot(ChunkFileWriter* writer);
void ChunkWriterReset(ChunkFileWriter* writer);
int ChunkWriterDelete(ChunkFileWriter* writer);
int ChunkWriterSetTypeTable(const ChunkTypeInfo* table, int count);
int ChunkWriterInstallTypeTable(const ChunkTypeInfo* table, int count);
// The file's length plus 48 (the caller's free-space check).
std::uint32_t ChunkWriterGetFileSize(ChunkFileWriter* writer);
int ChunkWriterMakeUniqueName(ChunkFileWriter* writer, ChunkNode* parent, const char* name, char* out);
ChunkNode* ChunkNodeCreate(const ChunkNodeInfo* info);
ChunkNode* ChunkNodeCreateFromChunk(ChunkManager* manager, Chunk* chunk);
int ChunkNodeSetInfo(ChunkNode* node, const ChunkNodeInfo* info);
int ChunkNodeGetInfo(ChunkNode* node, ChunkNodeInfo* info);
int ChunkWriterAddChild(ChunkFileWriter* writer, ChunkNode* parent, ChunkNode* child);
int ChunkWriterDeleteNode(ChunkFileWriter* writer, ChunkNode* node);
ChunkNode* ChunkNodeGetFirstChild(ChunkNode* node);
ChunkNode* ChunkNodeGetNextSibling(ChunkNode* node);
ChunkNode* ChunkNodeGetParent(ChunkNode* node);
// Writes the file: a temporary file in the same folder, flushed to disk, then renamed
// over the path. On failure the destination is as it was. 1 or 0.
int ChunkWriterWrite(ChunkFileWriter* writer);
// Writes to tempPath, unloads loadedChunk (the chunks of the file being replaced), then
// moves tempPath onto path. 1 when path now holds the new file. 0 on failure; when the
// new file could be written but not moved (a read-only destination), 3303 is shown, the
// loaded chunks are left alone, and path (at least 260 bytes) is set to tempPath, which
// keeps the new file.
int ChunkWriterWriteViaTemp(ChunkFileWriter* writer, ChunkManager* manager, Chunk* loadedChunk, char* path,
                            const char* tempPath);
