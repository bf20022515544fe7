// Finding chunks by resource URL or relative path. A walk that runs into a part of the
// tree not loaded yet asks the resolver which chunk file holds it, makes folder chunks
// named after the URL's segments, loads the file below the last of them and goes on.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <string_view>

namespace {
// A walk never needs more file loads than the URL has segments.
constexpr int kMaxExpansions = 64;
} // namespace

Chunk* ChunkManager::GetProductChunk(const URLRecord* record, std::string* pathOut) {
    if (!record)
        return nullptr;
    if (record->modes.empty()) {
        ErrorPost(errUrlProductUnknown, ErrorSeverityError, nullptr, "");
        return nullptr;
    }
    const std::string& product = record->modes.front();
    Chunk* chunk = root_->GetChildByName(product.c_str());
    if (!chunk)
        chunk = CreateChunk(root_, product.c_str(), "PROD");
    if (pathOut)
        *pathOut = record->path.substr(0, kUrlPathLength);
    return chunk;
}

Chunk* ChunkManager::GetChunkByRecord(Chunk* base, URLRecord* record) {
    if (!record || base)
        return nullptr;
    return GetChunkAnyType(nullptr, nullptr, record);
}

Chunk* ChunkManager::GetChunkAnyType(Chunk* base, const char* url, URLRecord* record) {
    if (!url && !record)
        return nullptr;
    // The module's record is overwritten by every parse, the resolver's among them.
    URLRecord parsed;
    if (!record) {
        const URLRecord* result = URLResolve(url);
        if (!result)
            return nullptr;
        parsed = *result;
        record = &parsed;
    }
    Chunk* current = nullptr;
    std::string path;
    if (!base) {
        current = GetProductChunk(record, &path);
    } else {
        current = base;
        path = url ? url : record->path;
    }
    if (!current)
        return nullptr;
    return Walk(current, std::move(path), url ? url : record->path.c_str());
}

bool ChunkManager::IsProductOrRoot(const Chunk* chunk) const {
    return chunk == root_ || chunk->GetParent() == root_ || !chunk->GetParent();
}

Chunk* ChunkManager::Walk(Chunk* current, std::string path, const char* url) {
    const std::string urlText = url ? url : "";
    int expansions = 0;
    while (!path.empty()) {
        char segment[chunkfmt::kNameSize] = {};
        const char* rest = splitter_(path.c_str(), segment);
        if (!rest)
            return nullptr; // a segment that cannot be taken (reason queued) names no chunk
        if (std::string_view(segment) == ".." && IsProductOrRoot(current)) {
            path = rest; // a URL reaches nothing above its product
            continue;
        }
        if (Chunk* child = current->GetChildByName(segment)) {
            current = child;
            path = rest;
            continue;
        }
        const ChunkData* data = current->GetChunkData();
        if (data && data->chunkFile) {
            ErrorPost(errChunkNotFound, ErrorSeverityInternal, nullptr, urlText.c_str());
            return nullptr;
        }
        if (++expansions > kMaxExpansions || !ExpandFromResolver(current, path))
            return nullptr;
    }
    return current;
}

int ChunkManager::ExpandFromResolver(Chunk* current, const std::string& path) {
    ProtectChunk guard(this, current);
    ChunkFileLocation location;
    if (!resolver_(this, current, path.c_str(), &location))
        return 0;

    // Folder chunks for the segments that lie outside the file.
    std::vector<Chunk*> made;
    Chunk* below = current;
    std::string left = path;
    while (left != location.pathInFile) {
        char segment[chunkfmt::kNameSize] = {};
        const char* rest = splitter_(left.c_str(), segment);
        if (!rest) {
            for (auto it = made.rbegin(); it != made.rend(); ++it)
                DeleteChunk(*it, (*it)->GetParent());
            ErrorPost(errBlank, ErrorSeverityError, "GetChunkAnyType - URL/chunk hierarchy mismatch");
            return 0;
        }
        below = CreateChunk(below, segment, "FOLD");
        made.push_back(below);
        left = rest;
    }

    if (!location.fileName.empty()) {
        ProtectChunk guardBelow(this, below);
        if (LoadChunkFile(location.filePath.c_str(), below) == ChunkLoadFailed()) {
            // The folder made for the file goes; a chunk the caller already had stays.
            if (!made.empty() && !DeleteChunkTree(below, below->GetParent()))
                ErrorShowPending();
            return 0;
        }
    } else if (made.empty()) {
        // Nothing new in the tree: the walk would come back here for ever.
        ErrorPost(errBlank, ErrorSeverityError, "GetChunkAnyType - URL/chunk hierarchy mismatch");
        return 0;
    }
    return 1;
}
