// The chunk writer: a tree of ChunkNodes in memory written as one chunk file. A node's
// payload comes from records in memory (swapped field by field by the type table), from
// a file on disk (copied as it is), or from a chunk loaded by the manager. Sizes and
// counts are worked out from the tree when asked, so they always match what is written.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkFormat.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class ChunkNode {
public:
    ChunkNode();
    ~ChunkNode();
    ChunkNode(const ChunkNode&) = delete;
    ChunkNode& operator=(const ChunkNode&) = delete;

    // Replaces the records (the node takes over data, a MemAlloc block). Refused for a
    // node with children.
    int SetData(void* data, std::uint32_t count, std::uint32_t recordSize, bool countPrefix);
    // The payload is the file's contents, measured now.
    int SetPath(const char* path);
    void SetSource(Chunk* chunk, std::uint32_t dataLength);
    // Refused when a child of this node already has the name.
    int SetName(const char* name);
    int AddChild(ChunkNode* child);
    int RemoveChild(ChunkNode* child);
    // Whether a child has the name (the first 32 characters of it count).
    bool HasChildNamed(const char* name) const;
    // `base` when no child has it, else the base (cut to leave room) with the smallest
    // counter from 1 up that no child has.
    std::string UniqueChildName(const std::string& base) const;

    bool IsContainer() const { return firstChild != nullptr; }
    // 40 + payload for a leaf; 40 + the sum of (8 + child size) for a container.
    std::uint64_t Size() const;
    std::uint64_t PayloadLength() const;
    std::uint16_t ChildCount() const;
    // The header as it is written.
    ChunkHeader Header() const;

    char type[4] = {};
    std::uint32_t id = 0;
    std::uint32_t flags = 0; // the high 16 bits are kept; the low 16 are the child count
    char name[chunkfmt::kNameSize] = {};
    void* data = nullptr;
    std::uint32_t count = 0;
    std::uint32_t recordSize = 0;
    bool countPrefix = false;
    std::string path;
    std::uint64_t pathLength = 0;
    Chunk* source = nullptr;
    std::uint32_t sourceLength = 0;
    std::uint32_t options = 0;
    // The tree links; AddChild and RemoveChild keep them and the bookkeeping below.
    ChunkNode* firstChild = nullptr;
    ChunkNode* nextSibling = nullptr;
    ChunkNode* parent = nullptr;

private:
    // The children's names, and per base name the counter below which every numbered
    // name was taken when last asked (names are only added meanwhile, so the search goes
    // on from there; dropped when a child goes or is renamed). Made when a node gets its
    // ninth child: up to eight are looked at one by one.
    struct ChildNames {
        std::unordered_multiset<std::string> names;
        std::unordered_map<std::string, unsigned> uniqueFrom;
    };
    // The last child, the number of children and their names, so that adding a child,
    // counting the children and finding a free name take the same time however many
    // children there are.
    ChunkNode* lastChild_ = nullptr;
    std::uint32_t childCount_ = 0;
    std::unique_ptr<ChildNames> childNames_;
};

class ChunkFileWriter {
public:
    explicit ChunkFileWriter(const char* path);
    ~ChunkFileWriter();
    ChunkFileWriter(const ChunkFileWriter&) = delete;
    ChunkFileWriter& operator=(const ChunkFileWriter&) = delete;

    void Reset();
    int AddChild(ChunkNode* parent, ChunkNode* child);
    // Unlinks the node from its parent and deletes it with its subtree.
    void DeleteNode(ChunkNode* node);
    int CopyChunkTree(Chunk* chunk, ChunkNode* parentNode);
    // Writes the tree to `target` through a temporary file beside it.
    int Write(const std::string& target);
    std::uint32_t NodeCount() const;
    std::uint32_t FileSize() const;

    std::string path;
    ChunkNode* root;
    ChunkManager* manager = nullptr;
};

// Deletes a node and everything below it (no unlinking from its parent).
void DeleteNodeTree(ChunkNode* node);
