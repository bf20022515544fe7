// Chunk files: resolving a button picture's URL to a held chunk (every button face is
// drawn this way) and loading the index of a pin file of 1,000 chunks.
#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"
#include "platform/win.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace chunktest;

namespace {

// A product folder with a button file of 20 groups of 6 pictures and a pin file of
// 1,000 chunks, and a manager as the program makes it.
struct ChunkBenchSetup {
    // Members are destroyed after the destructor's body, so this folder object outlives the
    // manager and the URL layer that were set up on it.
    TempDir dir;
    ChunkManager* manager = nullptr;
    std::string pinFile;

    ChunkBenchSetup() {
        RegisterErrorTexts();
        ErrorInit(HandleFromIndex<HINSTANCE>(1));
        ErrorSetNoExit(1);
        RegisterProgramHierarchy();
        std::vector<TestChunk> groups;
        for (const char* group :
             {"zoomin",  "zoomout", "mpin",  "info",  "goback", "ear", "splay", "play", "countries", "pcrdfwd",
              "pcrdbck", "game1",   "game2", "game3", "g15",    "g16", "g17",   "g18",  "g19",       "g20"}) {
            std::vector<TestChunk> faces;
            // A face is named by its group plus a suffix: "game3" and "disabledmask" give
            // game3/game3disabledmask, the path both resolve benchmarks ask for. Renaming either
            // part breaks those lookups.
            for (const char* suffix : {"up8", "up24", "down8", "down24", "upmask", "disabledmask"})
                faces.push_back(Leaf("WBMP", std::string(group) + suffix, Bytes(2000, 1)));
            groups.push_back(Folder("DOCU", group, faces));
        }
        WriteBytes(dir.File("BUTTONS.CHK"), BuildChunkFile(groups));

        std::vector<TestChunk> pins = {Leaf("PDAT", "pin_data", Bytes(4 + 333 * 44, 0))};
        // One data leaf plus 333 folders of two leaves each makes 1 + 333 * 3 = 1,000 chunks, the
        // figure the load benchmark reports as its items per pass.
        for (int i = 0; i < 333; ++i)
            pins.push_back(
                Folder("MPIN", "pin" + std::to_string(i),
                       {Leaf("TEXT", "text", "A few words about the place."), Leaf("JPEG", "pic", Bytes(500, 2))}));
        pinFile = dir.File("BIG.PIN");
        WriteBytes(pinFile, BuildChunkFile(pins));

        URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
        ChunkManagerConfig config{};
        config.maxOpenFiles = 3;
        config.fileListSize = 10;
        config.memoryLimit = 100000;
        manager = ChunkMgrCreate(&config);
    }
    ~ChunkBenchSetup() {
        // Teardown runs in reverse of construction: the manager goes before the URL layer.
        ChunkMgrDelete(manager);
        URLTerm();
    }
};

ChunkBenchSetup& Setup() {
    // Built on the first call and shared by the three benchmarks. Each calls Setup() before its
    // loop, so writing the files is not timed.
    static ChunkBenchSetup setup;
    return setup;
}

void BM_ChunkResolveButtonFace(benchmark::State& state) {
    ChunkManager* manager = Setup().manager;
    for (auto _ : state) {
        // The path is resolved in two steps, first the button file and then the face relative to
        // it. The base is held while the face is looked up, and each hold is matched by a release,
        // so a pass leaves no hold behind.
        Chunk* base = ChunkMgrGetChunkAnyType(manager, nullptr, "qortp://terrox97/buttons");
        ChunkMgrHoldChunk(manager, base);
        Chunk* face = ChunkMgrGetChunkAnyType(manager, base, "game3/game3disabledmask");
        ChunkMgrHoldChunk(manager, face);
        benchmark::DoNotOptimize(face);
        ChunkMgrReleaseChunk(manager, face);
        ChunkMgrReleaseChunk(manager, base);
    }
}
BENCHMARK(BM_ChunkResolveButtonFace);

void BM_ChunkResolveFullURL(benchmark::State& state) {
    ChunkManager* manager = Setup().manager;
    for (auto _ : state) {
        // The same face as above, reached in one lookup from a null base, so the two timings can
        // be compared directly.
        Chunk* face = ChunkMgrGetChunkAnyType(manager, nullptr, "qortp://terrox97/buttons/game3/game3disabledmask");
        ChunkMgrHoldChunk(manager, face);
        benchmark::DoNotOptimize(face);
        ChunkMgrReleaseChunk(manager, face);
    }
}
BENCHMARK(BM_ChunkResolveFullURL);

void BM_ChunkLoadThousandChunkFile(benchmark::State& state) {
    ChunkBenchSetup& setup = Setup();
    for (auto _ : state) {
        // Each pass loads into a new folder chunk and deletes it afterwards, so passes don't pile
        // up under the root. Creating and deleting that folder are part of the measured time.
        Chunk* fold =
            ChunkMgrCreateRuntimeChunk(setup.manager, ChunkMgrGetRoot(setup.manager), "BIG.PIN", "FOLD", 0, nullptr, 0);
        benchmark::DoNotOptimize(ChunkMgrLoadChunkFile(setup.manager, setup.pinFile.c_str(), fold));
        ChunkMgrDeleteChunk(setup.manager, fold);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ChunkLoadThousandChunkFile);

} // namespace
