#include "mappins/table/MapPinTable.h"

#include "Generic/Utils/ERROR/Error.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSource = "Mappins";
constexpr std::size_t kMaxPinFileName = 260;

// The free slots of the table, one bit a slot, and the lowest word that may have one set:
// taking the lowest free slot and giving one back cost the same however long the list is
// (a list refilled after it was emptied takes its slots in order, one word after another).
class FreeSlots {
public:
    void give(std::size_t slot) {
        const std::size_t word = slot / 64;
        if (words_.size() <= word)
            words_.resize(word + 1, 0);
        words_[word] |= std::uint64_t{1} << (slot % 64);
        lowest_ = std::min(lowest_, word);
    }
    // The lowest free slot, taken; false when none is free.
    bool take(std::size_t& slot) {
        for (; lowest_ < words_.size(); ++lowest_)
            if (std::uint64_t& bits = words_[lowest_]) {
                const int bit = std::countr_zero(bits);
                bits &= bits - 1;
                slot = lowest_ * 64 + static_cast<std::size_t>(bit);
                return true;
            }
        return false;
    }

private:
    std::vector<std::uint64_t> words_;
    std::size_t lowest_ = 0;
};

// The table's entries in blocks of 256, side by side in memory, so that a list is made and
// read front to back; an entry keeps its address while the table grows.
class PinEntries {
public:
    std::size_t size() const { return size_; }
    MapPinEntry& operator[](std::size_t slot) const { return blocks_[slot / kBlock][slot % kBlock]; }
    // A new cleared entry at the end; its slot.
    std::size_t add() {
        if (size_ == blocks_.size() * kBlock)
            blocks_.push_back(std::make_unique<MapPinEntry[]>(kBlock));
        return size_++;
    }

private:
    static constexpr std::size_t kBlock = 256;
    std::vector<std::unique_ptr<MapPinEntry[]>> blocks_;
    std::size_t size_ = 0;
};

struct PinList {
    PinEntries entries;
    // The slot of each live id plus one (0 for none), so that finding a pin by its id
    // takes the same time however long the list is; and the free slots, lowest first.
    std::vector<std::uint32_t> slotOfId;
    FreeSlots freeSlots;
    std::vector<std::uint16_t> order{0}; // display order, ending in 0
    std::string currentFile;
    bool hasCurrentFile = false;
    std::string comboText;
    bool hasComboText = false;
    bool pinsAltered = false;
    bool fileAltered = false;
    bool convertedFromOld = false;
};

struct PinState {
    PinList live;
    PinList stash;
    bool specialListShown = false;
    int lastId = 0; // never reset within a run: ids are not handed out twice
    std::function<void(int)> pinRemoved;
    MapPinDialogHooks dialog;
};

PinState& State() {
    static PinState state;
    return state;
}

PinList& Pins() { return State().live; }

void CopyName(char (&to)[kMapPinNameLength + 1], const char* name) {
    std::memset(to, 0, sizeof to);
    if (name)
        std::strncpy(to, name, kMapPinNameLength);
}

// Clears a live pin's entry and gives its slot back.
void FreeSlot(PinList& pins, int pinId) {
    std::uint32_t& slot = pins.slotOfId[static_cast<std::size_t>(pinId)];
    pins.entries[slot - 1] = MapPinEntry{};
    pins.freeSlots.give(slot - 1);
    slot = 0;
}

} // namespace

MapPinEntry::MapPinEntry(const MapPinEntry& other)
    : place(other.place), textForm(other.textForm),
      media(other.media ? std::make_unique<MapPinMedia>(*other.media) : nullptr) {
    std::memcpy(name, other.name, sizeof name);
}

MapPinEntry& MapPinEntry::operator=(const MapPinEntry& other) {
    if (this != &other)
        *this = MapPinEntry(other);
    return *this;
}

const PinBlob& MapPinEntry::text() const {
    static const PinBlob none;
    return media ? media->text : none;
}

const PinBlob& MapPinEntry::picture() const {
    static const PinBlob none;
    return media ? media->picture : none;
}

void MapPinEntry::setText(PinBlob blob) {
    if (media || !blob.empty())
        editMedia().text = std::move(blob);
}

void MapPinEntry::setPicture(PinBlob blob) {
    if (media || !blob.empty())
        editMedia().picture = std::move(blob);
}

MapPinMedia& MapPinEntry::editMedia() {
    if (!media)
        media = std::make_unique<MapPinMedia>();
    return *media;
}

MapPinEntry* FindMapPin(int pinId) {
    const PinList& pins = Pins();
    if (pinId < 1 || pinId > State().lastId || static_cast<std::size_t>(pinId) >= pins.slotOfId.size())
        return nullptr;
    const std::uint32_t slot = pins.slotOfId[static_cast<std::size_t>(pinId)];
    return slot ? &pins.entries[slot - 1] : nullptr;
}

