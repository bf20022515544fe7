/*
 * Reads the picon tables, loads the frames they name and draws single picons on the panel. Table
 * bytes become PiconRecord values up to an end record; a lookup by place or mode, or scoring by
 * distance from the view, then picks among them. PiconFrames decodes pictures and masks from two
 * parallel AVI files, and a Picon owns copies of two frames of each, blending one pair into the
 * back bitmap and bringing it to the window. The context list is scored again only when its view
 * key changes and is otherwise stepped round, one record per call.
 */
#include "media/pictures/Picons.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/widgets/ListBoxes.h"
#include "globe/places/PlaceGroups.h"
#include "imaging/AviFrames.h"
#include "imaging/BLEND.h"
#include "media/player/AviErrorText.h"

#include "platform/vfw.h"
#include "platform/win.h"

#include <cmath>
#include <cstring>

namespace media {

namespace {

// Bytes are joined low byte first, whatever the alignment; FF FF gives -1.
std::int16_t Get16(const BYTE* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::int32_t Get32(const BYTE* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}
void Put16(BYTE* p, std::int16_t v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(static_cast<std::uint16_t>(v) >> 8);
}
void Put32(BYTE* p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(u >> (8 * i));
}

int RecordKey(const PiconRecord& r, int tableId) { return tableId == kPlacePiconTable ? r.placeId : r.modeId; }

std::optional<PiconRecord> ScanTable(std::span<const BYTE> table, int tableId, int key) {
    for (const PiconRecord& r : PiconTableRecords(table))
        if (RecordKey(r, tableId) == key)
            return r;
    return std::nullopt;
}

} // namespace

// Needs 26 readable bytes at b. The fields are packed, which puts the radius at offset 22, so they
// are read byte by byte and not by laying a struct over them. WritePiconRecord must keep the same
// offsets.
PiconRecord ReadPiconRecord(const BYTE* b) {
    PiconRecord r;
    r.latitude = Get32(b);
    r.longitude = Get32(b + 4);
    r.globeMode = Get16(b + 8);
    r.recordKind = Get16(b + 10);
    r.placeId = Get16(b + 12);
    r.frame = Get16(b + 14);
    r.zoomLevel = Get16(b + 16);
    r.weight = Get16(b + 18);
    r.modeId = Get16(b + 20);
    r.radius = Get32(b + 22);
    return r;
}

void WritePiconRecord(const PiconRecord& r, BYTE* b) {
    Put32(b, r.latitude);
    Put32(b + 4, r.longitude);
    Put16(b + 8, r.globeMode);
    Put16(b + 10, r.recordKind);
    Put16(b + 12, r.placeId);
    Put16(b + 14, r.frame);
    Put16(b + 16, r.zoomLevel);
    Put16(b + 18, r.weight);
    Put16(b + 20, r.modeId);
    Put32(b + 22, r.radius);
}

PiconRecord EndPiconRecord() { return {0, 0, -1, -1, -1, -1, -1, -1, -1, -1}; }

int PiconRecordEqual(const PiconRecord& a, const PiconRecord& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude && a.globeMode == b.globeMode &&
           a.recordKind == b.recordKind && a.placeId == b.placeId && a.frame == b.frame && a.zoomLevel == b.zoomLevel &&
           a.weight == b.weight && a.modeId == b.modeId && a.radius == b.radius;
}

// All ten fields must match, so a record that merely has -1 in some of them does not end the
// table.
int IsEndPiconRecord(const PiconRecord& record) { return PiconRecordEqual(record, EndPiconRecord()); }

PiconRecord* assignPiconStructs(PiconRecord* dst, const PiconRecord* src) {
    if (!dst || !src)
        return nullptr;
    *dst = *src;
    return dst;
}

std::vector<PiconRecord> PiconTableRecords(std::span<const BYTE> table) {
    std::vector<PiconRecord> out;
    for (std::size_t at = 0; at + framework::kPiconRecordSize <= table.size(); at += framework::kPiconRecordSize) {
        PiconRecord r = ReadPiconRecord(table.data() + at);
        if (IsEndPiconRecord(r))
            break;
        out.push_back(r);
    }
    return out;
}

// A direct match wins. Otherwise, in the place table only, the place may be covered by a group: if
// expanding id 12 lists place 387, the record filed under 12 answers for 387. Keys 0 and 100 get
// no group search.
std::optional<PiconRecord> FindPiconRecord(std::span<const BYTE> table, int tableId, int key,
                                           const ExpandPlace& expand) {
    if (auto found = ScanTable(table, tableId, key))
        return found;
    if (tableId != kPlacePiconTable || key == 0 || key == 100 || !expand)
        return std::nullopt;
    for (int j = 0; j < 330; ++j) {
        if (j == key)
            continue;
        const std::vector<std::int16_t> members = expand(j);
        bool holds = false;
        for (std::int16_t m : members) {
            if (m == 0)
                break;
            if (m == key) {
                holds = true;
                break;
            }
        }
        // The first group holding the key decides, even when it has no record of its own and the
        // answer is empty.
        if (holds)
            return ScanTable(table, tableId, j);
    }
    return std::nullopt;
}

// Returns 1 when found and 0 when the table is empty or has no match. out may be null to ask only
// whether a record exists, and is left untouched on failure.
int GetPiconRecord(int tableId, int key, PiconRecord* out) {
    const std::span<const BYTE> table = framework::LoadPiconResources(appInstance, tableId);
    if (table.empty())
        return 0;
    const auto found = FindPiconRecord(table, tableId, key, [](int id) {
        PlaceIdVector members;
        expandPlaceID(appInstance, id, members);
        return std::vector<std::int16_t>(members.begin(), members.end());
    });
    if (!found)
        return 0;
    if (out)
        *out = *found;
    return 1;
}

int CityPiconMode(int cityPlace) {
    switch (cityPlace) {
    case 387:
        return 2501;
    case 1722:
        return 2502;
    case 1997:
        return 2503;
    case 2113:
        return 2504;
    case 2634:
        return 2505;
    case 3056:
        return 2506;
    default:
        return 0;
    }
}

// Coordinates are signed fractions of a half turn, with 2 to the 31st standing for 180 degrees:
// 614418932 is about 51.5 degrees north. A mode outside the table gives no value.
std::optional<ModeFeaturePlace> GetModeFeaturePlace(int mode) {
    static const struct {
        int mode;
        ModeFeaturePlace place;
    } kPlaces[] = {
        {2204, {146, 6, "Sheep", 530905679, -1294455421, 1420}},
        {2402, {6, 9, "Aral Sea", 536727746, 712535074, 80}},
        {2403, {39, 10, "Pinatubo", 186711772, 1434041858, 1759}},
        {2407, {480, 1, "Cairo", 358510452, 372827022, 6052836}},
        {2501, {388, 1, "Bombay", 226410405, 869134330, 8243405}},
        {2502, {1715, 1, "London (England)", 614418932, -1988809, 7677719}},
        {2503, {1990, 1, "Moscow", 665123407, 449778531, 8714000}},
        {2504, {2106, 1, "New York, NY", 484641728, -882708864, 7322564}},
        {2505, {2627, 1, "San Francisco, CA", 450354752, -1460444032, 867711}},
        {2506, {3047, 1, "Tokyo", 425520281, 1667282443, 11906331}},
    };
    for (const auto& p : kPlaces)
        if (p.mode == mode)
            return p.place;
    return std::nullopt;
}

// --- frames -------------------------------------------------------------------------------

namespace {

// On success the caller owns both stream and decoder and must close them; on failure the stream is
// null and nothing stays open.
bool OpenFamilyStream(const std::string& path, PAVISTREAM& stream, PGETFRAME& decoder, int& count) {
    const HRESULT opened = AVIStreamOpenFromFile(&stream, path.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr);
    if (opened != AVIERR_OK) {
        stream = nullptr;
        Error(3005, 1, "%s - File(%s)", AviErrorText(opened), path.c_str());
        return false;
    }
    decoder = QOR_AVIStreamOpenFrame(stream, 8);
    if (!decoder) {
        AVIStreamRelease(stream);
        stream = nullptr;
        Error(3005, 1, "Cannot open picon frame - File(%s)", path.c_str());
        return false;
    }
    // A video stream's length is counted in frames. The zeroed structure leaves the count at 0 if
    // the query fails.
    AVISTREAMINFO info{};
    AVIStreamInfo(stream, &info, sizeof(info));
    count = static_cast<int>(info.dwLength);
    return true;
}

HDIB FrameDib(PGETFRAME decoder, int n) {
    if (!decoder || n < 0)
        return nullptr;
    // The decoder may reuse its buffer on the next call, so the frame is copied out at once.
    return PackedDibFromFrame(static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(decoder, n)));
}

} // namespace

// Copies header, colour table and pixels into one movable block, which the caller frees with
// GlobalFree. A null frame, as from a failed decode, gives null.
HDIB PackedDibFromFrame(const BITMAPINFOHEADER* frame) {
    if (!frame)
        return nullptr;
    BITMAPINFOHEADER header = *frame;
    // Rows are padded to four bytes: 50 pixels at 8 bits are 400 bits, rounded up to 13 units of
    // 32 bits, or 52 bytes.
    const std::size_t rowBytes =
        ((static_cast<std::size_t>(std::abs(header.biWidth)) * header.biBitCount + 31) / 32) * 4;
    if (header.biSizeImage == 0)
        header.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(std::abs(header.biHeight)));
    // Zero means a full colour table: 8 bits give 256 entries, 1024 bytes.
    if (header.biClrUsed == 0 && header.biBitCount <= 8)
        header.biClrUsed = 1u << header.biBitCount;
    const std::size_t colours = 4 * static_cast<std::size_t>(header.biClrUsed);
    const std::size_t size = header.biSize + colours + header.biSizeImage;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    BYTE* out = static_cast<BYTE*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    const BYTE* in = reinterpret_cast<const BYTE*>(frame);
    std::memcpy(out, &header, sizeof(header));
    if (header.biSize > sizeof(header))
        std::memcpy(out + sizeof(header), in + sizeof(header), header.biSize - sizeof(header));
    std::memcpy(out + header.biSize, in + frame->biSize, colours + header.biSizeImage);
    GlobalUnlock(block);
    return static_cast<HDIB>(block);
}

