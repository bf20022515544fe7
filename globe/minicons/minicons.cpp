/*
 * Turns icon ids, places and map-pin numbers into small bitmaps cut from one strip picture.
 * Loading converts the picture file to a screen bitmap and locks a resource table whose position i
 * names the icon in cell i; a request searches that table and copies the cell found. The place
 * functions first choose an icon id and then take the same path. Map-pin numbers use a second
 * table with its own load and free calls, so the two can be loaded independently. The strip and
 * both tables are shared by the whole program.
 */
#include "globe/minicons/minicons.h"

#include "Generic/Utils/ERROR/Error.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "imaging/ImagingHost.h"
#include "mappins/table/MapPinTable.h"
#include "stats/StatServices.h"

#include <span>
#include <string>

namespace {

constexpr const char* kSource = "minicons";
constexpr int kCell = 16;
constexpr int kCellsPerRow = 25;
// 450 cells at 25 a row make 18 rows, a strip of 400 x 288 pixels.
constexpr std::size_t kMiniIconCount = 450;
constexpr std::size_t kMapPinIconCount = 61;
constexpr std::int16_t kUnknownPinIcon = 308;
// The two fallbacks agree with each other when entry 8 of the pin table is icon 308, as it is in
// the table the tests register.
constexpr std::int16_t kUnknownPinNumber = 8;

// A table of little-endian 16-bit ids found in a resource, kept locked for the run.
struct IdTable {
    HGLOBAL resource = nullptr;
    std::span<const BYTE> bytes;

    bool loaded() const { return resource != nullptr; }
    std::size_t size() const { return bytes.size() / 2; }
    // The low byte comes first: E9 03 gives 0x03E9 = 1001. There is no range check, so i must be
    // below size().
    std::int16_t at(std::size_t i) const { return static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); }

    // false after the report of a missing resource.
    bool load(int id, std::size_t count, const char* missing) {
        HRSRC info = FindResource(nullptr, MAKEINTRESOURCE(id), RT_RCDATA);
        if (!info) {
            Error(3005, 0, missing);
            return false;
        }
        HGLOBAL loadedData = LoadResource(nullptr, info);
        const auto* data = loadedData ? static_cast<const BYTE*>(LockResource(loadedData)) : nullptr;
        if (!data) {
            if (loadedData)
                FreeResource(loadedData);
            Error(3001, 0);
            return false;
        }
        // A short table from a damaged data file gives fewer ids, never a read past it.
        const std::size_t available = SizeofResource(nullptr, info) / 2;
        // The span covers whole ids only; an odd last byte is dropped, and entries beyond count
        // are ignored.
        bytes = std::span<const BYTE>(data, 2 * (available < count ? available : count));
        // Set only on success, so after a failure loaded() stays false and a later load tries
        // again.
        resource = loadedData;
        return true;
    }

    void free() {
        if (resource)
            FreeResource(resource);
        // Clearing both members makes a second free harmless and lets the table be loaded again.
        resource = nullptr;
        bytes = {};
    }
};

HBITMAP gStrip = nullptr;
IdTable gIconIds;
IdTable gPinIcons;

HBITMAP StripFromDib(const BITMAPINFOHEADER* lpbi) {
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (!dc)
        return nullptr;
    HBITMAP strip = CreateCompatibleBitmap(dc, lpbi->biWidth, lpbi->biHeight);
    if (strip) {
        // The palette is selected only for the conversion, and the previous one goes back before
        // the DC is released.
        HPALETTE old = SelectPalette(dc, AppPaletteHandle(), FALSE);
        SetDIBits(dc, strip, 0, static_cast<UINT>(lpbi->biHeight), DibBits(lpbi),
                  reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS);
        SelectPalette(dc, old, FALSE);
    }
    ReleaseDC(desktop, dc);
    return strip;
}

} // namespace

void LoadMiniIcons() {
    if (!theMainWindow)
        Error(3005, 1, "LoadMiniIcons() called before 'terrox' is initialized");
    if (!AppPaletteHandle())
        Error(3005, 1, "LoadMiniIcons() called before 'terrox->palette()' is initialized");
    std::string path = imaging::DataFileName("minicons.bmp");
    // Whatever extension the returned name has, its last three characters become "bmp".
    if (path.size() >= 3)
        path.replace(path.size() - 3, 3, "bmp");
    HDIB dib = DibFromFile(path.c_str());
    if (!dib) {
        Error(3006, 0, path.c_str());
        return;
    }
    {
        // The inner scope ends the lock before GlobalFree releases the DIB.
        DibLock lock(dib);
        HBITMAP strip = lock ? StripFromDib(lock.get()) : nullptr;
        if (strip) {
            // The old strip is deleted only once its replacement exists, so a failed conversion on
            // a reload leaves the earlier icons usable.
            if (gStrip)
                DeleteObject(gStrip);
            gStrip = strip;
        }
    }
    GlobalFree(dib);
    if (!gStrip) {
        Error(3001, 0);
        return;
    }
    // The id table is read once; loading again replaces only the picture.
    if (!gIconIds.loaded())
        gIconIds.load(kMiniIconIdsResource, kMiniIconCount, "Cannot find icon ids resource");
}

