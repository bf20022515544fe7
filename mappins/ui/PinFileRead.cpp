// Reading pin files and built-in lists into the table. Every pin is read into memory, its
// text and picture included, and checked before the live list is replaced, so a damaged
// file changes nothing.
#include "mappins/ui/PinFileParts.h"

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"
#include "framework/AppInstance.h"
#include "globe/WaitCursor.h"
#include "globe/minicons/minicons.h"
#include "platform/win.h"

#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kPinRecordSize = 44;
constexpr std::uint32_t kLargestChunkPayload = 32u << 20;
constexpr UINT kMapPinBaseString = 900;

ChunkManager* gManager = nullptr;
Chunk* gBaseChunk = nullptr;
std::string gPinFolder;

std::uint32_t BE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t BE16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::string NameOf(Chunk* chunk) {
    char name[33] = {};
    ChunkGetName(chunk, name, sizeof name);
    return name;
}

// A list's payloads are read from its file at once up to this length, beyond it chunk by chunk.
constexpr std::uint32_t kLargestSpan = 64u << 20;

// The payload of a chunk, from the list's span when it holds it, else read whole while
// the chunk is held.
bool ReadPayload(Chunk* chunk, const ChunkSpan& span, std::vector<std::uint8_t>& out, std::string& why) {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (ChunkSpanPayload(&span, chunk, &bytes, &length)) {
        const bool ok = length <= kLargestChunkPayload;
        if (ok)
            out.assign(bytes, bytes + length);
        else
            why = "a chunk cannot be read";
        return ok;
    }
    if (!ChunkMgrHoldChunk(gManager, chunk)) {
        why = "a chunk cannot be read";
        return false;
    }
    length = ChunkGetDataLength(chunk);
    bool ok = length <= kLargestChunkPayload;
    if (ok) {
        out.assign(length, 0);
        ok = length == 0 || ChunkReadData(chunk, out.data(), length);
    }
    ChunkMgrReleaseChunk(gManager, chunk);
    if (!ok)
        why = "a chunk cannot be read";
    return ok;
}

bool ReadBlob(Chunk* chunk, const ChunkSpan& span, PinBlob& blob, std::string& why) {
    char type[5] = {};
    ChunkGetType(chunk, type);
    blob.type = type;
    blob.chunkName = NameOf(chunk);
    blob.headerId = ChunkGetHeaderID(chunk);
    blob.headerFlags = ChunkGetHeaderFlags(chunk) & 0xFFFF0000u;
    return ReadPayload(chunk, span, blob.bytes, why);
}

// The first child of one of the types, in the order given.
Chunk* FirstChild(Chunk* parent, std::initializer_list<const char*> types) {
    for (const char* type : types)
        if (Chunk* c = ChunkFindChild(parent, type))
            return c;
    return nullptr;
}

bool ReadRecord(const std::uint8_t* r, LoadedPin& pin, std::string& why) {
    pin.latitude = static_cast<BinaryAngle>(BE32(r));
    pin.longitude = static_cast<BinaryAngle>(BE32(r + 4));
    const std::uint16_t flags = BE16(r + 8);
    const std::uint16_t number = BE16(r + 10);
    // A name that fills its 32 bytes without an end is read as its first 31 characters.
    const char* name = reinterpret_cast<const char*>(r + 12);
    const std::string shortName(name, strnlen(name, kMapPinNameLength));
    const int form = flags >> 8;
    if (form != TextFormMac && form != TextFormWindows) {
        why = "a pin's text form is unknown";
        return false;
    }
    pin.userPin = (flags & 1) != 0;
    // An icon number the program does not know is warned about and shown as the plain pin.
    pin.iconId = MapPinIconToIconID(number);
    pin.textForm = form;
    pin.name = shortName;
    if (form != TextFormWindows) {
        if (char* converted = ConvertText(shortName.c_str(), form, TextFormWindows)) {
            pin.name = converted;
            MemFree(converted);
        }
    }
    pin.name = pin.name.substr(0, kMapPinNameLength);
    return true;
}

