// Resource URLs ("qorchunk://terrox97/mappins", "qortp://terrox97/buttons"): the parser,
// the registry of products with their folders, and the resolver that maps a product and
// a path to a chunk file through the file hierarchy, a resource table that says which
// URL segments are folders and which are chunk files, with their names on disk.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "platform/win.h"

#include <cstdint>
#include <string>
#include <vector>

struct URLParameter {
    std::string name;  // at most 31 characters
    std::string value; // at most 31 characters
};

// One parsed URL. The module has one, overwritten by every parse.
struct URLRecord {
    std::string scheme;             // at most 31 characters
    std::vector<std::string> modes; // the parts of the location split at '.', each at most 31
    std::string path;               // at most 511 characters
    std::vector<URLParameter> parameters;
};

constexpr std::size_t kUrlNameLength = 31;
constexpr std::size_t kUrlPathLength = 511;
// The program's file-hierarchy resource (RCDATA).
constexpr WORD kFileHierarchyResource = 16053;

// Starts the module: keeps the instance and the two RCDATA ids (0: none), registers the
// product with its folder, and loads the ID-to-URL table.
void URLInit(HINSTANCE hInstance, const char* product, const char* productFolder, WORD idToUrlResId,
             WORD fileHierarchyResId);
// A further user of the module; the first one registers the product.
void URLAddRef(const char* product, const char* folder);
// One user fewer; the last frees the products and the tables.
void URLTerm();
void URLRegisterProduct(const char* name, const char* folder);
// The product registered last; 0 when none is.
int URLGetLastProduct(char* name, char* folder);

// Parses text into the module's record; NULL on failure (the reason queued).
URLRecord* URLResolve(const char* text);
URLRecord* GetURLRecord();

// The chunk manager's default callbacks.
int DefaultURLResolver(ChunkManager* manager, Chunk* chunk, const char* text, ChunkFileLocation* location);
// The first segment of path (at most 31 characters) into segment[32]; the rest after
// its '/', or NULL at the end of the path or when the segment is too long (3400).
const char* SplitURLSegment(const char* path, char* segment);
int DefaultIDToURL(std::uint32_t id, char* url);

// The name of the chunk's ancestor directly below the root, and the names from below it
// down to the chunk joined by "/"; both empty for the root.
int GetChunkPathParts(ChunkManager* manager, Chunk* chunk, std::string* product, std::string* path);

// Maps a product and a path to a chunk file through the file hierarchy.
int FindChunkFile(const std::string& product, const std::string& path, ChunkFileLocation* location);

// A MemAlloc text listing the record (freed with MemFree).
char* DumpURLRecord(const URLRecord* record);
