/*
 * Thin wrappers that hand C++ string paths and streams to the platform layer, the C runtime and
 * the Windows API, and turn their status codes into plain results.
 */
#include "Generic/Chunk/ChunkIO.h"

#include "platform/win.h"

namespace chunkio {

std::FILE* Open(const std::string& path, const char* mode) { return platform::OpenRegularFile(path.c_str(), mode); }

bool Exists(const std::string& path) { return _access(path.c_str(), 0) == 0; }

// _filelength reports failure as -1 too, so callers test one value for both cases.
std::int64_t Length(std::FILE* file) { return file ? static_cast<std::int64_t>(_filelength(_fileno(file))) : -1; }

bool IsWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    // Nothing there yet is writable; an existing file's read-only state decides.
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

bool Replace(const std::string& from, const std::string& to) {
    return platform::WinRename(from.c_str(), to.c_str()) == 0;
}

bool Remove(const std::string& path) { return platform::WinRemove(path.c_str()) == 0; }

} // namespace chunkio
