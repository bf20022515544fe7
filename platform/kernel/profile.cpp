// The private-profile calls and win.ini, over ProfileFile. Every call looks at the file on
// disk, so a change made by another call or by hand is always seen; an unchanged file is
// not parsed again.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"
#include "platform/kernel/ProfileFile.h"

#include <cstring>
#include <memory>

namespace {

// Copies a list of terminated strings ending in an extra terminator. A list cut to the
// buffer keeps what fits, ends in two terminators and returns nSize - 2.
DWORD CopyList(const std::vector<std::string>& items, LPSTR out, DWORD size) {
    if (size < 2) {
        if (size == 1)
            out[0] = '\0';
        return 0;
    }
    DWORD pos = 0;
    for (const auto& item : items) {
        if (pos + item.size() + 1 > size - 1) {
            const DWORD room = pos < size - 2 ? size - 2 - pos : 0;
            std::memcpy(out + pos, item.data(), room);
            out[size - 2] = '\0';
            out[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(out + pos, item.c_str(), item.size() + 1);
        pos += static_cast<DWORD>(item.size() + 1);
    }
    out[pos] = '\0';
    if (pos == 0)
        out[1] = '\0';
    return pos;
}

// Copies one value, cut to nSize - 1 characters.
DWORD CopyValue(std::string_view value, LPSTR out, DWORD size) {
    const DWORD length = static_cast<DWORD>(std::min<std::size_t>(value.size(), size - 1));
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return length;
}

using platform::detail::ProfileHostPath;

// The file for a read: one that cannot be read reads as empty.
std::shared_ptr<const platform::ProfileFile> ForReading(LPCSTR fileName) {
    auto file = platform::ProfileFile::Load(ProfileHostPath(fileName));
    return file ? file : std::make_shared<const platform::ProfileFile>();
}

} // namespace

namespace platform::detail {

// A name without any folder lives in the Windows folder; any other is a path.
std::string ProfileHostPath(LPCSTR fileName) {
    const std::string name = fileName ? fileName : "win.ini";
    if (name.find_first_of("\\/:") == std::string::npos)
        return ResolveBelow(WindowsFolder(), name, 0);
    return HostPath(name);
}

} // namespace platform::detail

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                              LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0)
        return 0;
    const auto file = ForReading(lpFileName);
    if (!lpAppName)
        return CopyList(file->SectionNames(), lpReturnedString, nSize);
    if (!lpKeyName)
        return CopyList(file->Keys(lpAppName).value_or(std::vector<std::string>{}), lpReturnedString, nSize);
    if (const auto value = file->Value(lpAppName, lpKeyName))
        return CopyValue(*value, lpReturnedString, nSize);
    // The default loses its trailing blanks, as on Windows.
    std::string_view def = lpDefault ? lpDefault : "";
    while (!def.empty() && def.back() == ' ')
        def.remove_suffix(1);
    return CopyValue(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    if (!lpAppName || !lpKeyName)
        return static_cast<UINT>(nDefault);
    const auto value = ForReading(lpFileName)->Value(lpAppName, lpKeyName);
    if (!value)
        return static_cast<UINT>(nDefault);
    std::size_t i = 0;
    const bool negative = !value->empty() && (*value)[0] == '-';
    if (negative || (!value->empty() && (*value)[0] == '+'))
        ++i;
    std::uint32_t n = 0; // wraps like the 32-bit original on absurd values
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        n = n * 10 + static_cast<std::uint32_t>((*value)[i] - '0');
    return negative ? 0u - n : n;
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0 || !lpAppName)
        return 0;
    return CopyList(ForReading(lpFileName)->Lines(lpAppName).value_or(std::vector<std::string>{}), lpReturnedString,
                    nSize);
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName)
        return !lpKeyName && !lpString ? TRUE : FALSE; // all null only flushes, and writes are never held back
    const std::string host = ProfileHostPath(lpFileName);
    if (host.empty())
        return FALSE;
    // A file that is there but cannot be read is never replaced by what little this call knows.
    const auto loaded = platform::ProfileFile::Load(host);
    if (!loaded)
        return FALSE;
    platform::ProfileFile file = *loaded;
    if (!lpKeyName)
        file.RemoveSection(lpAppName);
    else if (!lpString)
        file.RemoveKey(lpAppName, lpKeyName);
    else
        file.Set(lpAppName, lpKeyName, lpString);
    return platform::ProfileFile::Save(host, std::move(file)) ? TRUE : FALSE;
}

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize) {
    return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, "win.ini");
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
    return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, "win.ini");
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    return WritePrivateProfileString(lpAppName, lpKeyName, lpString, "win.ini");
}
