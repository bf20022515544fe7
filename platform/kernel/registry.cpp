// The registry's default text values, kept per user in "registry.ini" in the Windows
// folder: one section per key path ("[HKEY_CLASSES_ROOT\TERROX]") with its default value
// under the name "@". Open keys are small handles naming their path.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"
#include "platform/kernel/ProfileFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Turns a key handle plus an optional subkey into one full path, then uses that path as a section
// name in the ini file. Lookups go through ProfileFile and changes through
// WritePrivateProfileString, so the only state kept here is the table of open paths. A handle from
// RegOpenKey or RegCreateKey stays usable as a base until RegCloseKey empties its slot.
constexpr const char* kRegistryFile = "registry.ini";
constexpr const char* kDefaultValueName = "@";

std::vector<std::string>& OpenKeys() {
    static auto* keys = new std::vector<std::string>; // slot i is handle i + 1; "" marks a closed slot
    return *keys;
}

// The path of a root or an open key; "" for a handle that is neither.
std::string PathOf(HKEY key) {
    const auto value = HandleIndex(key);
    switch (value) {
    // clang-format off
    case 0x80000000u: return "HKEY_CLASSES_ROOT";
    case 0x80000001u: return "HKEY_CURRENT_USER";
    case 0x80000002u: return "HKEY_LOCAL_MACHINE";
    default: break;
        // clang-format on
    }
    const auto& keys = OpenKeys();
    // Handle 2 reads keys[1]; the lower bound keeps 0 from wrapping in the subtraction. A closed
    // slot yields "" just like an unknown number, so callers need only test for an empty path.
    return value >= 1 && value <= keys.size() ? keys[value - 1] : std::string();
}

std::string Join(const std::string& base, LPCSTR subKey) {
    std::string path = base;
    if (subKey && *subKey) {
        std::string sub = subKey;
        // "TERROX" and "TERROX\" must reach the same section.
        while (!sub.empty() && sub.back() == '\\')
            sub.pop_back();
        path += "\\" + sub;
    }
    return path;
}

std::shared_ptr<const platform::ProfileFile> Registry() {
    auto file = platform::ProfileFile::Load(platform::detail::ProfileHostPath(kRegistryFile));
    // A failed load counts as an empty registry, so callers can dereference the result unchecked.
    return file ? file : std::make_shared<const platform::ProfileFile>();
}

bool KeyExists(const std::string& path) { return Registry()->Keys(path).has_value(); }

HKEY NewHandle(const std::string& path) {
    auto& keys = OpenKeys();
    // The lowest closed slot is reused: with handles 1 to 3 and 2 closed, the next open returns 2.
    // A handle must therefore not be used after closing, as it may name another key.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].empty()) {
            keys[i] = path;
            return HandleFromIndex<HKEY>(i + 1);
        }
    keys.push_back(path);
    return HandleFromIndex<HKEY>(keys.size());
}

} // namespace

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    if (!phkResult)
        return ERROR_BADKEY;
    *phkResult = nullptr;
    const std::string base = PathOf(hKey);
    if (base.empty())
        return ERROR_INVALID_HANDLE;
    const std::string path = Join(base, lpSubKey);
    // A null or empty subkey gives another handle to the same key without consulting the file, so
    // a root opens even when it has no section.
    if (path != base && !KeyExists(path))
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    const std::string base = PathOf(hKey);
    if (base.empty() || !phkResult)
        return ERROR_INVALID_HANDLE;
    const std::string path = Join(base, lpSubKey);
    // Writing an empty default value brings the section into being; an existing key skips this and
    // keeps its value.
    if (!KeyExists(path) && !WritePrivateProfileString(path.c_str(), kDefaultValueName, "", kRegistryFile))
        return ERROR_BADKEY;
    *phkResult = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpValue, LPLONG lpcbValue) {
    const std::string base = PathOf(hKey);
    if (base.empty())
        return ERROR_INVALID_HANDLE;
    const std::string path = Join(base, lpSubKey);
    if (!KeyExists(path))
        return ERROR_FILE_NOT_FOUND;
    const std::string value = Registry()->Value(path, kDefaultValueName).value_or("");
    // Sizes include the terminating NUL, so "abc" needs 4.
    const LONG needed = static_cast<LONG>(value.size()) + 1;
    if (!lpValue) {
        if (lpcbValue)
            *lpcbValue = needed;
        return ERROR_SUCCESS;
    }
    if (!lpcbValue)
        return ERROR_BADKEY;
    // Nothing is copied when the buffer is too small; the caller gets the size to retry with.
    if (*lpcbValue < needed) {
        *lpcbValue = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(lpValue, value.c_str(), static_cast<std::size_t>(needed));
    *lpcbValue = needed;
    return ERROR_SUCCESS;
}

// The length argument is ignored: the data is read up to its NUL.
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD) {
    const std::string base = PathOf(hKey);
    if (base.empty())
        return ERROR_INVALID_HANDLE;
    if (dwType != REG_SZ || !lpData)
        return ERROR_BADKEY;
    const std::string path = Join(base, lpSubKey);
    return WritePrivateProfileString(path.c_str(), kDefaultValueName, lpData, kRegistryFile) ? ERROR_SUCCESS
                                                                                             : ERROR_BADKEY;
}

LONG RegCloseKey(HKEY hKey) {
    auto& keys = OpenKeys();
    const auto value = HandleIndex(hKey);
    // Must precede the range check, which would reject the large root numbers.
    if (value >= 0x80000000u)
        return ERROR_SUCCESS; // the roots are never closed
    if (value < 1 || value > keys.size() || keys[value - 1].empty())
        return ERROR_INVALID_HANDLE;
    // Emptied rather than erased, since erasing would shift the paths behind later handles.
    keys[value - 1].clear();
    return ERROR_SUCCESS;
}