void FreeMiniIcons() {
    if (gStrip)
        DeleteObject(gStrip);
    gStrip = nullptr;
    gIconIds.free();
}

HBITMAP GetMiniIcon(int iconId) {
    if (!gStrip || !gIconIds.loaded())
        return nullptr;
    // The search is linear and the first cell with the id wins.
    for (std::size_t cell = 0; cell < gIconIds.size(); ++cell) {
        if (gIconIds.at(cell) != iconId)
            continue;
        // Cell 59 is column 59 % 25 = 9 and row 59 / 25 = 2, so its corner is at (144, 32).
        const int x = kCell * static_cast<int>(cell % kCellsPerRow);
        const int y = kCell * static_cast<int>(cell / kCellsPerRow);
        return CopyBitmapRect(gStrip, x, y, kCell, kCell);
    }
    return nullptr;
}

HBITMAP GetCountryMiniIcon(int countryId) {
    // Ids that share a canonical country share an icon: the tests expect 329 to show the icon of
    // country 80, which is 1080.
    return GetMiniIcon(1000 + CanonicalCountryID(static_cast<std::uint16_t>(countryId)));
}

std::int16_t GetCityIcon(HINSTANCE instance, int placeId) {
    const PlaceRecord* record = getPlaceRecordFromPlaceID(instance, placeId, kPlaceCities);
    if (!record) {
        Error(3005, 1, "GetCityIcon - getPlaceRecordFromPlaceID returned NULL.");
        return 302;
    }
    // For a city record, extra holds the size class. A value other than 0 to 2 is reported and
    // drawn as class 2.
    switch (record->extra) {
    case 0:
        return 300;
    case 1:
        return 301;
    case 2:
        return 302;
    default:
        Error(3005, 1, "iconType - case CITIES - passed an invalid mapPinField.");
        return 302;
    }
}

HBITMAP GetPlaceIcon(PlaceType placeType, int placeId) {
    switch (placeType) {
    case kPlaceCities:
        return GetMiniIcon(GetCityIcon(nullptr, placeId));
    case kPlaceContinents:
    case kPlaceCountries:
    case kPlaceGroups:
        return GetCountryMiniIcon(placeId);
    case kPlaceMapPins: {
        // A pin that no longer exists gives null without a report.
        const MapPinEntry* pin = FindMapPin(placeId);
        return pin ? GetMiniIcon(MapPinIconID(pin->place.extra)) : nullptr;
    }
    // clang-format off
    case kPlaceMountains: return GetMiniIcon(303);
    case kPlaceOceanDepths: return GetMiniIcon(304);
    case kPlaceRivers: return GetMiniIcon(305);
    case kPlaceSeasAndLakes: return GetMiniIcon(313);
    case kPlaceVolcanoes: return GetMiniIcon(306);
    // For the remaining kinds the place id is itself taken as the icon id: kind 40 with id 152
    // gives icon 152.
    default: return GetMiniIcon(placeId);
        // clang-format on
    }
}

void LoadMapPinIcons() {
    if (!gPinIcons.loaded())
        gPinIcons.load(kMapPinIconIdsResource, kMapPinIconCount, "Cannot find map pin icon ids resource.");
}

void FreeMapPinIcons() { gPinIcons.free(); }

std::int16_t MapPinIconToIconID(int number) {
    // Country icons are a fixed shift apart, 819 + 182 = 1001 up to 868 + 182 = 1050, so they work
    // even before the table is loaded.
    if (number >= 819 && number <= 868)
        return static_cast<std::int16_t>(number + 182);
    if (!gPinIcons.loaded()) {
        ErrorReport(kSource, __LINE__, "Map pin icon resource not loaded.");
        return kUnknownPinIcon;
    }
    // The number is an index into the table, so with 61 entries 60 is the last valid one.
    if (number >= 0 && static_cast<std::size_t>(number) < gPinIcons.size())
        return gPinIcons.at(static_cast<std::size_t>(number));
    ErrorShow(3005, ErrorSeverityError, "%d.", "Unknown map pin icon ID ", number);
    return kUnknownPinIcon;
}

std::int16_t IconIDToMapPinIcon(int iconId) {
    // The reverse of the shift in MapPinIconToIconID; both ranges and the 182 must change
    // together.
    if (iconId >= 1001 && iconId <= 1050)
        return static_cast<std::int16_t>(iconId - 182);
    if (!gPinIcons.loaded()) {
        ErrorReport(kSource, __LINE__, "Map pin icon resource not loaded.");
        return kUnknownPinNumber;
    }
    // If an icon id stands in the table twice, the lowest pin number is returned.
    for (std::size_t n = 0; n < gPinIcons.size(); ++n)
        if (gPinIcons.at(n) == iconId)
            return static_cast<std::int16_t>(n);
    ErrorReport(kSource, __LINE__, "Unknown icon id %d passed to IconIDToMapPinIcon.", iconId);
    return kUnknownPinNumber;
}
