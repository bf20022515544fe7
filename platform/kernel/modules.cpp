// Libraries as modules built into the program: a table of file names with their exports,
// and the handles LoadLibrary gives out for them.
#include "platform/kernel.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Module handles start well above the program's own instance handle.
constexpr std::uintptr_t kFirstModuleHandle = 0x4D00;

struct Module {
    std::vector<platform::ModuleExport> exports;
    int users = 0;
};

// The key of a file name: its last component, lower case, without ".dll".
std::string ModuleKey(std::string_view fileName) {
    const auto slash = fileName.find_last_of("\\/:");
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    std::string key(fileName);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key.size() > 4 && key.ends_with(".dll"))
        key.resize(key.size() - 4);
    return key;
}

struct ModuleTable {
    std::map<std::string, Module> modules;
    std::map<std::uintptr_t, std::string> handles; // one handle per module, kept for good
    std::uintptr_t next = kFirstModuleHandle;

    std::uintptr_t HandleFor(const std::string& key) {
        for (const auto& [handle, name] : handles)
            if (name == key)
                return handle;
        handles[next] = key;
        return next++;
    }
    Module* FromHandle(HMODULE hModule) {
        const auto it = handles.find(HandleIndex(hModule));
        if (it == handles.end())
            return nullptr;
        const auto module = modules.find(it->second);
        return module == modules.end() ? nullptr : &module->second;
    }
};

ModuleTable& Table() {
    static auto* table = new ModuleTable; // never destroyed: static objects call in at exit
    return *table;
}

} // namespace

namespace platform {

void RegisterBuiltInModule(const std::string& fileName, std::vector<ModuleExport> exports) {
    Module& module = Table().modules[ModuleKey(fileName)];
    module.exports = std::move(exports);
}

void UnregisterBuiltInModule(const std::string& fileName) { Table().modules.erase(ModuleKey(fileName)); }

int BuiltInModuleUsers(const std::string& fileName) {
    const auto it = Table().modules.find(ModuleKey(fileName));
    return it == Table().modules.end() ? 0 : it->second.users;
}

} // namespace platform

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName)
        return nullptr;
    const std::string key = ModuleKey(lpLibFileName);
    auto& table = Table();
    const auto it = table.modules.find(key);
    if (it == table.modules.end())
        return nullptr;
    ++it->second.users;
    return HandleFromIndex<HMODULE>(table.HandleFor(key));
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    const Module* module = Table().FromHandle(hModule);
    if (!module || module->users == 0 || !lpProcName)
        return nullptr;
    const bool byOrdinal = IS_INTRESOURCE(lpProcName);
    const WORD ordinal = LOWORD(reinterpret_cast<std::uintptr_t>(lpProcName));
    for (const auto& entry : module->exports) {
        if (byOrdinal ? entry.ordinal != 0 && entry.ordinal == ordinal
                      : entry.name && std::string_view(entry.name) == lpProcName)
            return entry.proc;
    }
    return nullptr;
}

BOOL FreeLibrary(HMODULE hLibModule) {
    Module* module = Table().FromHandle(hLibModule);
    if (!module || module->users == 0)
        return FALSE;
    --module->users;
    return TRUE;
}
