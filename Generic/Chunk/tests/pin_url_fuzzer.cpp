// libFuzzer target: any bytes as the cities' pin file, reached the way the program reaches
// it, by resource URL: the walk loads the file below the folders the URL names, and every
// chunk found is held, read and released. The product's tree goes again after each input.
#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/Error.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

namespace {

ChunkManager* Setup(std::string* path) {
    static chunktest::TempDir dir;
    static ChunkManager* manager = [] {
        chunktest::StartErrorsWithoutExit();
        chunktest::RegisterProgramHierarchy();
        URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
        ChunkManagerConfig config = chunktest::ProgramManagerConfig();
        return ChunkMgrCreate(&config);
    }();
    std::filesystem::create_directories(dir.path() / "MAPPINS");
    *path = dir.File("MAPPINS/CITIES.PIN");
    return manager;
}

void ReadAll(ChunkManager* manager, Chunk* top) {
    for (Chunk* c = top; c; c = ChunkGetNextInTree(c)) {
        if (!ChunkMgrHoldChunk(manager, c))
            continue;
        const std::uint32_t length = ChunkGetDataLength(c);
        std::vector<std::uint8_t> buffer(std::min<std::uint32_t>(length, 1 << 20));
        ChunkReadData(c, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
        ChunkMgrReleaseChunk(manager, c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path;
    ChunkManager* manager = Setup(&path);
    chunktest::WriteBytes(path, chunktest::Bytes(data, data + size));
    for (const char* url : {"qorchunk://terrox97/mappins/cities/pin_data", "qortp://terrox97/mappins/cities/../cities",
                            "qorchunk://terrox97/mappins/cities"}) {
        if (Chunk* found = ChunkMgrGetChunk(manager, nullptr, url))
            ReadAll(manager, found);
        ErrorClear();
    }
    if (Chunk* product = ChunkGetChildByName(ChunkMgrGetRoot(manager), "terrox97"))
        ChunkMgrDeleteChunk(manager, product);
    ErrorClear();
    platform::ClearMessageBoxLog();
    return 0;
}
