// The URL module's state, its product registry, the resolver callbacks and the
// ID-to-URL table.
#include "Generic/Chunk/URLRes.h"

#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/URLState.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstring>

namespace {

constexpr char kModule[] = "Generic/Chunk/URLRES";
constexpr std::size_t kFolderLength = 259;
constexpr std::size_t kIdToUrlEntrySize = 68; // i32 id; char url[64]
constexpr std::size_t kUrlBufferSize = 512;

const char* const kSchemes[] = {"qorchunk", "qortp"};

// The comparison is case-sensitive. An empty scheme gives -1 like an unknown one, so
// DefaultURLResolver calls this only when the URL has a scheme.
int SchemeIndex(const std::string& scheme) {
    for (int i = 0; i < 2; ++i)
        if (scheme == kSchemes[i])
            return i;
    return -1;
}

// Finds, loads and locks the resource, returning an empty span if a step fails. The handle is
// written only on success, so a caller that starts with a null handle can tell whether it has
// something to release. The span views the resource's own memory, not a copy, and must not be used
// after the release.
std::span<const std::uint8_t> LockRcData(WORD id, HGLOBAL* handle, const char* what) {
    urlstate::State& state = urlstate::Get();
    HRSRC info = FindResource(state.instance, MAKEINTRESOURCE(id), RT_RCDATA);
    if (!info) {
        ErrorShow(errBlank, ErrorSeverityFatal, "%s - failed to find resource.", what);
        return {};
    }
    HGLOBAL data = LoadResource(state.instance, info);
    if (!data) {
        ErrorShow(errBlank, ErrorSeverityFatal, "%s - failed to load resource.", what);
        return {};
    }
    const void* bytes = LockResource(data);
    if (!bytes) {
        ErrorShow(errBlank, ErrorSeverityFatal, "%s - failed to lock pointer.", what);
        return {};
    }
    *handle = data;
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(state.instance, info)};
}

// The length limit lets this read a fixed-width field that has no terminating zero; a null pointer
// becomes an empty string.
std::string Cut(const char* text, std::size_t length) {
    return text ? std::string(text, strnlen(text, length)) : std::string();
}

} // namespace

namespace urlstate {
State& Get() {
    // Built on the first call, so the state exists whichever source file asks for it first.
    static State state;
    return state;
}
} // namespace urlstate

// ---- Start and end.

void URLInit(HINSTANCE hInstance, const char* product, const char* productFolder, WORD idToUrlResId,
             WORD fileHierarchyResId) {
    urlstate::State& state = urlstate::Get();
    // The instance and ids have to be stored before GetIDToUrlTable reads them at the end. If the
    // module already has users, URLAddRef only counts one more: the product given here is not
    // registered, and a table already loaded stays.
    state.instance = hInstance;
    state.idToUrlResource = idToUrlResId;
    state.fileHierarchyResource = fileHierarchyResId;
    URLAddRef(product, productFolder);
    GetIDToUrlTable();
}

void URLAddRef(const char* product, const char* folder) {
    urlstate::State& state = urlstate::Get();
    // Only the step from 0 to 1 clears the record and registers; later callers' product and folder
    // are ignored.
    if (state.useCount == 0) {
        state.record = URLRecord{};
        URLRegisterProduct(product, folder);
    }
    ++state.useCount;
}

void URLTerm() {
    urlstate::State& state = urlstate::Get();
    // A surplus call changes nothing, so the count cannot fall below zero.
    if (state.useCount <= 0)
        return;
    if (--state.useCount > 0)
        return;
    state.record = URLRecord{};
    state.products.clear();
    if (state.idToUrlHandle)
        FreeResource(state.idToUrlHandle);
    // The handle and the span go together: the null handle makes GetIDToUrlTable load again after
    // a restart, and the span would otherwise view a released resource. The instance and resource
    // ids are kept.
    state.idToUrlHandle = nullptr;
    state.idToUrlTable = {};
}

// Longer texts are cut to their limits. Names are not checked for duplicates: FindChunkFile takes
// the first match, while URLGetLastProduct reports the newest entry.
void URLRegisterProduct(const char* name, const char* folder) {
    urlstate::Get().products.push_back({Cut(folder, kFolderLength), Cut(name, kUrlNameLength)});
}

// Either pointer may be null. The copies are not bounded, so the buffers need room for the longest
// stored texts with their zero: 32 bytes for name and 260 for folder.
int URLGetLastProduct(char* name, char* folder) {
    const auto& products = urlstate::Get().products;
    if (products.empty())
        return 0;
    if (name)
        std::strcpy(name, products.back().name.c_str());
    if (folder)
        std::strcpy(folder, products.back().folder.c_str());
    return 1;
}

// ---- Resolving.

int DefaultURLResolver(ChunkManager* manager, Chunk* chunk, const char* text, ChunkFileLocation* location) {
    if (urlstate::Get().useCount == 0) {
        ErrorPost(errUrlNotInitialized, ErrorSeverityInternal, nullptr);
        return 0;
    }
    const URLRecord* record = URLResolve(text);
    if (!record)
        return 0;
    // Only the first mode names the product; further ones are ignored here. Product and path are
    // copies, so the prefix added below leaves the module's record as parsed.
    std::string product = record->modes.empty() ? std::string() : record->modes.front();
    std::string path = record->path;
    const bool hasScheme = !record->scheme.empty();
    if (hasScheme) {
        if (SchemeIndex(record->scheme) < 0) {
            ErrorPost(errUrlSchemeUnknown, ErrorSeverityError, nullptr, record->scheme.c_str());
            return 0;
        }
    } else if (product.empty()) {
        // Without a scheme or product the URL is relative to the chunk. For a chunk "mappins"
        // below "terrox97", the text "cities" becomes the product "terrox97" and the path
        // "mappins/cities".
        std::string prefix;
        GetChunkPathParts(manager, chunk, &product, &prefix);
        if (!prefix.empty())
            path = path.empty() ? prefix : prefix + "/" + path;
    }
    return FindChunkFile(product, path, location);
}

