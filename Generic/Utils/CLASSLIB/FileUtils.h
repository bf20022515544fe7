// File helpers: existence, length of an open stream, and copying a file into a new one.
// Paths are the program's (Windows) paths, mapped by the platform layer.
#pragma once

#include <cstdio>

// 1 when the file exists, else 0.
int FileExists(const char* path);
// The length in bytes of the open stream's file; -1 when it cannot be told.
long FileLength(std::FILE* file);
// Copies src into a new file dst: 1 on success; 0 when src cannot be opened, dst exists or
// cannot be created, or a read or write fails. An existing dst is never touched. A failed
// read or write is also shown ("Failed to read <src>" / "Failed to write <dst>", severity
// Error) and the partial copy is removed.
int FileCopy(const char* src, const char* dst);
