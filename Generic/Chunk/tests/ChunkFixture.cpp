/*
 * Sets up and tears down the surroundings of a chunk test: error handling, the URL module with its
 * file hierarchy, and a chunk manager over a temporary folder. The helpers write chunk files
 * there, load them below run-time folds and read names, types, payloads and queued errors back as
 * strings. They share the manager, so they work only between SetUp and TearDown.
 */
#include "Generic/Chunk/tests/ChunkFixture.h"

#include "Generic/Chunk/URLRes.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorStack.h"

#include <filesystem>

void ChunkFixture::SetUp() {
    ErrorFixture::SetUp();
    chunktest::RegisterProgramHierarchy();
    // The 0 means no ID-to-URL table, so DefaultIDToURL fails in these tests.
    URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
    ChunkManagerConfig config = chunktest::ProgramManagerConfig();
    // The hook runs before the manager is created from the configuration, so a derived fixture's
    // changes take effect.
    Configure(config);
    manager = ChunkMgrCreate(&config);
}

void ChunkFixture::TearDown() {
    // Undoes SetUp in reverse order.
    ChunkMgrDelete(manager);
    URLTerm();
    ErrorFixture::TearDown();
}

std::string ChunkFixture::Put(const std::string& name, const chunktest::Bytes& bytes) {
    const std::filesystem::path path = dir.path() / name;
    std::filesystem::create_directories(path.parent_path());
    chunktest::WriteBytes(path, bytes);
    return path.string();
}

Chunk* ChunkFixture::NewFold(const char* name) {
    return ChunkMgrCreateRuntimeChunk(manager, ChunkMgrGetRoot(manager), name, "FOLD", 0, nullptr, 0);
}

Chunk* ChunkFixture::Load(const std::string& name, const chunktest::Bytes& bytes) {
    Chunk* fold = NewFold(name.c_str());
    // A failed load marks the test as failed but does not stop it; the fold is returned either
    // way.
    EXPECT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, Put(name, bytes).c_str(), fold)) << name;
    return fold;
}

std::vector<std::string> ChunkFixture::TakeErrors() {
    std::vector<std::string> texts;
    for (int i = 0; i < ErrorCount(); ++i) {
        const ErrorEntry& entry = ErrorStackAt(i);
        texts.push_back(entry.text ? entry.text : "");
    }
    ErrorClear();
    return texts;
}

std::string ChunkFixture::Name(Chunk* chunk) {
    char name[32] = {};
    ChunkGetName(chunk, name, sizeof name);
    return name;
}

std::string ChunkFixture::Type(Chunk* chunk) {
    char type[5] = {};
    ChunkGetType(chunk, type);
    return type;
}

std::string ChunkFixture::Payload(Chunk* chunk) {
    // A successful hold is paired with one release, which is reached even when the read fails.
    if (!ChunkMgrHoldChunk(manager, chunk))
        return "<unreadable>";
    std::string bytes(ChunkGetDataLength(chunk), '\0');
    const bool read = ChunkGetData(chunk, bytes.data(), static_cast<std::uint32_t>(bytes.size())) == 1;
    ChunkMgrReleaseChunk(manager, chunk);
    return read ? bytes : "<unreadable>";
}
