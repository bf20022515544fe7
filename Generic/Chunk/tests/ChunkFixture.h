// A chunk manager as the program makes it (3 open files, 10 loaded closed files, a budget
// of 100000 bytes) over a temporary product folder, with the URL module started for
// "terrox97" and the program's file hierarchy registered.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <string>
#include <vector>

class ChunkFixture : public ErrorFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Changes the manager's configuration before it is made.
    virtual void Configure(ChunkManagerConfig&) {}

    // Writes a chunk file into the product folder (name relative to it, "MAPPINS/X.PIN").
    std::string Put(const std::string& name, const chunktest::Bytes& bytes);
    // A run-time "FOLD" below the root, to load files below.
    Chunk* NewFold(const char* name);
    // Writes a file of that name and loads it below a new fold of the same name; the fold.
    Chunk* Load(const std::string& name, const chunktest::Bytes& bytes);
    // The texts of the queued errors, and the queue emptied.
    std::vector<std::string> TakeErrors();
    std::string Name(Chunk* chunk);
    std::string Type(Chunk* chunk);
    // The chunk's payload, read while it is held; "<unreadable>" when that fails.
    std::string Payload(Chunk* chunk);

    chunktest::TempDir dir;
    ChunkManager* manager = nullptr;
};
