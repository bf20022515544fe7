// The resource table: every resource of the program's embedded .res, of .res files
// loaded at run time and of those registered in code, found by type and name.
// Entries are never destroyed, so data handed out stays valid (and writable) for the
// whole run even when a later resource replaces an earlier one of the same name.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"
#include "platform/kernel/ResFile.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

// The build links the program's .res into the executable between these two symbols
// (cmake/Resources.cmake); a program without resources leaves them undefined.
extern "C" const unsigned char terrox_embedded_res_begin[] __attribute__((weak));
extern "C" const unsigned char terrox_embedded_res_end[] __attribute__((weak));

namespace {

struct Table {
    std::deque<platform::ResEntry> entries;
    // type key -> name key -> indices into entries, newest last.
    std::map<std::string, std::map<std::string, std::vector<std::size_t>>> index;
    bool embeddedLoaded = false;
};

Table& TheTable() {
    static auto* table = new Table; // never destroyed: static objects call in at exit
    return *table;
}

void Add(Table& table, platform::ResEntry entry) {
    auto& slot = table.index[entry.type.Key()][entry.name.Key()];
    table.entries.push_back(std::move(entry));
    slot.push_back(table.entries.size() - 1);
}

void AddAll(Table& table, std::vector<platform::ResEntry>& entries) {
    for (auto& e : entries)
        Add(table, std::move(e));
}

// The embedded resources come first, whatever code touches the table first.
Table& Resources() {
    auto& table = TheTable();
    if (!table.embeddedLoaded) {
        table.embeddedLoaded = true;
        const unsigned char* begin = terrox_embedded_res_begin;
        const unsigned char* end = terrox_embedded_res_end;
        if (begin && end > begin) {
            std::vector<platform::ResEntry> entries;
            std::string error;
            const std::span<const BYTE> bytes(begin, end);
            if (platform::ParseResFile(bytes, entries, error))
                AddAll(table, entries);
            else
                std::fprintf(stderr, "embedded resources are damaged: %s\n", error.c_str());
        }
    }
    return table;
}

platform::ResEntry* EntryOf(HRSRC handle) {
    auto& table = Resources();
    const std::uintptr_t index = HandleIndex(handle);
    if (index == 0 || index > table.entries.size())
        return nullptr;
    return &table.entries[index - 1];
}

// Newest entry of that type and name, in `language` when one is given (0 = any).
HRSRC Find(LPCSTR type, LPCSTR name, WORD language) {
    if (!type || !name)
        return nullptr;
    auto& table = Resources();
    const auto byType = table.index.find(platform::ResId::From(type).Key());
    if (byType == table.index.end())
        return nullptr;
    const auto byName = byType->second.find(platform::ResId::From(name).Key());
    if (byName == byType->second.end())
        return nullptr;
    const auto& indices = byName->second;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (language == 0 || table.entries[*it].language == language)
            return HandleFromIndex<HRSRC>(*it + 1);
    return HandleFromIndex<HRSRC>(indices.back() + 1);
}

} // namespace

namespace platform {

void RegisterResource(LPCSTR type, LPCSTR name, std::vector<BYTE> data) {
    ResEntry entry;
    entry.type = ResId::From(type);
    entry.name = ResId::From(name);
    entry.language = kDefaultResourceLanguage;
    entry.data = std::move(data);
    Add(Resources(), std::move(entry));
}

bool LoadResourceData(std::span<const BYTE> bytes, std::string* error) {
    std::vector<ResEntry> entries;
    std::string why;
    if (!ParseResFile(bytes, entries, why)) {
        if (error)
            *error = why;
        return false;
    }
    AddAll(Resources(), entries);
    return true;
}

bool LoadResourceFile(const std::string& path, std::string* error) {
    std::ifstream in(HostPath(path), std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open resource file \"" + path + "\"";
        return false;
    }
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    if (!LoadResourceData(bytes, &why)) {
        if (error)
            *error = "resource file \"" + path + "\" is damaged: " + why;
        return false;
    }
    return true;
}

std::span<BYTE> ResourceBytes(LPCSTR type, LPCSTR name) {
    auto* entry = EntryOf(Find(type, name, 0));
    if (!entry)
        return {};
    return entry->data;
}

namespace detail {

BYTE* ResourceHandleData(HGLOBAL handle, DWORD* size) {
    const std::uintptr_t value = HandleIndex(handle);
    if ((value & kResourceHandleTag) == 0)
        return nullptr;
    auto* entry = EntryOf(HandleFromIndex<HRSRC>(value & ~kResourceHandleTag));
    if (!entry)
        return nullptr;
    if (size)
        *size = static_cast<DWORD>(entry->data.size());
    // A zero-length resource still locks to a valid, non-null address.
    static BYTE empty = 0;
    return entry->data.empty() ? &empty : entry->data.data();
}

} // namespace detail

} // namespace platform

HRSRC FindResource(HMODULE, LPCSTR lpName, LPCSTR lpType) { return Find(lpType, lpName, 0); }

HRSRC FindResourceEx(HMODULE, LPCSTR lpType, LPCSTR lpName, WORD wLanguage) { return Find(lpType, lpName, wLanguage); }

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
    if (!EntryOf(hResInfo))
        return nullptr;
    return HandleFromIndex<HGLOBAL>(HandleIndex(hResInfo) | platform::detail::kResourceHandleTag);
}

LPVOID LockResource(HGLOBAL hResData) { return platform::detail::ResourceHandleData(hResData, nullptr); }

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
    const auto* entry = EntryOf(hResInfo);
    return entry ? static_cast<DWORD>(entry->data.size()) : 0;
}

// Resource data is kept for the whole run, so freeing only reports success (FALSE).
BOOL FreeResource(HGLOBAL) { return FALSE; }