// Either both files are open or neither: a failed mask file closes the pictures again and sets
// their count to 0. AVIFileInit has run even on an early return, and the destructor balances it.
PiconFrames::PiconFrames(const std::string& picturePath, const std::string& maskPath) {
    AVIFileInit();
    if (!OpenFamilyStream(picturePath, pictureStream, pictureFrames, pictures))
        return;
    if (!OpenFamilyStream(maskPath, maskStream, maskFrames, masks)) {
        AVIStreamGetFrameClose(pictureFrames);
        AVIStreamRelease(pictureStream);
        pictureFrames = nullptr;
        pictureStream = nullptr;
        pictures = 0;
    }
}

PiconFrames::~PiconFrames() {
    if (pictureFrames)
        AVIStreamGetFrameClose(pictureFrames);
    if (maskFrames)
        AVIStreamGetFrameClose(maskFrames);
    if (pictureStream)
        AVIStreamRelease(pictureStream);
    if (maskStream)
        AVIStreamRelease(maskStream);
    AVIFileExit();
}

HDIB PiconFrames::getPicture(int n) const { return n < pictures ? FrameDib(pictureFrames, n) : nullptr; }
HDIB PiconFrames::getMask(int n) const { return n < masks ? FrameDib(maskFrames, n) : nullptr; }

