/*
 * Builds globe records from "TILE" resources: the display mode selects the tile id, the resource
 * bytes are turned into a checked description, and the record is set up on that. Load failures are
 * reported through GlobeError, while the geometry code reports through a handler that
 * InitGlobeRecord installs before it touches a record. A newly created main record owns its
 * locator record as its slave, so one delete releases both.
 */
#include "globe/GlobeLoader.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "globe/GlobeErrors.h"
#include "globe/ModuleResources.h"
#include "globe/geometry/GeometryReport.h"
#include "platform/user.h"

#include <string>

namespace {

void ShowGeometryProblem(GeometryProblem problem) {
    switch (problem) {
    case GeometryProblem::MissingRectangle:
        MessageBox(nullptr, "Tried to access a non-existent rectangle", "SetGlobeRect", MB_OK);
        break;
    case GeometryProblem::SillyValues:
        GlobeError(true, "silly values");
        break;
    case GeometryProblem::LineGrowFailed:
        ErrorFatal(errMemoryAllocation, "%s", "realloc failed in AddPointToLine in measure");
        break;
    }
}

} // namespace

void InstallGlobeReportHandler() { SetGeometryReportHandler(ShowGeometryProblem); }

std::span<const std::uint8_t> getTileResourceData(HINSTANCE instance, int tileId) {
    std::span<const std::uint8_t> bytes;
    ResourceStep failed = LockModuleResource(instance, "TILE", tileId, bytes);
    if (failed != ResourceStep::None) {
        // The report is fatal, but the code still returns an empty span in case control comes
        // back.
        GlobeError(false, "%s TILE failed", ResourceStepName(failed));
        return {};
    }
    return bytes;
}

std::unique_ptr<GlobeDescription> ReadGlobeDescription(HINSTANCE instance, int tileId) {
    std::span<const std::uint8_t> bytes;
    ResourceStep failed = LockModuleResource(instance, "TILE", tileId, bytes);
    if (failed != ResourceStep::None) {
        GlobeError(false, "%s TILE failed", ResourceStepName(failed));
        return nullptr;
    }
    std::string problem;
    auto description = SwapGlobeDescription(bytes, &problem);
    if (!description) {
        // The description is null at this point, so callers get null if the report returns.
        GlobeError(false, "ReadGlobeDescription - TILE %d is damaged: %s", tileId, problem.c_str());
    }
    return description;
}

// Swaps only the description and tile id and leaves the rest of the record as it was. The
// zeroStepReported entries are cleared so that none carry over from the old description.
void LoadGlobeDescription(HINSTANCE instance, GlobeRecord* globe, int mode) {
    const int tileId = GlobeTileIdForMode(mode);
    globe->tileId = static_cast<std::int16_t>(tileId);
    globe->description = ReadGlobeDescription(instance, tileId);
    globe->zeroStepReported.clear();
}

void InitGlobeRecord(HINSTANCE instance, GlobeRecord* record, RECT rect, int mode, BinaryAngle lat, BinaryAngle lon,
                     std::int32_t level) {
    InstallGlobeReportHandler();
    const int tileId = GlobeTileIdForMode(mode);
    InitGlobeRecordFromDescription(*record, ReadGlobeDescription(instance, tileId), rect, mode, lat, lon, level);
    record->tileId = static_cast<std::int16_t>(tileId);
}

int CreateGlobeRecord(HINSTANCE instance, GlobeRecord** record, RECT rect, int mode, BinaryAngle lat, BinaryAngle lon,
                      std::int32_t level) {
    // Setting up an existing record again makes no new slave.
    if (*record) {
        InitGlobeRecord(instance, *record, rect, mode, lat, lon, level);
        return 0;
    }
    // The unique_ptr holds the record until its slave is set up too, so the caller's pointer only
    // ever receives the finished pair.
    auto created = std::make_unique<GlobeRecord>();
    InitGlobeRecord(instance, created.get(), rect, mode, lat, lon, level);
    created->slave = std::make_unique<GlobeRecord>();
    InitGlobeRecord(instance, created->slave.get(), rect, kLocatorGlobeMode, lat, lon, 0);
    *record = created.release();
    return 0;
}

void FreeGlobeRecord(GlobeRecord** record) {
    delete *record;
    *record = nullptr;
}
