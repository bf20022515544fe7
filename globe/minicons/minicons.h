// The 16 x 16 mini icons beside place names: cells of one strip picture, "minicons.bmp"
// (25 cells a row), held as a screen bitmap for the whole run, with a table resource
// (RCDATA 27302) giving each cell's icon id. Icon ids: 300-302 city sizes, 303 mountain,
// 304 ocean depth, 305 river, 306 volcano, 313 sea or lake, 1000 + id for a country.
// Map-pin icon numbers map to icon ids through RCDATA 27303 (819-868 are the country
// icons 1001-1050).
#pragma once

#include "globe/records/PlaceRecord.h"
#include "platform/win.h"

#include <cstdint>

constexpr int kMiniIconIdsResource = 27302;
constexpr int kMapPinIconIdsResource = 27303;

// Reads the strip and the icon-id table (fatal reports when either is missing).
void LoadMiniIcons();
void FreeMiniIcons();
// A new 16 x 16 screen bitmap of the icon (the caller deletes it); null when the strip
// is not loaded or no cell has the id.
HBITMAP GetMiniIcon(int iconId);
HBITMAP GetCountryMiniIcon(int countryId);
// The icon id of a city by its icon type (300, 301, 302); 302 after a report otherwise.
std::int16_t GetCityIcon(HINSTANCE instance, int placeId);
HBITMAP GetPlaceIcon(PlaceType placeType, int placeId);

void LoadMapPinIcons();
void FreeMapPinIcons();
std::int16_t MapPinIconToIconID(int number);
std::int16_t IconIDToMapPinIcon(int iconId);