int FindMapPinAt(BinaryAngle lat, BinaryAngle lon) {
    for (const std::uint16_t* id = GetMapPinOrder(); *id != 0; ++id) {
        const MapPinEntry* entry = FindMapPin(*id);
        if (entry && entry->place.latitude == lat && entry->place.longitude == lon)
            return *id;
    }
    return -1;
}

int FindMapPinByName(const char* name) {
    if (!name)
        return -1;
    PinEntries& entries = Pins().entries;
    for (std::size_t slot = 0; slot < entries.size(); ++slot)
        if (entries[slot].place.category != 0 && std::strcmp(entries[slot].name, name) == 0)
            return entries[slot].place.category;
    return -1;
}

int mappinNameIsUnique(int pinId, const char* name) {
    if (!name)
        return 1;
    for (const std::uint16_t* id = GetMapPinOrder(); *id != 0; ++id)
        if (*id != pinId && std::strcmp(GetMapPinName(*id), name) == 0)
            return 0;
    return 1;
}

int GetMapPinIndexInPinList(int pinId) {
    const auto& order = Pins().order;
    if (order.size() <= 1)
        return -1;
    const auto at = std::find(order.begin(), order.end() - 1, static_cast<std::uint16_t>(pinId));
    if (pinId <= 0 || at == order.end() - 1) {
        ErrorReport(kSource, __LINE__, "GetMapPinIndexInPinList - couldn't find mappin of placeID : %d", pinId);
        return -1;
    }
    return static_cast<int>(at - order.begin());
}

int GetMapPinCount() { return static_cast<int>(Pins().order.size() - 1); }

int MapPinIdsLeft() { return kLargestMapPinId - State().lastId; }

const char* GetMapPinName(int pinId) {
    const MapPinEntry* entry = FindMapPin(pinId);
    return entry ? entry->name : nullptr;
}

const std::uint16_t* GetMapPinOrder() { return Pins().order.data(); }

int AddMapPin(BinaryAngle lat, BinaryAngle lon, const char* name, std::uint16_t iconField, const char* textFile,
              const char* pictureFile, Chunk* pictureChunk) {
    auto& state = State();
    auto& pins = state.live;
    if (state.lastId >= kLargestMapPinId) {
        ErrorShow(3005, ErrorSeverityError,
                  "All %d pin numbers of a session have been used. Save your pins and start Terrox again to make "
                  "more.",
                  "No more map pins can be made in this session.", kLargestMapPinId);
        return 0;
    }
    std::size_t slot = 0;
    if (!pins.freeSlots.take(slot))
        slot = pins.entries.add();
    // A free slot's entry was cleared when its pin went.
    MapPinEntry& entry = pins.entries[slot];
    const auto id = static_cast<std::uint16_t>(++state.lastId);
    // Made whole with the list's first pin (128 KB), so that no later pin waits while it grows.
    if (pins.slotOfId.empty())
        pins.slotOfId.assign(kLargestMapPinId + 1, 0);
    pins.slotOfId[id] = static_cast<std::uint32_t>(slot + 1);
    entry.place = {lat, lon, 0, id, id, iconField};
    CopyName(entry.name, name);
    if (textFile && *textFile && std::strcmp(textFile, kNullPinFileName) != 0)
        entry.editMedia().textFile = textFile;
    if (pictureFile && *pictureFile && std::strcmp(pictureFile, kNullPinFileName) != 0)
        entry.editMedia().pictureFile = pictureFile;
    if (pictureChunk)
        entry.editMedia().pictureChunk = pictureChunk;
    pins.order.insert(pins.order.end() - 1, id);
    return id;
}

bool UpdateMapPin(int pinId, BinaryAngle lat, BinaryAngle lon, const char* name, std::uint16_t iconField) {
    MapPinEntry* entry = FindMapPin(pinId);
    if (!entry)
        return false;
    entry->place.latitude = lat;
    entry->place.longitude = lon;
    entry->place.extra = iconField;
    CopyName(entry->name, name);
    return true;
}

bool RemoveMapPin(int pinId) {
    MapPinEntry* entry = FindMapPin(pinId);
    if (!entry)
        return false;
    if (State().pinRemoved)
        State().pinRemoved(pinId);
    // The last pin of the display order takes the removed pin's place.
    auto& order = Pins().order;
    // Searched from the end, where RemoveAllMapPins takes its pins.
    const auto at = std::find(order.rbegin() + 1, order.rend(), static_cast<std::uint16_t>(pinId));
    if (at != order.rend()) {
        const auto gap = std::next(at).base();
        *gap = *(order.end() - 2);
        order.pop_back();
        order.back() = 0;
    }
    FreeSlot(Pins(), pinId);
    return true;
}

int RemoveAllMapPins() {
    if (GetMapPinCount() == 0)
        return 0;
    // The first pin, then the others from the last back to the second: the order in which
    // the list's own rule (the last pin takes a removed pin's place) removes the first pin
    // until none is left, and each removal from the end costs the same however long the
    // list is.
    RemoveMapPin(GetMapPinOrder()[0]);
    while (GetMapPinCount() > 0)
        RemoveMapPin(GetMapPinOrder()[GetMapPinCount() - 1]);
    return 1;
}

