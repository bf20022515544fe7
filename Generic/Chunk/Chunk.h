// A node of the chunk tree. The Chunk holds only the tree links and can outlive its data;
// the ChunkData holds the header, the payload's place in its file and the payload once
// read. A link chunk (HRefChunk, type "HREF") stands for another chunk named by a path in
// its own payload: its data operations act on that target, its own-data operations on
// the link itself.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkData.h"
#include "Generic/Utils/CLASSLIB/Object.h"

#include <cstdint>

class ChunkManager;

class Chunk : public Object {
public:
    static constexpr ClassName className{"Chunk"};

    explicit Chunk(ChunkManager* manager);
    ~Chunk() override;

    const ClassName* classId() const override { return &className; }
    int hash() const override;
    int isLess(const Object& other) const override;

    virtual Chunk* GetNextSibling() const { return nextSibling_; }
    virtual Chunk* GetPrevSibling() const;
    virtual Chunk* GetParent() const;
    virtual int FillChildren(Chunk** array, std::uint16_t n) const { return GetChildren(array, n); }
    // A MemAlloc array of the children in order (freed with MemFree), NULL for none.
    virtual Chunk** NewChildArray() const;
    virtual std::uint16_t GetChildCount() const;
    virtual int GetChildren(Chunk** array, std::uint16_t n) const;
    virtual Chunk* GetFirstChild() const { return firstChild_; }
    virtual Chunk* GetLastChild() const { return lastChild_; }
    virtual Chunk* FindChild(const char* type) const;
    virtual Chunk* FindLastChild(const char* type) const;
    virtual Chunk* FindNextSibling(const char* type) const;
    virtual Chunk* FindPrevSibling(const char* type) const;
    virtual Chunk* GetChildByIndex(std::uint16_t i) const;
    virtual Chunk* GetChildByName(const char* name) const;
    virtual Chunk* GetChildByID(std::uint32_t id) const;
    virtual Chunk* GetNextInTree() const;
    virtual Chunk* GetPrevInTree() const;
    virtual ChunkData* GetChunkData() const { return chunkData_; }
    virtual void SetChunkData(ChunkData* data) { chunkData_ = data; }
    virtual std::uint32_t GetURLID() const;
    virtual std::uint32_t GetDataLength() const;
    virtual std::uint32_t GetOwnDataLength() const { return Chunk::GetDataLength(); }
    virtual int GetData(void* buffer, std::uint32_t length, int attach);
    virtual int GetOwnData(void* buffer, std::uint32_t length, int attach) {
        return Chunk::GetData(buffer, length, attach);
    }
    virtual int GetDataPointer(const void** pointer, std::uint32_t* length) const;
    virtual int GetOwnDataPointer(const void** pointer, std::uint32_t* length) const {
        return Chunk::GetDataPointer(pointer, length);
    }
    virtual int SetData(const void* pointer, std::uint32_t length);
    virtual int LoadDataBelow(const char (*types)[4], std::uint16_t n);
    // The 4 type characters (not terminated), NULL without data.
    virtual const char* GetType() const;
    virtual const char* GetOwnType() const { return Chunk::GetType(); }
    virtual std::uint32_t GetHeaderID() const;
    virtual std::uint32_t GetHeaderFlags() const;
    virtual int GetFileInfo(ChunkFileInfo* info);

    // Deletes the chunk and its data; refuses a held chunk (3211).
    int Destroy(ChunkManager* manager, Chunk* parent);
    int RemoveChild(Chunk* child);
    int Hold();
    int Release();
    std::int16_t HoldCount() const { return chunkData_ ? chunkData_->holdCount() : 0; }
    int SetChunkFile(ChunkFile* file);
    // Drops the data of the subtree, which stays as unloaded chunks (ChunkManager::DropDataBelow).
    int DropDataBelow(ChunkManager* manager);
    void SetURLID(std::uint32_t id);

    // Appends a child after the last one (kept as a link, so building a long list of
    // children costs the same per child however many there are); the child it now follows,
    // or null when it is the first.
    Chunk* AppendChild(Chunk* child);
    // The name, "" without data.
    const char* NameText() const { return chunkData_ ? chunkData_->name.c_str() : ""; }

private:
    Chunk* firstChild_ = nullptr;
    Chunk* lastChild_ = nullptr;
    Chunk* nextSibling_ = nullptr;
    ChunkData* chunkData_ = nullptr;
    bool destroying_ = false;
};

class HRefChunk : public Chunk {
public:
    static constexpr ClassName className{"HRefChunk"};

    explicit HRefChunk(ChunkManager* manager) : Chunk(manager) {}
    ~HRefChunk() override;

    const ClassName* classId() const override { return &className; }

    std::uint32_t GetURLID() const override;
    std::uint32_t GetDataLength() const override;
    int GetData(void* buffer, std::uint32_t length, int attach) override;
    int GetDataPointer(const void** pointer, std::uint32_t* length) const override;
    int SetData(const void* pointer, std::uint32_t length) override;
    int LoadDataBelow(const char (*types)[4], std::uint16_t n) override;
    const char* GetType() const override;
    std::uint32_t GetHeaderID() const override;
    std::uint32_t GetHeaderFlags() const override;
    int GetFileInfo(ChunkFileInfo* info) override;

    Chunk* Target() const { return target_; }
    void SetTarget(Chunk* target) { target_ = target; }
    // The link path: the own payload up to its first NUL; "" when there is none.
    std::string LinkPath() const;

private:
    Chunk* target_ = nullptr;
};

bool IsLinkChunk(const Chunk* chunk);
