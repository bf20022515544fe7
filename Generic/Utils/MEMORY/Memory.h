// The program's allocator: blocks from the C heap with a header that records their size.
// Running out of memory ends the process through the out-of-memory report: the caller
// never sees a null block. Blocks are aligned for any type (16 bytes) and are freed with MemFree only.
#pragma once

#include <cstddef>

// A block of n usable bytes (contents undefined); null for n = 0.
void* MemAlloc(std::size_t n);
// Resizes p keeping its contents (a null p allocates); n = 0 frees p and returns null.
void* MemRealloc(void* p, std::size_t n);
// Frees a block of MemAlloc or MemRealloc (null: nothing).
void MemFree(void* p);
// The usable size recorded for a block.
std::size_t MemSize(const void* p);
// Copies len bytes forward; the areas must not overlap. Returns dst.
void* MemCopy(void* dst, const void* src, std::size_t len);

// What the allocator calls when the heap refuses a block; it does not return. The error
// handler installs its report of the fatal error 3300 (a box, then exit code -1); with
// none installed the process ends with exit code -1 at once.
using MemOutOfMemoryReport = void (*)();
void MemSetOutOfMemoryReport(MemOutOfMemoryReport report);

// Tests replace the heap to reach the out-of-memory path; null restores std::realloc.
using MemHeapFunction = void* (*)(void* block, std::size_t bytes);
void MemSetHeapForTesting(MemHeapFunction heap);