// The pins of the folder; false with the reason, or with none when the list was refused
// for its length (already said).
bool ReadFolder(Chunk* folder, const char* source, std::vector<LoadedPin>& pins, std::string& why) {
    Chunk* data = ChunkFindChild(folder, "PDAT");
    std::vector<std::uint8_t> payload;
    if (!data) {
        why = "it holds no pin data";
        return false;
    }
    ChunkSpan span;
    if (!ReadPayload(data, span, payload, why))
        return false;
    if (payload.size() < 4) {
        why = "the pin data is too short";
        return false;
    }
    const std::uint32_t count = BE32(payload.data());
    if (count > (payload.size() - 4) / kPinRecordSize) {
        why = "the pin count is larger than the pin data";
        return false;
    }
    // A list longer than the ids left is refused before any pin is read, however long it is.
    if (!MapPinIdsSuffice(count, source))
        return false;
    LoadMapPinIcons();
    // The payloads of the whole list in one read; a list too long for it, or one that is
    // not all in one file, is read chunk by chunk.
    if (!ChunkMgrReadSpan(gManager, folder, kLargestSpan, &span)) {
        why = "a chunk cannot be read";
        return false;
    }
    pins.reserve(count);
    Chunk* mpin = ChunkFindChild(folder, "MPIN");
    for (std::uint32_t i = 0; i < count; ++i, mpin = ChunkFindNextSibling(mpin, "MPIN")) {
        if (!mpin) {
            why = "a pin has no chunk";
            return false;
        }
        // Read in place: a list that fails a check is dropped whole.
        LoadedPin& pin = pins.emplace_back();
        if (!ReadRecord(payload.data() + 4 + kPinRecordSize * i, pin, why))
            return false;
        if (Chunk* text = ChunkFindChild(mpin, "TEXT"); text && !ReadBlob(text, span, pin.editMedia().text, why))
            return false;
        if (Chunk* picture = FirstChild(mpin, {"JPEG", "WBMP"});
            picture && !ReadBlob(picture, span, pin.editMedia().picture, why))
            return false;
    }
    return true;
}

void RefuseDamaged(const char* path, const std::string& why) {
    if (why.empty())
        return;
    ErrorShow(3005, ErrorSeverityError, "%s is damaged: %s.", "Corrupt map pin file.", path, why.c_str());
}

// The pins read from `source` become the live list; a failed read leaves it alone.
int TakePins(bool ok, std::vector<LoadedPin>& pins, const char* source) {
    if (!ok) {
        ErrorClear();
        return 0;
    }
    ReplaceMapPins(pins);
    ResetCurrentPinFileName(source);
    SetMapPinsConvertedFromOld(0);
    return 1;
}

int LoadPinChunkFile(const char* path) {
    if (!gManager) {
        ErrorReport("Mappins", __LINE__, "Chunk manager not initialized.");
        return 0;
    }
    Chunk* folder = ChunkMgrCreateRuntimeChunk(gManager, ChunkMgrGetRoot(gManager), "pinfile", "FOLD", 0, nullptr, 0);
    if (!folder) {
        ErrorShowPending();
        return 0;
    }
    std::vector<LoadedPin> pins;
    std::string why;
    bool ok = ChunkMgrLoadChunkFile(gManager, path, folder) != ChunkLoadFailed();
    if (!ok)
        ErrorShowPending();
    else if (!(ok = ReadFolder(folder, path, pins, why)))
        RefuseDamaged(path, why);
    // The pins are in memory now: the file's chunks are not needed any more.
    ChunkMgrDeleteChunk(gManager, folder);
    return TakePins(ok, pins, path);
}

} // namespace

void SetMapPinChunkManager(ChunkManager* manager) {
    gManager = manager;
    gBaseChunk = nullptr;
}

ChunkManager* GetMapPinChunkManager() { return gManager; }

void SetMapPinFolder(const char* folder) { gPinFolder = folder ? folder : ""; }