int GetChunkPathParts(ChunkManager* manager, Chunk* chunk, std::string* product, std::string* path) {
    product->clear();
    path->clear();
    Chunk* root = manager ? manager->Root() : nullptr;
    std::vector<Chunk*> chain; // the chunk, then its ancestors up to the one below the root
    // The climb also stops at a chunk without a parent, which ends it when there is no manager to
    // supply the root.
    for (Chunk* c = chunk; c && c != root && c->GetParent(); c = c->GetParent())
        chain.push_back(c);
    if (chain.empty())
        return 1;
    *product = chain.back()->NameText();
    // Starts at size - 2, since the last entry is the product, and counts down to 0. For the chain
    // {c, b, a} the product is a and the path "b/c"; with one entry the body does not run and the
    // path stays empty.
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
        if (!path->empty())
            *path += "/";
        *path += chain[i]->NameText();
    }
    return 1;
}

// ---- The ID-to-URL table.

const std::uint8_t* GetIDToUrlTable() {
    urlstate::State& state = urlstate::Get();
    if (state.idToUrlResource == 0)
        return nullptr;
    // The handle records whether the table is loaded. A failed load leaves it null, so the next
    // call tries again.
    if (!state.idToUrlHandle)
        state.idToUrlTable = LockRcData(state.idToUrlResource, &state.idToUrlHandle, "GetIDToUrlTable");
    return state.idToUrlTable.empty() ? nullptr : state.idToUrlTable.data();
}

int ReleaseIDToUrlTable() {
    if (!urlstate::Get().idToUrlHandle) {
        ErrorReport(kModule, __LINE__, "ReleaseIDToUrlTable: Attempt to release NULL resource handle");
        return 0;
    }
    return 1; // the table stays loaded until the module ends
}

int DefaultIDToURL(std::uint32_t id, char* url) {
    if (!GetIDToUrlTable()) {
        ErrorPost(errBlank, ErrorSeverityInternal, "Cannot get URL ID to URL resource");
        return 0;
    }
    // Taken after GetIDToUrlTable, which fills this span on its first successful load.
    const std::span<const std::uint8_t> table = urlstate::Get().idToUrlTable;
    // The bound admits whole rows only; leftover bytes shorter than a row are ignored.
    for (std::size_t at = 0; at + kIdToUrlEntrySize <= table.size(); at += kIdToUrlEntrySize) {
        const std::uint8_t* entry = table.data() + at;
        // The id is little-endian and put together byte by byte, so the row needs no alignment: 2C
        // 01 00 00 gives 300.
        const std::uint32_t entryId = std::uint32_t{entry[0]} | (std::uint32_t{entry[1]} << 8) |
                                      (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[3]} << 24);
        // Id 0 ends the table and is tested before the match, so a request for id 0 finds nothing.
        if (entryId == 0)
            break;
        if (entryId == id) {
            const std::string text = Cut(reinterpret_cast<const char*>(entry + 4), kIdToUrlEntrySize - 4);
            // A full field has 64 characters and no zero of its own; Cut supplies one, so url must
            // have room for 65 bytes.
            std::memcpy(url, text.c_str(), std::min(text.size() + 1, kUrlBufferSize));
            ReleaseIDToUrlTable();
            return 1;
        }
    }
    ErrorShow(errUrlIdNotFound, ErrorSeverityInternal, "", static_cast<unsigned>(id));
    ReleaseIDToUrlTable();
    return 0;
}

// ---- The file hierarchy (loaded for each resolution).

std::span<const std::uint8_t> GetFileHierarchy(HGLOBAL* handle) {
    urlstate::State& state = urlstate::Get();
    if (state.fileHierarchyResource == 0)
        return {};
    // Unlike the ID-to-URL table, this is locked anew on each call and the handle passes to the
    // caller, who gives it back through ReleaseFileHierarchy.
    return LockRcData(state.fileHierarchyResource, handle, "GetFileHierarchy");
}

int ReleaseFileHierarchy(HGLOBAL handle) {
    if (!handle) {
        ErrorReport(kModule, __LINE__, "ReleaseFileHierarchy: Attempt to release NULL resource handle");
        return 0;
    }
    FreeResource(handle);
    return 1;
}

// ---- Diagnostics.

char* DumpURLRecord(const URLRecord* record) {
    std::string text = "Scheme:\r\n    " + record->scheme + "\r\n\r\nModes:\r\n";
    for (const std::string& mode : record->modes)
        text += "    " + mode + "\r\n";
    text += "\r\nPath:\r\n    " + record->path + "\r\n\r\nParameters:\r\n";
    for (const URLParameter& p : record->parameters)
        text += "    " + p.name + " = " + p.value + "\r\n";
    // The text is finished first, so one block of the right size, with its terminating zero, is
    // enough.
    char* out = static_cast<char*>(MemAlloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
