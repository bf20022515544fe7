// Mapping a product and a URL path to a chunk file through the file hierarchy.
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/URLState.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"

#include <cstring>

namespace {

constexpr char kModule[] = "Generic/Chunk/URLRES";

std::string FieldText(const std::uint8_t* field) {
    const char* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, 32));
}

// The number of rows of the entry at `at` with everything below it.
std::size_t SubtreeRows(const std::vector<FileHierarchyEntry>& entries, std::size_t at, int depth = 0) {
    std::size_t rows = 1;
    if (depth > 16)
        return entries.size(); // deeper than any table: treat the rest as its children
    for (int child = 0; child < entries[at].childCount && at + rows < entries.size(); ++child)
        rows += SubtreeRows(entries, at + rows, depth + 1);
    return rows;
}

struct HierarchyWalk {
    const std::vector<FileHierarchyEntry>& entries;
    ChunkFileLocation* location;

    // The entry matched the segment: a file ends the walk; a folder goes on with its
    // children and the next segment. 1 matched, 0 failed.
    int Enter(std::size_t at, const char* rest) {
        const FileHierarchyEntry& entry = entries[at];
        if (entry.childCount == 0) {
            location->pathInFile = rest;
            location->fileName = entry.fileName;
            location->filePath += "/" + entry.fileName;
            return 1;
        }
        location->filePath += "/" + entry.fileName;
        location->folderPath += "/" + entry.fileName;
        char segment[32];
        const char* after = SplitURLSegment(rest, segment);
        if (!after) {
            if (*rest)
                return 0; // a segment too long (reported)
            location->pathInFile = rest;
            location->fileName.clear();
            location->filePath += "/";
            return 1;
        }
        std::size_t child = at + 1;
        for (int i = 0; i < entry.childCount && child < entries.size(); ++i) {
            if (entries[child].name == segment)
                return Enter(child, after);
            child += SubtreeRows(entries, child);
        }
        ErrorPost(errUrlNoChunkFile, ErrorSeverityError, nullptr, location->filePath.c_str());
        return 0;
    }
};

} // namespace

bool ParseFileHierarchy(std::span<const std::uint8_t> bytes, std::vector<FileHierarchyEntry>* entries) {
    entries->clear();
    for (std::size_t at = 0; at + kFileHierarchyEntrySize <= bytes.size(); at += kFileHierarchyEntrySize) {
        const std::uint8_t* row = bytes.data() + at;
        const auto childCount = static_cast<std::int16_t>(row[0] | (row[1] << 8));
        if (childCount == -1)
            return true;
        if (childCount < 0)
            return false;
        entries->push_back({childCount, FieldText(row + 2), FieldText(row + 34)});
    }
    return false;
}

int FindChunkFile(const std::string& product, const std::string& path, ChunkFileLocation* location) {
    const urlstate::Product* found = nullptr;
    for (const urlstate::Product& p : urlstate::Get().products)
        if (p.name == product) {
            found = &p;
            break;
        }
    if (!found) {
        ErrorPost(errUrlProductUnknown, ErrorSeverityError, nullptr, product.c_str());
        return 0;
    }
    *location = ChunkFileLocation{found->folder, found->folder, {}, {}};

    HGLOBAL handle = nullptr;
    const std::span<const std::uint8_t> bytes = GetFileHierarchy(&handle);
    std::vector<FileHierarchyEntry> entries;
    if (bytes.empty() || !ParseFileHierarchy(bytes, &entries)) {
        ErrorReport(kModule, __LINE__, "Cannot get file structure resource");
        if (handle)
            ReleaseFileHierarchy(handle);
        return 0;
    }

    int result = 0;
    char segment[32];
    const char* rest = SplitURLSegment(path.c_str(), segment);
    if (!rest || !*segment) {
        // An empty path names the product's folder; a segment too long names nothing.
        result = path.empty() || (rest && !*segment) ? 1 : 0;
    } else {
        HierarchyWalk walk{entries, location};
        std::size_t at = 0;
        while (at < entries.size() && entries[at].name != segment)
            ++at; // a folder that does not match is passed over, its children visited next
        if (at < entries.size())
            result = walk.Enter(at, rest);
        else
            ErrorPost(errUrlNoChunkFile, ErrorSeverityError, nullptr, location->filePath.c_str());
    }
    ReleaseFileHierarchy(handle);
    return result;
}
