#include "Generic/Chunk/ChunkIO.h"

#include "platform/win.h"

#include <sys/stat.h>
#include <unistd.h>

namespace chunkio {

std::string HostPath(const std::string& path) { return platform::HostPath(path); }

std::FILE* Open(const std::string& path, const char* mode) { return platform::WinFopen(path.c_str(), mode); }

bool Exists(const std::string& path) {
    const std::string host = HostPath(path);
    return !host.empty() && ::access(host.c_str(), F_OK) == 0;
}

std::int64_t Length(std::FILE* file) {
    struct stat st {};
    if (!file || ::fstat(::fileno(file), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool IsWritable(const std::string& path) {
    const std::string host = HostPath(path);
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0)
        return true; // nothing there yet
    // The file's own write permission decides, as a read-only attribute would, whoever runs.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(host.c_str(), W_OK) == 0;
}

bool Replace(const std::string& from, const std::string& to) {
    return platform::WinRename(from.c_str(), to.c_str()) == 0;
}

bool Remove(const std::string& path) { return platform::WinRemove(path.c_str()) == 0; }

bool FlushToDisk(std::FILE* file) { return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0; }

} // namespace chunkio
