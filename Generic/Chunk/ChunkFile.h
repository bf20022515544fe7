// The handle of one chunk file on disk: its path, its headers, and a stream that the
// manager opens and closes (at most a few stay open). A closed ChunkFile keeps its path,
// headers and chunks and is opened again when one of its chunks is held.
#pragma once

#include "Generic/Chunk/ChunkFormat.h"
#include "Generic/Utils/CLASSLIB/Object.h"

#include <cstdint>
#include <cstdio>
#include <string>

class Chunk;
class ChunkManager;

class ChunkFile : public Object {
public:
    static constexpr ClassName className{"ChunkFile"};
    static constexpr std::size_t kMaxPathLength = 260;

    explicit ChunkFile(ChunkManager* manager);
    ~ChunkFile() override;
    ChunkFile(const ChunkFile&) = delete;
    ChunkFile& operator=(const ChunkFile&) = delete;

    const ClassName* classId() const override { return &className; }
    int hash() const override;
    int isLess(const Object& other) const override;

    int SetPath(const char* path);
    // Opens the stream ("rb") and reads the headers. A file reopened later must still be
    // the file whose index was loaded (same length and magic).
    int Open();
    int Close();
    int ReadHeaders();
    int GetFileHeader(ChunkFileHeader* out);
    int GetIndexHeader(ChunkIndexHeader* out);
    std::uint32_t GetIndexBlockSize();
    std::uint16_t GetChunkCount();
    std::uint16_t GetTopLevelCount();
    // The counts as the file states them (32 bits).
    std::uint32_t ChunkCount() const { return index_.chunkCount; }
    std::uint32_t TopLevelCount() const { return index_.topLevelCount; }
    int StartIndex();
    int ReadHeaderAtCursor(ChunkHeader* out);
    int ReadNextHeader(ChunkHeader* out);
    int ReadFirstHeader(ChunkHeader* out);
    int ReadHeaderAt(ChunkHeader* out, std::uint32_t i);
    // The index (48 x chunk count bytes) from offset 32, each entry turned into a ChunkHeader
    // in host order (chunkfmt::HostOrderHeaderAt); size must be indexSize - 8.
    int ReadIndexBlock(std::uint8_t* buffer, std::uint32_t size);
    // Reads length bytes at offset; a read past the end of the file fails.
    int ReadAt(void* buffer, std::uint32_t length, std::uint32_t offset);
    // Offset 32 + 48 x chunk count for i = 0 (the start of the bodies).
    std::int64_t GetDataOffset(std::uint32_t i);

    // ---- A text dump of the headers and the index, one field a line (CR LF), chunks
    // indented four spaces a level. Needs the open stream. A MemAlloc text (MemFree), or
    // NULL when the index cannot be read (3210 posted).
    char* DumpToText();
    // The same into a growing MemAlloc buffer (*growing, of `capacity` bytes, NULL to
    // start one; doubled as needed), else into a fixed buffer of at least 200 bytes
    // (a full one is filled up with '.' and the dump ends there), else to standard output.
    int Dump(char* fixed, char** growing, std::uint32_t capacity);

    bool IsOpen() const { return file_ != nullptr; }
    std::FILE* Stream() const { return file_; }
    const char* GetPath() const { return path_.c_str(); }
    // The file's length when it was opened.
    std::uint64_t Length() const { return length_; }

    Chunk* owner = nullptr;
    bool closable = true;
    ChunkManager* Manager() const { return manager_; }

private:
    enum : std::uint32_t { kOpen = 1, kNamed = 2, kReopen = 4, kHeadersRead = 8 };

    std::FILE* file_ = nullptr;
    std::string path_;
    std::uint32_t state_ = 0;
    ChunkFileHeader header_{};
    ChunkIndexHeader index_{};
    std::uint32_t cursor_ = 0;
    std::uint32_t indexEnd_ = 0;
    std::uint64_t length_ = 0;
    ChunkManager* manager_;
};
