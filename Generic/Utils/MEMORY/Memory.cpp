/*
 * Keeps each block's usable size in a header directly before the address the caller gets. MemAlloc
 * and MemRealloc both end in Finish, which writes the header and steps past it, while MemRealloc,
 * MemFree and MemSize step back to it with HeaderOf. The replaceable heap function and the
 * out-of-memory report are state shared by all blocks.
 */
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The header keeps the block behind it aligned for any type.
constexpr std::size_t kHeaderSize = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
static_assert(kHeaderSize >= sizeof(std::size_t));

MemHeapFunction heapFunction = nullptr;
MemOutOfMemoryReport outOfMemoryReport = nullptr;

void* Heap(void* block, std::size_t bytes) {
    return heapFunction ? heapFunction(block, bytes) : std::realloc(block, bytes);
}

unsigned char* HeaderOf(const void* p) {
    return const_cast<unsigned char*>(static_cast<const unsigned char*>(p)) - kHeaderSize;
}

// A null raw stands for a refused request as well as one that was too large to make, so both end
// the same way.
void* Finish(void* raw, std::size_t n) {
    if (!raw) {
        if (outOfMemoryReport)
            outOfMemoryReport();
        std::exit(-1); // reached only without a report: it ends the process itself
    }
    std::memcpy(raw, &n, sizeof n);
    return static_cast<unsigned char*>(raw) + kHeaderSize;
}

// Adding the 16-byte header to a size above SIZE_MAX - 16 would wrap round to a tiny request.
bool TooLarge(std::size_t n) { return n > SIZE_MAX - kHeaderSize; }

} // namespace

void* MemAlloc(std::size_t n) {
    if (n == 0)
        return nullptr;
    return Finish(TooLarge(n) ? nullptr : Heap(nullptr, n + kHeaderSize), n);
}

void* MemRealloc(void* p, std::size_t n) {
    if (n == 0) {
        if (p)
            MemFree(p);
        return nullptr;
    }
    if (!p)
        return MemAlloc(n);
    return Finish(TooLarge(n) ? nullptr : Heap(HeaderOf(p), n + kHeaderSize), n);
}

void MemFree(void* p) {
    if (!p)
        return;
    if (heapFunction)
        heapFunction(HeaderOf(p), 0);
    else
        std::free(HeaderOf(p));
}

std::size_t MemSize(const void* p) {
    std::size_t n = 0;
    std::memcpy(&n, HeaderOf(p), sizeof n);
    return n;
}

void* MemCopy(void* dst, const void* src, std::size_t len) {
    // memcpy may not be given a null pointer even for zero bytes.
    if (len)
        std::memcpy(dst, src, len);
    return dst;
}

void MemSetHeapForTesting(MemHeapFunction heap) { heapFunction = heap; }

void MemSetOutOfMemoryReport(MemOutOfMemoryReport report) { outOfMemoryReport = report; }
