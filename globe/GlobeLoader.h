// Globe records as the main window makes them: the description for the display mode
// read from its "TILE" resource, the record set up on it, and the locator globe's record.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <span>

// A new validated copy of "TILE" resource tileId. A missing or damaged resource is a
// fatal report; null comes back only when the report lets the program go on.
std::unique_ptr<GlobeDescription> ReadGlobeDescription(HINSTANCE instance, int tileId);
// The locked raw bytes of a "TILE" resource (empty after a report).
std::span<const std::uint8_t> getTileResourceData(HINSTANCE instance, int tileId);
// Loads the description of the display mode into the record and records its TILE id.
void LoadGlobeDescription(HINSTANCE instance, GlobeRecord* globe, int mode);

void InitGlobeRecord(HINSTANCE instance, GlobeRecord* record, RECT rect, int mode, BinaryAngle lat, BinaryAngle lon,
                     std::int32_t level);
// With *record null: a new record for the mode and its locator record (mode 1001,
// level 0). Otherwise the record is set up again in place. Returns 0.
int CreateGlobeRecord(HINSTANCE instance, GlobeRecord** record, RECT rect, int mode, BinaryAngle lat, BinaryAngle lon,
                      std::int32_t level);
// Releases a record with its slave and descriptions and sets the pointer to null.
void FreeGlobeRecord(GlobeRecord** record);

// Shows the grid's reports to the user (installed by the functions above).
void InstallGlobeReportHandler();
