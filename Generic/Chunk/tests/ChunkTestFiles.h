// Chunk files made byte by byte for tests and benchmarks, independently of the writer,
// and the file-hierarchy resource of the program.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "platform/tests/TestFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace chunktest {

using Bytes = std::vector<std::uint8_t>;

struct TestChunk {
    std::string type;
    std::string name;
    Bytes payload;
    std::vector<TestChunk> children;
    std::uint32_t id = 0;
    std::uint32_t appFlags = 0; // the high 16 bits of the header flags
};

TestChunk Leaf(std::string type, std::string name, Bytes payload);
TestChunk Leaf(std::string type, std::string name, const std::string& text);
TestChunk Folder(std::string type, std::string name, std::vector<TestChunk> children);

// The file's bytes: headers, index in preorder, bodies.
Bytes BuildChunkFile(const std::vector<TestChunk>& topLevel);

// Big-endian fields for patching a built file.
void PutBE32(Bytes& bytes, std::size_t at, std::uint32_t value);
std::uint32_t GetBE32(const Bytes& bytes, std::size_t at);

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadBytes(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with its contents.
using TempDir = testsupport::TestFolder;

struct HierarchyRow {
    std::int16_t childCount;
    std::string name;
    std::string fileName;
};
// The rows in the resource's 66-byte little-endian layout, with the end row.
Bytes BuildFileHierarchy(const std::vector<HierarchyRow>& rows);
// The program's own table: "buttons", and "mappins" with its 15 pin files.
std::vector<HierarchyRow> ProgramHierarchy();
// Registers the program's table as RCDATA 16053.
void RegisterProgramHierarchy();

// A chunk manager's configuration as the program makes it: 3 open files, 10 loaded closed
// files and a budget of 100,000 bytes.
ChunkManagerConfig ProgramManagerConfig();
// For fuzz targets: the error texts and module set up, and no report ends the process.
void StartErrorsWithoutExit();

} // namespace chunktest
