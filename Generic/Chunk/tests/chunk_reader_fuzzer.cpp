// Feeds arbitrary bytes to the chunk file reader as a loaded file: every chunk is held,
// read and released, the first chunk's data is dropped and read again, the file is
// dumped as text, and it is deleted again. Nothing may crash or read past the end of
// the file.
#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

namespace {

ChunkManager* Setup(std::string* path) {
    static chunktest::TempDir dir;
    static ChunkManager* manager = [] {
        chunktest::StartErrorsWithoutExit();
        ChunkManagerConfig config = chunktest::ProgramManagerConfig();
        return ChunkMgrCreate(&config);
    }();
    *path = dir.File("fuzz.pin");
    return manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path;
    ChunkManager* manager = Setup(&path);
    chunktest::WriteBytes(path, chunktest::Bytes(data, data + size));

    Chunk* fold = ChunkMgrCreateRuntimeChunk(manager, ChunkMgrGetRoot(manager), "fuzz", "FOLD", 0, nullptr, 0);
    if (ChunkMgrLoadChunkFile(manager, path.c_str(), fold) != ChunkLoadFailed()) {
        for (Chunk* c = ChunkGetChildByIndex(fold, 0); c; c = ChunkGetNextInTree(c)) {
            if (!ChunkMgrHoldChunk(manager, c))
                continue;
            const std::uint32_t length = ChunkGetDataLength(c);
            std::vector<std::uint8_t> buffer(length);
            ChunkReadData(c, buffer.data(), length);
            ChunkMgrReleaseChunk(manager, c);
        }
        if (Chunk* first = ChunkGetChildByIndex(fold, 0);
            first && manager->DropDataBelow(first) && ChunkMgrHoldChunk(manager, first))
            ChunkMgrReleaseChunk(manager, first);
    }
    ChunkMgrDeleteChunk(manager, fold);
    {
        ChunkFile file(nullptr);
        if (file.SetPath(path.c_str()) && file.Open())
            MemFree(file.DumpToText());
    }
    ErrorClear();
    platform::ClearMessageBoxLog();
    return 0;
}
