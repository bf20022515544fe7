// For the pin fuzz targets: the chunk manager and the file hierarchy as the program sets
// them up, over a fresh folder of the process, with every report returning.
#pragma once

#include "mappins/ui/MapPinFiles.h"

#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "platform/win.h"

struct PinFuzzSetup {
    chunktest::TempDir dir;
    ChunkManager* manager = nullptr;
    PinFuzzSetup() {
        chunktest::StartErrorsWithoutExit();
        chunktest::RegisterProgramHierarchy();
        URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
        ChunkManagerConfig config = chunktest::ProgramManagerConfig();
        manager = ChunkMgrCreate(&config);
        SetMapPinChunkManager(manager);
    }
};
