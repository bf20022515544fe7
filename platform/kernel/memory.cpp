// Global memory blocks. An HGLOBAL is a token naming a slot of the block table, never an
// address. A block's bytes live in their own allocation, so a locked pointer stays put
// until the block is reallocated or freed; moveable blocks count their locks.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Block {
    BYTE* data = nullptr;
    std::size_t size = 0;
    UINT flags = 0;
    UINT locks = 0;
    bool used = false;
};

struct BlockTable {
    std::vector<Block> blocks; // slot i is handle i + 1
    std::vector<std::size_t> freeSlots;
};

BlockTable& Blocks() {
    static auto* table = new BlockTable; // never destroyed: static objects call in at exit
    return *table;
}

Block* BlockOf(HGLOBAL handle) {
    auto& table = Blocks();
    const std::uintptr_t index = HandleIndex(handle);
    if (index == 0 || index > table.blocks.size() || !table.blocks[index - 1].used)
        return nullptr;
    return &table.blocks[index - 1];
}

// Zero-sized blocks still get a unique, lockable address.
BYTE* Allocate(std::size_t size, bool zero) {
    const std::size_t bytes = size == 0 ? 1 : size;
    return static_cast<BYTE*>(zero ? std::calloc(1, bytes) : std::malloc(bytes));
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    BYTE* data = Allocate(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
    if (!data)
        return nullptr;
    auto& table = Blocks();
    std::size_t slot;
    if (!table.freeSlots.empty()) {
        slot = table.freeSlots.back();
        table.freeSlots.pop_back();
    } else {
        slot = table.blocks.size();
        table.blocks.emplace_back();
    }
    table.blocks[slot] = {data, dwBytes, uFlags, 0, true};
    return HandleFromIndex<HGLOBAL>(slot + 1);
}

LPVOID GlobalLock(HGLOBAL hMem) {
    if (BYTE* resource = platform::detail::ResourceHandleData(hMem, nullptr))
        return resource;
    Block* block = BlockOf(hMem);
    if (!block)
        return nullptr;
    if (block->flags & GMEM_MOVEABLE)
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    Block* block = BlockOf(hMem);
    if (!block || block->locks == 0)
        return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    Block* block = BlockOf(hMem);
    if (!block)
        return nullptr;
    if (uFlags & GMEM_MODIFY) {
        block->flags = (block->flags & ~GMEM_MOVEABLE) | (uFlags & GMEM_MOVEABLE);
        return hMem;
    }
    // A locked or fixed block may only move when the caller allows it; in place it can
    // only shrink.
    const bool mayMove = ((block->flags & GMEM_MOVEABLE) && block->locks == 0) || (uFlags & GMEM_MOVEABLE);
    if (!mayMove) {
        if (dwBytes > block->size)
            return nullptr;
        block->size = dwBytes;
        return hMem;
    }
    auto* grown = static_cast<BYTE*>(std::realloc(block->data, dwBytes == 0 ? 1 : dwBytes));
    if (!grown)
        return nullptr;
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size)
        std::memset(grown + block->size, 0, dwBytes - block->size);
    block->data = grown;
    block->size = dwBytes;
    return hMem;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    Block* block = BlockOf(hMem);
    if (!block)
        return hMem; // failure returns the handle
    std::free(block->data);
    *block = Block{};
    Blocks().freeSlots.push_back(HandleIndex(hMem) - 1);
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    DWORD resourceSize = 0;
    if (platform::detail::ResourceHandleData(hMem, &resourceSize))
        return resourceSize;
    const Block* block = BlockOf(hMem);
    return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
    const Block* block = BlockOf(hMem);
    return block ? (block->locks & GMEM_LOCKCOUNT) : GMEM_INVALID_HANDLE;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
    auto& table = Blocks();
    for (std::size_t i = 0; i < table.blocks.size(); ++i)
        if (table.blocks[i].used && table.blocks[i].data == pMem)
            return HandleFromIndex<HGLOBAL>(i + 1);
    return nullptr;
}

// Nothing to compact here; like Win32, report a large free block.
SIZE_T GlobalCompact(DWORD) { return 0x7FFFFFFF; }
