// The user's map pins in memory, as the place code sees them: places of kind 5 whose
// entries begin with the place-record layout. Pin ids count up from 1 and are never
// reused; the display order lists the live pins.
#pragma once

#include "globe/places/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

class Chunk;

constexpr std::size_t kMapPinNameLength = 32;
constexpr std::uint16_t kBuiltInPinFlag = 0x8000;
constexpr const char* kNullPinFileName = "nullpinfilename";

struct MapPinEntry {
    // Latitude, longitude, quantity 0, the pin id as category and as name index, and
    // the icon field as extra.
    PlaceRecord place;
    char name[kMapPinNameLength + 1] = {};
    std::string textFile;
    std::string pictureFile;
    Chunk* pictureChunk = nullptr;
    bool live = false;
};

// The pin's entry, or null when pinId was never issued or its pin is gone.
MapPinEntry* FindMapPin(int pinId);
// The first pin in display order exactly at (lat, long), or -1.
int FindMapPinAt(BinaryAngle lat, BinaryAngle lon);
int GetMapPinCount();
const char* GetMapPinName(int pinId);
// The live pins' ids in display order, ending in 0.
const std::uint16_t* GetMapPinOrder();
std::uint16_t MapPinIconID(std::uint16_t iconField);
// A new pin at the end of the display order; its id, or 0 on failure. "nullpinfilename"
// stands for no text or picture file.
int AddMapPin(BinaryAngle lat, BinaryAngle lon, const char* name, std::uint16_t iconField, const char* textFile,
              const char* pictureFile, Chunk* pictureChunk);
// Removes a pin from the table and the display order; false when there is no such pin.
bool RemoveMapPin(int pinId);
// Removes every pin (a new, empty pin list).
void ClearMapPins();

const char* GetCurrentPinFileName();
HWND GetMapPinDialog();
void RedrawPinCrossHair(int regenerate);
