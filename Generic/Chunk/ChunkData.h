// What a chunk's header said, where its payload lies in its file, and the payload once
// read. Reference-counted: a held chunk is one whose data may not go away.
#pragma once

#include "Generic/Chunk/ChunkFormat.h"
#include "Generic/Utils/CLASSLIB/RefCountObj.h"

#include <cstdint>
#include <string>
#include <vector>

class Chunk;
class ChunkFile;

class ChunkData : public RefCountObj {
public:
    static constexpr ClassName className{"ChunkData"};

    // Makes the data of `chunk` from a header in host order. linkFlags bit 1 appends the
    // chunk as the parent's last child; bit 0 counts it in the parent's child count.
    ChunkData(Chunk* parent, Chunk* chunk, ChunkFile* chunkFile, const ChunkHeader& header, std::uint32_t payloadOffset,
              std::uint32_t linkFlags);

    ~ChunkData() override;
    ChunkData(const ChunkData&) = delete;
    ChunkData& operator=(const ChunkData&) = delete;

    const ClassName* classId() const override { return &className; }
    int hold() override;
    // The last release forgets a payload cached from the file; a run-time chunk's own
    // data and a link's path stay.
    int release() override;
    // Whether any chunk's data in the process is held: when none is, no subtree needs to
    // be searched for a held chunk before it is deleted.
    static bool AnyHeld() { return heldCount_ != 0; }

    // Copies the payload into buffer (length must be the payload length), from the cache
    // or from the file. With attach the chunk keeps its own copy until its last release.
    int GetData(void* buffer, std::uint32_t length, int attach);
    // Copies the name with its terminator; 0 when size is too small.
    int GetName(char* buffer, std::uint16_t size) const;
    // Run-time chunks only: the chunk keeps its own copy of the bytes.
    int SetData(const void* pointer, std::uint32_t length);
    int SetPayload(const void* pointer, std::uint32_t length);
    // Caches bytes read from the file (dropped at the last release).
    void CachePayload(std::vector<std::uint8_t> bytes);
    // Keeps the payload through releases (a link's path).
    void KeepPayload() { keepPayload_ = true; }
    // Forgets a cached payload.
    void DropPayload();

    void ChildAdded();
    // The child leaves the list; `before` is its previous sibling (NULL for the first).
    void ChildRemoved(Chunk* child, Chunk* before);

    const std::uint8_t* Payload() const { return hasPayload_ ? payload_.data() : nullptr; }
    bool HasPayload() const { return hasPayload_; }

    ChunkFile* chunkFile = nullptr;
    std::uint32_t urlId = 0;
    std::string name;
    std::uint32_t payloadOffset = 0;
    char type[4] = {};
    std::uint32_t headerId = 0;
    std::uint32_t headerFlags = 0;
    Chunk* prevSibling = nullptr;
    Chunk* parent = nullptr;
    std::uint16_t childCount = 0;
    std::uint32_t payloadLength = 0;

private:
    std::vector<std::uint8_t> payload_;
    bool hasPayload_ = false;
    bool keepPayload_ = false;
    // The chunk data in the process whose hold count is not 0.
    static inline std::size_t heldCount_ = 0;
};

// True for a NULL list or n = 0; false for a NULL type; else whether type is in the list.
bool ChunkTypeInList(const char* type, const char (*types)[4], std::uint16_t n);
