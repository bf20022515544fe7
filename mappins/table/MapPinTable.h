// The user's map pins in memory, as the place code sees them: places of kind 5 whose
// entries begin with the place-record layout. Pin ids count up from 1 to 32767 (they are
// stored as 16-bit values) and are never reused within a run; free slots are reused
// first-fit; the display order lists the live pins.
//
// A pin's text and picture are held here as the bytes a pin file stores for them, so that
// saving never depends on other files and never writes anywhere but the pin file.
#pragma once

#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Chunk;

// Characters kept of a pin's name: a pin record's 32-byte name field with its NUL.
constexpr std::size_t kMapPinNameLength = 31;
constexpr std::uint16_t kBuiltInPinFlag = 0x8000;
constexpr const char* kNullPinFileName = "nullpinfilename";
constexpr int kLargestMapPinId = 32767;
constexpr int kUserMapPin = 1;
constexpr int kBuiltInMapPin = 2;

// A text or picture as a pin file's chunk holds it: the chunk type ("TEXT", "JPEG" or
// "WBMP"), the chunk's name, header id and header flags, and its payload.
struct PinBlob {
    std::string type;
    std::string chunkName;
    std::uint32_t headerId = 0;
    std::uint32_t headerFlags = 0;
    std::vector<std::uint8_t> bytes;
    bool empty() const { return type.empty(); }
    bool operator==(const PinBlob&) const = default;
};

// What a pin may have besides its place and name: most pins have none of it, so it is held
// apart from the entry and made when first set.
struct MapPinMedia {
    Chunk* pictureChunk = nullptr;
    // The file the text or picture was last read from, "nullpinfilename" for none.
    std::string textFile = kNullPinFileName;
    std::string pictureFile = kNullPinFileName;
    PinBlob text;
    PinBlob picture;
};

// One cache line a pin: making or clearing a pin that has no text or picture writes its
// line and nothing else, so a list's entries stay in the processor's caches as it grows.
struct alignas(64) MapPinEntry {
    // Latitude, longitude, quantity 0, the pin id as category (0 in a free slot) and as
    // name index, and the icon field as extra.
    PlaceRecord place;
    char name[kMapPinNameLength + 1] = {};
    int textForm = 3; // the TextForm of the name and text as a pin file gave them
    std::unique_ptr<MapPinMedia> media; // null while the pin has no text, picture or file

    MapPinEntry() = default;
    MapPinEntry(const MapPinEntry& other);
    MapPinEntry& operator=(const MapPinEntry& other);
    MapPinEntry(MapPinEntry&&) noexcept = default;
    MapPinEntry& operator=(MapPinEntry&&) noexcept = default;

    // The pin's text and picture, empty when it has none.
    const PinBlob& text() const;
    const PinBlob& picture() const;
    // An empty blob takes the text or picture away.
    void setText(PinBlob blob);
    void setPicture(PinBlob blob);
    // The pin's media, made when first asked for.
    MapPinMedia& editMedia();
};
static_assert(sizeof(MapPinEntry) == 64);

// ---- The table.
// The pin's entry, or null when pinId was never issued or its pin is gone.
MapPinEntry* FindMapPin(int pinId);
// The first pin in display order exactly at (lat, long), or -1.
int FindMapPinAt(BinaryAngle lat, BinaryAngle lon);
// The first live pin (table order) with exactly this name, or -1.
int FindMapPinByName(const char* name);
// 1 when no live pin other than pinId has exactly this name.
int mappinNameIsUnique(int pinId, const char* name);
// The id's position in the display order, or -1.
int GetMapPinIndexInPinList(int pinId);
int GetMapPinCount();
// How many more pins can be made in this run (ids are never handed out twice).
int MapPinIdsLeft();
const char* GetMapPinName(int pinId);
// The live pins' ids in display order, ending in 0.
const std::uint16_t* GetMapPinOrder();
// A new pin at the end of the display order; its id, or 0 when the table is full or the
// ids are used up (reported). "nullpinfilename" stands for no text or picture file.
int AddMapPin(BinaryAngle lat, BinaryAngle lon, const char* name, std::uint16_t iconField, const char* textFile,
              const char* pictureFile, Chunk* pictureChunk);
// Changes a live pin's position, name and icon in place: it keeps its id and its place in
// the display order. False when there is no such pin.
bool UpdateMapPin(int pinId, BinaryAngle lat, BinaryAngle lon, const char* name, std::uint16_t iconField);
// Removes a pin from the table and the display order; false when there is no such pin.
bool RemoveMapPin(int pinId);
// Removes every pin; 1 when there were pins, else 0.
int RemoveAllMapPins();

// ---- Icon field: bits 0-14 the icon id, bit 15 set for a built-in pin.
std::uint16_t MakeMapPinIconField(int flags, int iconId);
int GetMapPinKind(std::uint16_t iconField);
std::uint16_t MapPinIconID(std::uint16_t iconField);
bool IsUserMapPinIcon(std::uint16_t iconField);
bool IsBuiltInMapPinIcon(std::uint16_t iconField);
int AllMapPinsAreUserPins();
void MakeAllMapPinsBuiltIn();
int GetMapPinTextCharSet(int pinId);
void SetMapPinTextCharSet(int pinId, int form);

// ---- Flags and names of the list.
void SetMapPinsAltered(int flag);
int GetMapPinsAltered();
void SetMapPinFileAltered(int flag);
void SetMapPinsConvertedFromOld(int flag);
int MapPinFileNeedsSaving();
// True when dropping the live list should first ask whether to save it.
bool MapPinListWantsSaving();
// Null forgets the name; a longer name is cut to 260 characters.
void ResetCurrentPinFileName(const char* name);
// The current pin file (a path, or a built-in list's name), or null.
const char* GetCurrentPinFileName();
void SetComboMenuText(const char* text);
// The path's base name with every character after the first in lower case; "Map Pins"
// for null.
void SetComboMenuTextFromPath(const char* path);
const char* GetComboMenuText();

// ---- A built-in list shown over the user's list.
// Moves the user's pins, names and flags aside; 0 when they are already aside.
int StashUserMapPins();
// Drops the shown list and brings the user's list back; 0 when nothing is aside.
int RestoreUserMapPins();
bool SpecialMapPinListShown();
// Frees everything, the stashed list included (program exit).
void FreeMapPinData();

// ---- Hooks of the floors above, filled in at start; each may stay unset. The main
// window hears of a pin about to go (a home location on it moves); the pin dialog answers
// for its window and its cross-hair.
struct MapPinDialogHooks {
    // The pin dialog's window, null while it is closed.
    std::function<HWND()> pinDialog;
    std::function<void(int regenerate)> redrawCrossHair;
};
void SetMapPinRemovedHook(std::function<void(int pinId)> pinRemoved);
void SetMapPinDialogHooks(MapPinDialogHooks hooks);
HWND GetMapPinDialog();
void RedrawPinCrossHair(int regenerate);
