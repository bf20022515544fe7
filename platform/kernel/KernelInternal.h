// Declarations shared between the kernel's own source files; not part of the interface.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace platform::detail {

// Handles of loaded resources carry this bit, so GlobalLock and GlobalSize also accept
// them the way old code sometimes uses them.
constexpr std::uintptr_t kResourceHandleTag = 0x40000000;

// The data of a resource handle from LoadResource, or null when it is not one.
BYTE* ResourceHandleData(HGLOBAL handle, DWORD* size);

// Text of string `id` from the loaded string-table resources; false when absent.
bool FindResourceString(UINT id, std::string& text);

// Resolves the Windows path `path` (no drive) below the host folder `host`, matching
// names without regard to case; ".." never climbs above the first `floor` characters.
std::string ResolveBelow(std::string host, std::string_view path, std::size_t floor);

// The host path of a profile file as the private-profile calls name it.
std::string ProfileHostPath(LPCSTR fileName);

// A host file written through a temporary file beside it and put in place by a rename; a
// symbolic link is followed, a file that is not a regular one is written in place.
class HostAtomicFile {
public:
    HostAtomicFile(const std::string& hostPath, unsigned mode);
    ~HostAtomicFile();
    HostAtomicFile(const HostAtomicFile&) = delete;
    HostAtomicFile& operator=(const HostAtomicFile&) = delete;
    std::FILE* Stream() const { return stream_; }
    bool Commit();
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& why, const std::string& path);
    std::FILE* stream_ = nullptr;
    std::string target_; // the file written, its links followed
    std::string temp_;   // empty when written in place
    std::string error_;
    unsigned mode_;
};

// Writes a whole host file through a temporary file beside it and a rename.
// `mode` is the new file's permission bits (0600: the user's own).
bool WriteHostFileAtomically(const std::string& hostPath, std::span<const BYTE> bytes, std::string* error,
                             unsigned mode = 0644);

} // namespace platform::detail