// --- the panel ----------------------------------------------------------------------------

Picon::Picon(const PiconRecord& record, PiconFrames* frames, const PiconSurface& surface, int x, int y, int width,
             int height)
    : surface_(surface), frames_(frames) {
    assignPiconStructs(&record_, &record);
    // Postcard picons share one mode, so the place tells them apart.
    id_ = record_.modeId == kPostcardsMode ? record_.placeId : record_.modeId;
    if (frames_) {
        const int n = record_.frame >= 0 && record_.frame < frames_->pictureCount() ? record_.frame : 0;
        picture0 = frames_->getPicture(n);
        mask0 = frames_->getMask(n);
        // The next frame is the second state, which handleClick shows. It is null when n is the
        // last frame, and Build then refuses frame 1.
        picture1 = frames_->getPicture(n + 1);
        mask1 = frames_->getMask(n + 1);
    }
    hitRect_ = {x, y, x + width, y + height};
    shown_ = 1;
}

Picon::~Picon() {
    for (HDIB dib : {picture0, mask0, picture1, mask1})
        if (dib)
            GlobalFree(dib);
}

// Blends the chosen pair over the panel background into the back bitmap, then updates the window:
// copied at once with showNow, otherwise only invalidated. A frame other than 0 or 1, or a missing
// half of the pair, fails before anything is drawn.
int Picon::Build(int showNow, int frame) {
    HDIB picture = frame == 0 ? picture0 : frame == 1 ? picture1 : nullptr;
    HDIB mask = frame == 0 ? mask0 : frame == 1 ? mask1 : nullptr;
    if (!picture || !mask) {
        Error(3005, 1, "Picon::Build failed. Blend() failed.");
        return 0;
    }
    if (!Blend(picture, mask, surface_.window, surface_.palette, surface_.backBitmap, surface_.panelBackground,
               hitRect_.left, hitRect_.top, 0)) {
        Error(3005, 1, "Picon::Build failed. Blend() failed.");
        return 0;
    }
    shownFrame_ = frame;
    const int w = hitRect_.right - hitRect_.left;
    const int h = hitRect_.bottom - hitRect_.top;
    if (!showNow) {
        InvalidateRect(surface_.window, &hitRect_, FALSE);
        shown_ = 1;
        return 1;
    }
    HDC screen = GetDC(surface_.window);
    if (!screen) {
        Error(3005, 1, "Picon::Build failed at : GetDC");
        return 0;
    }
    HDC memory = CreateCompatibleDC(screen);
    if (!memory) {
        ReleaseDC(surface_.window, screen);
        Error(3005, 1, "Picon::Build failed at : CreateCompatibleDC");
        return 0;
    }
    HGDIOBJ old = SelectObject(memory, surface_.backBitmap);
    HPALETTE oldPalette = surface_.palette ? SelectPalette(screen, surface_.palette, FALSE) : nullptr;
    if (surface_.palette)
        RealizePalette(screen);
    int ok = 1;
    if (!old) {
        Error(3005, 1, "Picon::Build failed at : SelectObject(backBitmap)");
        ok = 0;
    } else if (!StretchBlt(screen, hitRect_.left, hitRect_.top, w, h, memory, hitRect_.left, hitRect_.top, w, h,
                           SRCCOPY)) {
        Error(3005, 1, "Picon::Build failed. StretchBlt failed.");
        ok = 0;
    }
    if (old)
        SelectObject(memory, old);
    if (oldPalette)
        SelectPalette(screen, oldPalette, FALSE);
    DeleteDC(memory);
    ReleaseDC(surface_.window, screen);
    if (ok)
        shown_ = 1;
    return ok;
}

