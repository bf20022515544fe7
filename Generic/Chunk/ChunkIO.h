// File access of the chunk code. Paths in the data use "\" and may differ in case from
// the names on disk; these calls take such paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace chunkio {

// Opens a regular file; a pipe, device or folder is refused at once, never waited for.
std::FILE* Open(const std::string& path, const char* mode);
bool Exists(const std::string& path);
// The length of an open stream's file, or -1.
std::int64_t Length(std::FILE* file);
// Whether an existing file may be written (false for a read-only file).
bool IsWritable(const std::string& path);
// Replaces `to` by `from` in one step; false (and errno) on failure.
bool Replace(const std::string& from, const std::string& to);
bool Remove(const std::string& path);

} // namespace chunkio
