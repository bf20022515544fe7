// Writing the live list as a pin file: "pin_data" with one 44-byte record per pin, then
// one "MPIN" chunk per pin holding its text and picture. Everything written comes from
// memory, so writing over the file the list was read from is safe: the chunk writer
// writes a temporary file in the same folder and renames it over the path.
#include "mappins/ui/PinFileParts.h"

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/ChunkFormat.h"
#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"
#include "globe/minicons/minicons.h"
#include "platform/win.h"

#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kPinRecordSize = 44;

struct WriterDelete {
    void operator()(ChunkFileWriter* w) const { ChunkWriterDelete(w); }
};
using Writer = std::unique_ptr<ChunkFileWriter, WriterDelete>;

void* Copy(const void* bytes, std::size_t n) {
    if (n == 0)
        return nullptr;
    void* block = MemAlloc(n);
    if (block)
        std::memcpy(block, bytes, n);
    return block;
}

// The name as the record stores it: back in the form the pin's flags declare.
void RecordName(const MapPinEntry& pin, std::uint8_t* field) {
    std::string name = pin.name;
    if (pin.textForm == TextFormMac) {
        if (char* converted = ConvertText(pin.name, TextFormWindows, TextFormMac)) {
            name = converted;
            MemFree(converted);
        }
    }
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 31));
}

// One record in host order (the type table swaps the fields on their way out).
void PutRecord(std::uint8_t* r, const MapPinEntry& pin) {
    const std::int32_t lat = pin.place.latitude;
    const std::int32_t lon = pin.place.longitude;
    const auto flags = static_cast<std::uint16_t>(pin.textForm * 256 + 1);
    const auto icon = static_cast<std::uint16_t>(IconIDToMapPinIcon(MapPinIconID(pin.place.extra)));
    std::memcpy(r, &lat, 4);
    std::memcpy(r + 4, &lon, 4);
    std::memcpy(r + 8, &flags, 2);
    std::memcpy(r + 10, &icon, 2);
    RecordName(pin, r + 12);
}

ChunkNode* NodeOf(const char* type, const std::string& name, const std::vector<std::uint8_t>& bytes,
                  std::uint32_t recordSize, std::uint32_t id = 0, std::uint32_t flags = 0) {
    ChunkNodeInfo info{};
    std::memcpy(info.type, type, 4);
    std::strncpy(info.name, name.c_str(), 31);
    info.id = id;
    info.flags = flags;
    info.data = Copy(bytes.data(), bytes.size());
    info.count = static_cast<std::uint32_t>(bytes.size() / recordSize);
    info.recordSize = recordSize;
    return ChunkNodeCreate(&info);
}

bool AddBlob(ChunkFileWriter* writer, ChunkNode* parent, const PinBlob& blob) {
    if (blob.empty())
        return true;
    ChunkNode* node = NodeOf(blob.type.c_str(), blob.chunkName, blob.bytes, 1, blob.headerId, blob.headerFlags);
    return node && ChunkWriterAddChild(writer, parent, node);
}

bool BuildTree(ChunkFileWriter* writer) {
    LoadMapPinIcons();
    const int count = GetMapPinCount();
    const std::uint16_t* order = GetMapPinOrder();
    std::vector<std::uint8_t> records(kPinRecordSize * static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        PutRecord(records.data() + kPinRecordSize * static_cast<std::size_t>(i), *FindMapPin(order[i]));
    ChunkNode* data = NodeOf("PDAT", "pin_data", records, kPinRecordSize);
    if (!data || !ChunkWriterAddChild(writer, nullptr, data))
        return false;
    for (int i = 0; i < count; ++i) {
        const MapPinEntry& pin = *FindMapPin(order[i]);
        char unique[32] = {};
        ChunkWriterMakeUniqueName(writer, nullptr, pin.name, unique);
        ChunkNode* node = NodeOf("MPIN", unique, {}, 1);
        if (!node || !ChunkWriterAddChild(writer, nullptr, node) || !AddBlob(writer, node, pin.text()) ||
            !AddBlob(writer, node, pin.picture()))
            return false;
    }
    return true;
}

// The drive part of a path ("C:"), the current drive's when it names none.
std::string DriveOf(const char* path) {
    if (std::strlen(path) >= 2 && path[1] == ':')
        return std::string(path, 2);
    return std::string(1, static_cast<char>('A' + platform::CurrentDrive())) + ":";
}

bool EnoughSpace(const char* path, std::uint32_t size) {
    const std::string root = DriveOf(path) + "\\";
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    if (!GetDiskFreeSpace(root.c_str(), &sectors, &bytes, &free, &total))
        return true; // the write itself will tell
    const std::uint64_t available = std::uint64_t{free} * sectors * bytes;
    if (available >= size)
        return true;
    char text[200], caption[100];
    std::snprintf(text, sizeof text, "The map pin file requires %lu bytes of free space.",
                  static_cast<unsigned long>(size));
    std::snprintf(caption, sizeof caption, "Insufficient space on drive %s.", DriveOf(path).c_str());
    MessageBox(nullptr, text, caption, MB_OK | MB_TASKMODAL | MB_ICONERROR);
    return false;
}

} // namespace

bool MapPinListFitsOneFile() {
    // The pin data, then one chunk per pin and one per text and picture.
    std::uint64_t chunks = 1;
    const std::uint16_t* order = GetMapPinOrder();
    for (int i = 0; order[i] != 0; ++i) {
        const MapPinEntry& pin = *FindMapPin(order[i]);
        chunks += 1 + (pin.text().empty() ? 0 : 1) + (pin.picture().empty() ? 0 : 1);
    }
    if (chunks <= chunkfmt::kMaxChunks)
        return true;
    ErrorShow(3005, ErrorSeverityError,
              "Its %d pins with their texts and pictures need %llu chunks, and a pin file holds at most %u. "
              "Remove some pins, texts or pictures and save again.",
              "This map pin list is too large to be saved in one file.", GetMapPinCount(),
              static_cast<unsigned long long>(chunks), chunkfmt::kMaxChunks);
    return false;
}

int WriteMapPinFile(const char* path) {
    if (!path || !MapPinListFitsOneFile())
        return 0;
    Writer writer(ChunkWriterCreate(path));
    if (!writer) {
        ErrorShowPending();
        return 0;
    }
    if (GetMapPinChunkManager())
        ChunkWriterSetManager(writer.get(), GetMapPinChunkManager());
    const ChunkTypeInfo* table = nullptr;
    int count = 0;
    GetChunkTypeTable(&table, &count);
    ChunkWriterSetTypeTable(table, count);
    WaitCursor wait;
    if (!BuildTree(writer.get()))
        return 0;
    if (!EnoughSpace(path, ChunkWriterGetFileSize(writer.get())))
        return 0;
    return ChunkWriterWrite(writer.get()) ? 1 : 0;
}