// Takes the click only in frame 0; once frame 1 is built, further clicks return 0 until frame 0 is
// built again. The result is 1 even if the drawing fails.
int Picon::handleClick(POINT point) {
    if (!shown_ || shownFrame_ != 0 || !PtInRect(&hitRect_, point))
        return 0;
    Build(1, 1);
    return 1;
}

// Wipes the picon from the back bitmap and invalidates its area, but does not delete the object.
// With shown_ at 0 it takes no clicks until Build shows it again.
void Picon::Erase(Picon* picon) {
    if (!picon)
        return;
    picon->shown_ = 0;
    const PiconSurface& s = picon->surface_;
    const RECT& r = picon->hitRect_;
    HDC screen = GetDC(s.window);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    if (from && to && s.panelBackground && s.backBitmap) {
        HGDIOBJ oldFrom = SelectObject(from, s.panelBackground);
        HGDIOBJ oldTo = SelectObject(to, s.backBitmap);
        // The background is read from its own corner at 0, 0, not from the picon's place on the
        // panel.
        BitBlt(to, r.left, r.top, r.right - r.left, r.bottom - r.top, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    if (screen)
        ReleaseDC(s.window, screen);
    InvalidateRect(s.window, &r, FALSE);
}

// --- the context list ---------------------------------------------------------------------

std::vector<PiconRecord> ScoreContextPicons(std::span<const PiconRecord> records, int mode, std::int32_t viewLatitude,
                                            std::int32_t viewLongitude) {
    struct Slot {
        double score = 0;
        PiconRecord record;
    };
    std::vector<Slot> slots;
    constexpr double kRadiansPerUnit = 3.14159265358979323846 / 2147483648.0;
    // A degree of longitude shrinks with latitude, so east-west distance is scaled by the cosine,
    // 0.5 at 60 degrees.
    const double c = std::cos(viewLatitude * kRadiansPerUnit);
    for (const PiconRecord& r : records) {
        // Records of the current mode count five times: weight 20 scores as 100.
        const double w = r.globeMode == mode ? 5.0 * r.weight : r.weight;
        // Unsigned subtraction wraps, so a difference across the 180 degree line comes out short:
        // 2147483647 against -2147483648 gives -1.
        const auto dLat = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(viewLatitude) -
                                                                        static_cast<std::uint32_t>(r.latitude)));
        const auto dLon = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(viewLongitude) -
                                                                        static_cast<std::uint32_t>(r.longitude)));
        const double d = std::sqrt((dLon * c) * (dLon * c) + dLat * dLat);
        // Inside its radius a record keeps its full weight; beyond it the score falls with
        // distance: weight 100, radius 1000 and distance 4000 give 25.
        const double score = r.radius < d ? std::trunc(w * r.radius / d) : w;
        // The first slot with a lower score and another frame takes the record; empty
        // slots count as score 0, frame 0.
        std::size_t j = 0;
        for (; j < kContextPiconSlots; ++j) {
            const double stored = j < slots.size() ? slots[j].score : 0.0;
            const int frame = j < slots.size() ? slots[j].record.frame : 0;
            if (stored < score && frame != r.frame)
                break;
        }
        if (j == kContextPiconSlots)
            continue;
        Slot slot{score, r};
        // The record carries its score out in place of its table weight, capped to what 16 bits
        // hold.
        slot.record.weight = static_cast<std::int16_t>(std::min(score, 32767.0));
        if (j >= slots.size())
            slots.resize(j); // the skipped empty slots stay empty (score 0)
        slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(j), slot);
        if (slots.size() > kContextPiconSlots)
            slots.resize(kContextPiconSlots);
    }
    std::vector<PiconRecord> out;
    for (const Slot& s : slots)
        if (s.score > 0)
            out.push_back(s.record);
    return out;
}

