// Picture panels: the small blended pictures beside the globe that advertise a display
// mode or a country. Their records live in two resource tables (27000 for the modes, 27001
// for the countries), their frames in two pairs of 8-bit movies, a picture and its alpha
// mask. The panel shows one picon; the context list cycles through those near the view.
#pragma once

#include "imaging/DibTypes.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

constexpr int kModePiconTable = 27000;
constexpr int kPlacePiconTable = 27001;
constexpr int kPostcardsMode = 2006;
constexpr int kPiconWidth = 160;
constexpr int kPiconHeight = 84;
constexpr int kPiconPanelX = 450;
constexpr int kPiconPanelY = 260;
constexpr int kContextPiconSlots = 8;

// One 26-byte little-endian record of a picon table.
struct PiconRecord {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int16_t globeMode = 0;
    std::int16_t recordKind = 0;
    std::int16_t placeId = 0;
    std::int16_t frame = 0;
    std::int16_t zoomLevel = 0;
    std::int16_t weight = 0;
    std::int16_t modeId = 0;
    std::int32_t radius = 0;
};

PiconRecord ReadPiconRecord(const BYTE* bytes);
void WritePiconRecord(const PiconRecord& record, BYTE* bytes);
PiconRecord EndPiconRecord();
int IsEndPiconRecord(const PiconRecord& record);
int PiconRecordEqual(const PiconRecord& a, const PiconRecord& b);
// Copies src into dst; dst, or null when either is null.
PiconRecord* assignPiconStructs(PiconRecord* dst, const PiconRecord* src);

// The records of a table before its end record (or the end of the data).
std::vector<PiconRecord> PiconTableRecords(std::span<const BYTE> table);

// The members of a place group, ending in 0 (an ordinary place gives itself).
using ExpandPlace = std::function<std::vector<std::int16_t>(int id)>;

// The first record whose key is `key`: the place id in the place table, the mode id in
// any other. A place with no record of its own takes the record of the first group from
// 0 to 329 that holds it (never for 0 and 100).
std::optional<PiconRecord> FindPiconRecord(std::span<const BYTE> table, int tableId, int key,
                                           const ExpandPlace& expand);
// The same on the program's own tables; 1 with the record copied out, else 0.
int GetPiconRecord(int tableId, int key, PiconRecord* out);

// The mode whose picon a city place shows (0 for places that have none).
int CityPiconMode(int cityPlace);

// A mode's built-in place: the place its picon leads to.
struct ModeFeaturePlace {
    int placeId = 0;
    int type = 0;
    const char* name = "";
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;
    std::int32_t quantity = 0;
};
std::optional<ModeFeaturePlace> GetModeFeaturePlace(int mode);

// The two movies of a picon family, read frame by frame as packed DIBs.
class PiconFrames {
public:
    // Paths of the picture and the mask movie. A picture movie that does not open is
    // reported and leaves a family without frames; a mask movie that does not open is
    // reported as well (the family then has pictures but blends nothing).
    PiconFrames(const std::string& picturePath, const std::string& maskPath);
    virtual ~PiconFrames();
    PiconFrames(const PiconFrames&) = delete;
    PiconFrames& operator=(const PiconFrames&) = delete;

    int pictureCount() const { return pictures; }
    int maskCount() const { return masks; }
    // A new packed DIB of frame n, owned by the caller, or null.
    HDIB getPicture(int n) const;
    HDIB getMask(int n) const;

private:
    PAVISTREAM pictureStream = nullptr;
    PGETFRAME pictureFrames = nullptr;
    PAVISTREAM maskStream = nullptr;
    PGETFRAME maskFrames = nullptr;
    int pictures = 0;
    int masks = 0;
};

// A copy of a decoder frame as a movable packed DIB, with the image size and colour
// count filled in; null without a frame or memory.
HDIB PackedDibFromFrame(const BITMAPINFOHEADER* frame);

// What a picon draws on: the main window, its back bitmap, the clean panel background
// (160x84) and the application palette.
struct PiconSurface {
    HWND window = nullptr;
    HBITMAP backBitmap = nullptr;
    HBITMAP panelBackground = nullptr;
    HPALETTE palette = nullptr;
};

// The picon on the panel: two frames, each a picture and its mask.
class Picon {
public:
    Picon(const PiconRecord& record, PiconFrames* frames, const PiconSurface& surface, int x, int y, int width,
          int height);
    virtual ~Picon();
    Picon(const Picon&) = delete;
    Picon& operator=(const Picon&) = delete;

    // Blends frame 0 or 1 into the back bitmap and puts it on the screen (showNow) or
    // invalidates the panel. 0 after a report.
    int Build(int showNow, int frame);
    // 1 when the picon took the click: it was shown on its first frame and the point
    // (client coordinates) is inside the panel; the second frame is then on the screen.
    int handleClick(POINT point);
    // Restores the panel's background and hides the picon.
    static void Erase(Picon* picon);

    int id() const { return id_; }
    int shown() const { return shown_; }
    int shownFrame() const { return shownFrame_; }
    const RECT& hitRect() const { return hitRect_; }
    const PiconRecord& record() const { return record_; }
    // The surface may change when the main window builds a new back bitmap.
    void setSurface(const PiconSurface& surface) { surface_ = surface; }

private:
    HDIB picture0 = nullptr, mask0 = nullptr;
    HDIB picture1 = nullptr, mask1 = nullptr;
    RECT hitRect_{};
    PiconSurface surface_;
    int id_ = 0;
    int shownFrame_ = 0;
    PiconFrames* frames_ = nullptr;
    int shown_ = 0;
    PiconRecord record_;
};

// The context list: up to eight picons scored by their nearness to the globe's view.
// The score of a record is its weight (five times it in its own globe mode), scaled down
// by radius / distance beyond its radius. Records are inserted before the first slot of
// a lower score that holds another frame.
std::vector<PiconRecord> ScoreContextPicons(std::span<const PiconRecord> records, int mode, std::int32_t viewLatitude,
                                            std::int32_t viewLongitude);
// The key of a view: a change of it rebuilds the list.
std::uint32_t ContextViewKey(std::int32_t viewLatitude, std::int32_t viewLongitude, int mode);

class PiconList {
public:
    // Replaces the entries; the next step shows entry 1 (entry 0 of a single entry).
    void rebuild(std::vector<PiconRecord> entries, PiconFrames* frames);
    void clear();
    // Advances to the next entry and gives it, or null on an empty list.
    const PiconRecord* next();
    const PiconRecord* at(int i) const;
    int count() const { return static_cast<int>(records.size()); }
    int index = -1;
    std::uint32_t viewKey = 0xFFFFFFFFu;
    PiconFrames* frames = nullptr;

private:
    std::vector<PiconRecord> records;
};

// One timer step of the context list: rebuilds the list from picon table `tableId` (read
// through `table`, shown with `frames`) when the view changed and gives the record to show
// next (null for none). The records of `globeMode` weigh most; the caller chooses the
// table and frames of its mode.
const PiconRecord* StepContextPicons(PiconList& list, int globeMode, int tableId, PiconFrames* frames,
                                     std::int32_t viewLatitude, std::int32_t viewLongitude,
                                     const std::function<std::span<const BYTE>(int tableId)>& table);

} // namespace media