std::uint16_t MakeMapPinIconField(int flags, int iconId) {
    const auto icon = static_cast<std::uint16_t>(iconId & ~kBuiltInPinFlag);
    return (flags & 1) ? icon : static_cast<std::uint16_t>(icon | kBuiltInPinFlag);
}

int GetMapPinKind(std::uint16_t iconField) { return IsBuiltInMapPinIcon(iconField) ? kBuiltInMapPin : kUserMapPin; }

std::uint16_t MapPinIconID(std::uint16_t iconField) { return static_cast<std::uint16_t>(iconField & ~kBuiltInPinFlag); }

bool IsUserMapPinIcon(std::uint16_t iconField) { return (iconField & kBuiltInPinFlag) == 0; }

bool IsBuiltInMapPinIcon(std::uint16_t iconField) { return !IsUserMapPinIcon(iconField); }

int AllMapPinsAreUserPins() {
    for (const std::uint16_t* id = GetMapPinOrder(); *id; ++id)
        if (IsBuiltInMapPinIcon(FindMapPin(*id)->place.extra))
            return 0;
    return 1;
}

void MakeAllMapPinsBuiltIn() {
    for (const std::uint16_t* id = GetMapPinOrder(); *id; ++id)
        FindMapPin(*id)->place.extra |= kBuiltInPinFlag;
}

int GetMapPinTextCharSet(int pinId) {
    const MapPinEntry* entry = FindMapPin(pinId);
    return entry ? entry->textForm : 0;
}

void SetMapPinTextCharSet(int pinId, int form) {
    if (MapPinEntry* entry = FindMapPin(pinId))
        entry->textForm = form;
}

void SetMapPinsAltered(int flag) { Pins().pinsAltered = flag != 0; }
int GetMapPinsAltered() { return Pins().pinsAltered ? 1 : 0; }
void SetMapPinFileAltered(int flag) { Pins().fileAltered = flag != 0; }
void SetMapPinsConvertedFromOld(int flag) { Pins().convertedFromOld = flag != 0; }
int MapPinFileNeedsSaving() { return Pins().fileAltered || Pins().convertedFromOld ? 1 : 0; }

bool MapPinListWantsSaving() { return (GetMapPinCount() > 0 && GetMapPinsAltered()) || MapPinFileNeedsSaving(); }

void ResetCurrentPinFileName(const char* name) {
    auto& pins = Pins();
    pins.hasCurrentFile = name != nullptr;
    pins.currentFile = name ? std::string(name).substr(0, kMaxPinFileName) : std::string();
}

const char* GetCurrentPinFileName() { return Pins().hasCurrentFile ? Pins().currentFile.c_str() : nullptr; }

void SetComboMenuText(const char* text) {
    Pins().comboText = text ? std::string(text).substr(0, kMaxPinFileName - 1) : std::string();
    Pins().hasComboText = true;
}

void SetComboMenuTextFromPath(const char* path) {
    if (!path) {
        SetComboMenuText("Map Pins");
        return;
    }
    std::string base(path);
    const auto slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    const auto dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    for (std::size_t i = 1; i < base.size(); ++i)
        base[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(base[i])));
    SetComboMenuText(base.c_str());
}

const char* GetComboMenuText() {
    if (!Pins().hasComboText) {
        ErrorReport(kSource, __LINE__, "GetComboMenuText failed to return currentComboMenuText.");
        return nullptr;
    }
    return Pins().comboText.c_str();
}

int StashUserMapPins() {
    auto& state = State();
    if (state.specialListShown)
        return 0;
    state.stash = std::move(state.live);
    state.live = PinList{};
    state.specialListShown = true;
    return 1;
}

int RestoreUserMapPins() {
    auto& state = State();
    if (!state.specialListShown)
        return 0;
    // The shown list's pins go through RemoveMapPin so that the main window hears of them.
    RemoveAllMapPins();
    state.live = std::move(state.stash);
    state.stash = PinList{};
    state.specialListShown = false;
    return 1;
}

bool SpecialMapPinListShown() { return State().specialListShown; }

void FreeMapPinData() {
    auto& state = State();
    state.live = PinList{};
    state.stash = PinList{};
    state.specialListShown = false;
}

void SetMapPinRemovedHook(std::function<void(int)> pinRemoved) { State().pinRemoved = std::move(pinRemoved); }

void SetMapPinDialogHooks(MapPinDialogHooks hooks) { State().dialog = std::move(hooks); }

HWND GetMapPinDialog() { return State().dialog.pinDialog ? State().dialog.pinDialog() : nullptr; }

void RedrawPinCrossHair(int regenerate) {
    if (State().dialog.redrawCrossHair && GetMapPinDialog())
        State().dialog.redrawCrossHair(regenerate);
}