// Condenses view and mode into one number to compare with the last. Latitude 5, longitude 3 and
// mode 2001 shift by 2049 % 32 = 1, so 3 + 1 becomes 8, and 8 xor 5 gives 13. Unsigned arithmetic
// lets large angles wrap.
std::uint32_t ContextViewKey(std::int32_t viewLatitude, std::int32_t viewLongitude, int mode) {
    const std::uint32_t shifted = (static_cast<std::uint32_t>(viewLongitude) + static_cast<std::uint32_t>(mode - 2000))
                                  << ((mode + 48) % 32);
    return shifted ^ static_cast<std::uint32_t>(viewLatitude);
}

void PiconList::rebuild(std::vector<PiconRecord> entries, PiconFrames* family) {
    records = std::move(entries);
    frames = family;
    // next() steps on from this value: with three entries, (3 + 1) % 3 = 1, then 2, then 0.
    index = count();
}

void PiconList::clear() {
    records.clear();
    index = -1;
}

const PiconRecord* PiconList::next() {
    if (records.empty())
        return nullptr;
    index = (index + 1) % count();
    return at(index);
}

const PiconRecord* PiconList::at(int i) const {
    return i >= 0 && i < count() ? &records[static_cast<std::size_t>(i)] : nullptr;
}

// The returned pointer leads into the list's own records, so it holds only until the next rebuild
// or clear; it is null when the list is empty.
const PiconRecord* StepContextPicons(PiconList& list, int globeMode, int tableId, PiconFrames* frames,
                                     std::int32_t viewLatitude, std::int32_t viewLongitude,
                                     const std::function<std::span<const BYTE>(int tableId)>& table) {
    const std::uint32_t key = ContextViewKey(viewLatitude, viewLongitude, globeMode);
    if (key != list.viewKey) {
        const std::span<const BYTE> bytes = table(tableId);
        if (!bytes.empty()) {
            const std::vector<PiconRecord> records = PiconTableRecords(bytes);
            list.rebuild(ScoreContextPicons(records, globeMode, viewLatitude, viewLongitude), frames);
        }
        // Stored even when the table came back empty: the old list then stays in use and the table
        // is not asked for again until the key changes.
        list.viewKey = key;
    }
    return list.next();
}

} // namespace media