std::string GetMapPinFolder() { return gPinFolder.empty() ? platform::CurrentFolderWindowsPath() : gPinFolder; }

bool MapPinIdsSuffice(std::uint32_t count, const char* source) {
    const int left = MapPinIdsLeft();
    if (count <= static_cast<std::uint32_t>(left))
        return true;
    if (count > static_cast<std::uint32_t>(kLargestMapPinId))
        ErrorShow(3005, ErrorSeverityError, "%s holds %u map pins, and a map pin list holds at most %d.",
                  "This map pin list cannot be opened.", source ? source : "", count, kLargestMapPinId);
    else
        ErrorShow(3005, ErrorSeverityError,
                  "%s holds %u map pins, but only %d more can be made in this session. Start Terrox again to "
                  "open it.",
                  "No more map pins can be made in this session.", source ? source : "", count, left);
    return false;
}

void ReplaceMapPins(std::vector<LoadedPin>& pins) {
    RemoveAllMapPins();
    for (LoadedPin& pin : pins) {
        const int id = AddMapPin(pin.latitude, pin.longitude, pin.name.c_str(),
                                 MakeMapPinIconField(pin.userPin ? 1 : 0, pin.iconId), nullptr, nullptr, nullptr);
        if (MapPinEntry* entry = FindMapPin(id)) {
            entry->textForm = pin.textForm;
            entry->media = std::move(pin.media);
        }
    }
}

int getFileType(const char* path) {
    std::FILE* file = path ? platform::OpenRegularFile(path, "rb") : nullptr;
    if (!file)
        return 0;
    char head[4] = {};
    const std::size_t n = std::fread(head, 1, 4, file);
    std::fclose(file);
    if (n == 4 && std::memcmp(head, "Coun", 4) == 0)
        return 2;
    if (n == 4 && std::memcmp(head, "QORC", 4) == 0)
        return 3;
    return 1;
}

int LoadMapPinFile(const char* path) {
    WaitCursor wait;
    switch (getFileType(path)) {
    case 0:
        ErrorShow(3005, ErrorSeverityError, "%s for read", "Unable to open file.", path ? path : "");
        return 0;
    case 1:
        ErrorShow(3005, ErrorSeverityError, "is not a map pin file.", path);
        return 0;
    case 2: {
        char question[400];
        std::snprintf(question, sizeof question, "%s is a Terrox map pin file. Do you want to update it?",
                      std::string(path).substr(0, 300).c_str());
        if (MessageBox(nullptr, question, "Terrox Map Pin Update", MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES)
            return 0;
        return ConvertOldMapPinFile(path);
    }
    default:
        return LoadPinChunkFile(path);
    }
}

Chunk* GetMapPinBaseChunk() {
    if (gBaseChunk || !gManager)
        return gBaseChunk;
    char url[260] = {};
    if (LoadString(appInstance, kMapPinBaseString, url, sizeof url) <= 0) {
        ErrorReport("Mappins", __LINE__, "IDS_URL_MAPPIN_BASE is not defined.");
        return nullptr;
    }
    gBaseChunk = ChunkMgrGetChunk(gManager, nullptr, url);
    if (!gBaseChunk)
        ErrorReport("Mappins", __LINE__, "Failed to create map pin base chunk");
    return gBaseChunk;
}

int LoadMapPinsFromChunk(const char* name) {
    WaitCursor wait;
    if (!gManager) {
        ErrorReport("Mappins", __LINE__, "Chunk manager not initialized.");
        return 0;
    }
    Chunk* base = GetMapPinBaseChunk();
    Chunk* list = base && name ? ChunkMgrGetChunk(gManager, base, name) : nullptr;
    std::vector<LoadedPin> pins;
    std::string why;
    if (!list) {
        ErrorShowPending();
        return 0;
    }
    const bool ok = ReadFolder(list, name, pins, why);
    if (!ok)
        RefuseDamaged(name, why);
    return TakePins(ok, pins, name);
}
