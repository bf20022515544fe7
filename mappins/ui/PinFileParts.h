// The pieces the pin-file readers share: a pin read and checked, waiting to go into the
// table, and the wait cursor held while a file is read or written.
#pragma once

#include "globe/WaitCursor.h"
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct LoadedPin {
    BinaryAngle latitude = 0;
    BinaryAngle longitude = 0;
    bool userPin = true;
    int iconId = 308;
    int textForm = 3;
    std::string name;
    // The text and picture, made for a pin that has one; the table takes them over as
    // they are.
    std::unique_ptr<MapPinMedia> media;
    MapPinMedia& editMedia() {
        if (!media)
            media = std::make_unique<MapPinMedia>();
        return *media;
    }
};

// True when a list of `count` pins can be taken in, with the ids left in this run; else
// false, and the user is told why (`source` names the list).
bool MapPinIdsSuffice(std::uint32_t count, const char* source);
// Replaces the live list by these pins, in this order; their texts and pictures are moved
// into the table.
void ReplaceMapPins(std::vector<LoadedPin>& pins);
// After the update question: reads an older text pin file; 1, or 0 with a report and the
// list unchanged.
int ConvertOldMapPinFile(const char* path);

struct WaitCursor {
    WaitCursor() { BeginWait(); }
    ~WaitCursor() { EndWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
