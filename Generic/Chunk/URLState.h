// The URL module's one instance of state, shared by its source files.
#pragma once

#include "Generic/Chunk/URLRes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace urlstate {

struct Product {
    std::string folder; // at most 259 characters
    std::string name;   // at most 31 characters
};

struct State {
    std::vector<Product> products;
    int useCount = 0;
    HINSTANCE instance = nullptr;
    WORD idToUrlResource = 0;
    WORD fileHierarchyResource = 0;
    HGLOBAL idToUrlHandle = nullptr;
    std::span<const std::uint8_t> idToUrlTable;
    URLRecord record;
};

State& Get();

} // namespace urlstate

// The ID-to-URL table, loaded once and kept until the module ends; NULL when there is none.
const std::uint8_t* GetIDToUrlTable();
int ReleaseIDToUrlTable();
// The file-hierarchy resource, locked for one resolution and released after it.
std::span<const std::uint8_t> GetFileHierarchy(HGLOBAL* handle);
int ReleaseFileHierarchy(HGLOBAL handle);

// One row of the file hierarchy: a chunk file (childCount 0) or a folder whose
// childCount entries follow it.
struct FileHierarchyEntry {
    std::int16_t childCount;
    std::string name;     // the URL segment
    std::string fileName; // the name on disk
};
constexpr std::size_t kFileHierarchyEntrySize = 66;
// Decodes the rows before the end row (childCount -1). False when there is no end row
// or a folder's children run past it.
bool ParseFileHierarchy(std::span<const std::uint8_t> bytes, std::vector<FileHierarchyEntry>* entries);
