#include "globe/labels/LabelPlotter.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "globe/GlobeErrors.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeViewKey.h"
#include "globe/labels/LabelPlacement.h"
#include "globe/labels/LabelText.h"
#include "globe/places/PlaceCandidates.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceResources.h"
#include "mappins/table/MapPinTable.h"
#include "platform/kernel.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kFirstCityIcon = 300; // 300..302 by the city's symbol class
constexpr int kFewPlaces = 20;      // kinds this small are walked whole
constexpr int kPlacesPerClockCheck = 16;

bool StrictlyInside(const RECT& r, POINT p) { return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom; }

// The label text of a place: trimmed, and in the display character set (pins and the
// home location are in it already).
bool LabelTextOf(HINSTANCE instance, int id, PlaceType kind, char (&text)[kLabelTextLength + 1]) {
    const char* name = getPlaceNameFromPlaceID(instance, id, kind);
    if (!name) {
        return false;
    }
    TrimPlaceLabel(name, text, sizeof text);
    if (kind != kPlaceMapPins && kind != kPlaceHomeLocation) {
        MacToAnsi(text);
    }
    return true;
}

// Places one label; null when it does not fit or the queue is full.
PlaceLabel* TryLabel(PlaceLabelQueue* queue, HDC dc, int id, PlaceType kind, POINT pixel,
                     const LabelPlotContext& context) {
    if (!PlaceSymbolIsFree(queue->occupied.get(), pixel, context.globe->globeRect)) {
        return nullptr; // most places of a crowded view end here, before their name is read
    }
    char text[kLabelTextLength + 1];
    if (!LabelTextOf(context.instance, id, kind, text)) {
        return nullptr;
    }
    const int icon = PlaceSymbolIcon(context.instance, id, kind);
    POINT symbol{};
    if (!PlaceLabelFits(queue->occupied.get(), text, dc, pixel, icon, &symbol, context.globe->globeRect)) {
        return nullptr;
    }
    return AddPlaceToQueue(queue, text, id, kind, pixel.x, pixel.y, icon, symbol.x, symbol.y);
}

std::vector<placeID> CandidatesOf(HINSTANCE instance, GlobeRecord* globe, PlaceType kind, int count, bool& none) {
    none = false;
    const bool sortedKind = kind == kPlaceCities || (kind >= kPlaceMountains && kind <= kPlaceVolcanoes);
    if (sortedKind && count > kFewPlaces && globe->zoomLevel != 0) {
        std::vector<placeID> band = VisiblePlaceCandidates(instance, globe, kind);
        none = band.empty();
        return band;
    }
    std::vector<placeID> ids;
    if (kind == kPlaceMapPins) {
        for (const std::uint16_t* p = GetMapPinOrder(); *p; ++p) {
            ids.push_back(*p);
        }
        return ids;
    }
    const PlaceIdList byQuantity = getQuantList(instance, kind);
    for (std::size_t i = 0; i < byQuantity.size() && i < static_cast<std::size_t>(count); ++i) {
        ids.push_back(byQuantity[i]);
    }
    return ids;
}

// A place of a table kind that a view shows, and its pixel there.
struct VisiblePlace {
    placeID id;
    POINT pixel;
};

// What the visible places of a table kind depend on: the view (projection and visible
// quad), whether the band search is used, the kind, how many places it has, the instance
// and the tables read.
struct CandidateKey {
    GlobeViewKey view;
    std::int32_t quad[10];
    std::uint64_t instance;
    std::int32_t zoomed;
    std::int32_t kind;
    std::int32_t count;
    std::uint32_t generation;
    bool operator==(const CandidateKey&) const = default;
};
static_assert(sizeof(CandidateKey) == sizeof(GlobeViewKey) + 40 + 24, "no padding in the key");
static_assert(sizeof(VisibleQuad) == 40);

// Views kept at most; all are dropped when it is full.
constexpr std::size_t kMostCandidateViews = 1024;

using CandidateViews = std::unordered_map<CandidateKey, std::vector<VisiblePlace>, KeyBytesHash<CandidateKey>>;
CandidateViews& KeptCandidates() {
    static CandidateViews views;
    return views;
}

// Kinds read from the place tables alone: their places never move.
bool IsTableKind(PlaceType kind) {
    return kind == kPlaceCities || (kind >= kPlaceMountains && kind <= kPlaceVolcanoes);
}

// The candidates of the kind strictly inside the square and on the sphere, with their
// pixels, in the order the labeller walks them (the largest first).
std::vector<VisiblePlace> ProjectCandidates(HINSTANCE instance, GlobeRecord* globe, PlaceType kind,
                                            const std::vector<placeID>& candidates) {
    std::vector<VisiblePlace> visible;
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        BinaryAngle lat = 0, lon = 0;
        getLatLongFromPlaceID(instance, *it, kind, &lat, &lon);
        // Projected once: a place strictly inside the square and on the sphere is visible.
        const POINT pixel = GlobeLatLongToPixel(globe, lat, lon);
        if (StrictlyInside(globe->globeRect, pixel) && IsPixelOnGlobe(globe, pixel.x, pixel.y) == 0) {
            visible.push_back({*it, pixel});
        }
    }
    return visible;
}

CandidateKey CandidateKeyOf(HINSTANCE instance, GlobeRecord* globe, PlaceType kind, int count) {
    CandidateKey key{};
    key.view = ViewKeyOf(*globe);
    VisibleQuad quad{};
    GetGlobeVisibleQuad(globe, quad);
    std::memcpy(key.quad, &quad, sizeof quad);
    key.instance = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(instance));
    key.zoomed = globe->zoomLevel != 0 ? 1 : 0;
    key.kind = kind;
    key.count = count;
    key.generation = PlaceTablesGeneration();
    return key;
}

// The visible candidates of a table kind, worked out once per view; `none` when the
// kind has no place in view.
const std::vector<VisiblePlace>& KeptVisibleCandidates(HINSTANCE instance, GlobeRecord* globe, PlaceType kind,
                                                       int count, bool& none) {
    const CandidateKey key = CandidateKeyOf(instance, globe, kind, count);
    CandidateViews& views = KeptCandidates();
    auto at = views.find(key);
    if (at == views.end()) {
        if (views.size() >= kMostCandidateViews) {
            views.clear();
        }
        bool empty = false;
        const std::vector<placeID> candidates = CandidatesOf(instance, globe, kind, count, empty);
        // An empty band is kept as no places at all, which is what the labeller makes of it.
        at = views.emplace(key, empty ? std::vector<VisiblePlace>{}
                                      : ProjectCandidates(instance, globe, kind, candidates))
                 .first;
    }
    none = at->second.empty();
    return at->second;
}

// What the labels a table kind adds to a queue depend on beyond its visible places: the
// boxes taken before, the quota, the labels queued before, the budget, the place left out
// (the one given), and the label font and measure.
struct LayoutKey {
    CandidateKey candidates;
    std::uint64_t occupiedHash;
    std::int32_t occupiedCount;
    std::int32_t quota;
    std::int32_t queued;
    std::int32_t budget;
    std::int32_t given;
    std::uint32_t textGeneration;
    std::uint64_t font;
    bool operator==(const LayoutKey&) const = default;
};
static_assert(sizeof(LayoutKey) == sizeof(CandidateKey) + 40, "no padding in the key");

// What the walk added: the labels, the boxes taken, how many were placed.
struct Layout {
    std::vector<PlaceLabel> labels;
    std::vector<OccupiedBox> boxes;
    int placed = 0;
};

constexpr std::size_t kMostLayouts = 1024;

using Layouts = std::unordered_map<LayoutKey, Layout, KeyBytesHash<LayoutKey>>;
Layouts& KeptLayouts() {
    static Layouts layouts;
    return layouts;
}

std::uint64_t HashOccupied(const OccupiedList& list) {
    std::uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(list.boxes);
    for (std::size_t i = 0; i < sizeof(OccupiedBox) * static_cast<std::size_t>(list.count); ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

} // namespace

int PlaceSymbolIcon(HINSTANCE instance, int id, PlaceType kind) {
    switch (kind) {
    case kPlaceCities: {
        const PlaceRecord* r = getPlaceRecordFromPlaceID(instance, id, kind);
        return kFirstCityIcon + (r && r->extra <= 2 ? r->extra : 0);
    }
    case kPlaceMapPins: {
        const PlaceRecord* r = getPlaceRecordFromPlaceID(instance, id, kind);
        return r ? MapPinIconID(r->extra) : 0;
    }
    case kPlaceMountains:
        return 303;
    case kPlaceOceanDepths:
        return 304;
    case kPlaceRivers:
        return 305;
    case kPlaceSeasAndLakes:
        return 313;
    case kPlaceVolcanoes:
        return 306;
    case kPlaceHomeLocation:
        return GetPlaceHomeLocation().iconId;
    default:
        return 0;
    }
}

int PlotMultiplePlaces(PlaceLabelQueue* queue, HDC dc, int id, PlaceType kind, int quota,
                       const LabelPlotContext& context) {
    if (!queue) {
        GlobeError(false, "Void queue passed to AddPlaceToQueue!");
        return 0;
    }
    const int count = GetPlaceCount(kind);
    if (count <= 0) {
        if (kind != kPlaceCities && kind != kPlaceMapPins) {
            GlobeError(true, "Illegal type (%d) passed to PlotMultiplePlaces().", kind);
        }
        return 0;
    }
    if (!queue->occupied) {
        queue->occupied = std::make_unique<OccupiedList>();
    }
    GlobeRecord* globe = context.globe;
    const int given = id != 0 ? 1 : 0;
    if (id != 0) {
        BinaryAngle lat = 0, lon = 0;
        getLatLongFromPlaceID(context.instance, id, kind, &lat, &lon);
        if (PlaceLabel* label = TryLabel(queue, dc, id, kind, GlobeLatLongToPixel(globe, lat, lon), context)) {
            label->highlighted = 1;
        }
        if (quota == 1) {
            return 1;
        }
    }
    bool none = false;
    // Table places never move, so which are in view and where is kept per view, and so is
    // the layout of their labels for the same boxes taken before; pins are projected and
    // laid out afresh.
    std::vector<VisiblePlace> projected;
    const std::vector<VisiblePlace>* visible = &projected;
    LayoutKey layoutKey{};
    const bool tableKind = IsTableKind(kind);
    if (tableKind) {
        visible = &KeptVisibleCandidates(context.instance, globe, kind, count, none);
        if (none) {
            return given;
        }
        layoutKey.candidates = CandidateKeyOf(context.instance, globe, kind, count);
        layoutKey.occupiedHash = HashOccupied(*queue->occupied);
        layoutKey.occupiedCount = queue->occupied->count;
        layoutKey.quota = quota;
        layoutKey.queued = queue->count;
        layoutKey.budget = GetMaxQueuedLabels();
        layoutKey.given = id;
        layoutKey.textGeneration = LabelTextGeneration();
        layoutKey.font = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(GetPlaceLabelFont()));
        const auto at = KeptLayouts().find(layoutKey);
        if (at != KeptLayouts().end()) {
            for (const OccupiedBox& box : at->second.boxes) {
                TakeOccupiedBox(queue->occupied.get(), box);
            }
            for (const PlaceLabel& label : at->second.labels) {
                queue->labels[queue->count++] = label;
            }
            return at->second.placed + given;
        }
    } else {
        const std::vector<placeID> candidates = CandidatesOf(context.instance, globe, kind, count, none);
        if (!none) {
            projected = ProjectCandidates(context.instance, globe, kind, candidates);
        }
    }
    if (none) {
        return given; // no place of the kind in view
    }
    const DWORD start = GetTickCount();
    const int boxesBefore = queue->occupied->count;
    const int labelsBefore = queue->count;
    int placed = 0;
    int walked = 0;
    bool timedOut = false;
    for (const VisiblePlace& place : *visible) {
        if (placed >= quota || queue->count >= GetMaxQueuedLabels()) {
            break;
        }
        if (place.id == id) {
            continue;
        }
        // The clock is read every few places: reading it costs as much as trying a place.
        if ((++walked % kPlacesPerClockCheck) == 0 && GetTickCount() - start > kLabelTimeLimitMs) {
            timedOut = true;
            break;
        }
        if (TryLabel(queue, dc, place.id, kind, place.pixel, context)) {
            ++placed;
        }
    }
    // A walk cut short by the clock is not the layout of the view.
    if (tableKind && !timedOut) {
        Layouts& layouts = KeptLayouts();
        if (layouts.size() >= kMostLayouts) {
            layouts.clear();
        }
        Layout& kept = layouts[layoutKey];
        kept.boxes.assign(queue->occupied->boxes + boxesBefore, queue->occupied->boxes + queue->occupied->count);
        kept.labels.assign(queue->labels + labelsBefore, queue->labels + queue->count);
        kept.placed = placed;
    }
    return placed + given;
}

int plotPlaceLabels(PlaceLabelQueue* queue, HDC dc, std::uint32_t bits, const LabelPlotContext& context) {
    if (!queue) {
        GlobeError(false, "Void queue passed to AddPlaceToQueue!");
        return 0;
    }
    if (!queue->occupied) {
        queue->occupied = std::make_unique<OccupiedList>();
    }
    const LabelFontSelection font(dc);
    const int budget = GetMaxQueuedLabels();
    const int kinds = std::popcount(bits & kFeatureKindBits);
    int quota = kinds > 0 ? (budget - queue->count) / kinds + 1 : 0;

    int c = 0;
    if (queue->selectedID != 0) {
        c = PlotMultiplePlaces(queue, dc, queue->selectedID, queue->selectedType, 1, context);
    }
    if (queue->measuredID != 0) {
        c += PlotMultiplePlaces(queue, dc, queue->measuredID, queue->measuredType, 1, context);
    }
    const HomeLocation& home = GetPlaceHomeLocation();
    if ((bits & kFeatureHome) && home.kind != 0) {
        int f = home.number != 0 ? PlotMultiplePlaces(queue, dc, home.number, home.kind, 1, context) : 0;
        // A home that is no place of the tables is shown by a map pin of its own.
        if (f == 0 && FindMapPinAt(home.latitude, home.longitude) == -1) {
            const int pin = AddMapPin(home.latitude, home.longitude, home.name, home.iconId, kNullPinFileName,
                                      kNullPinFileName, nullptr);
            if (pin != 0) {
                f = PlotMultiplePlaces(queue, dc, pin, kPlaceMapPins, 1, context);
                if (context.homePinAdded) {
                    context.homePinAdded(pin);
                }
            }
        }
        c += f;
    }
    if (bits & kFeatureMapPins) {
        c += PlotMultiplePlaces(queue, dc, 0, kPlaceMapPins, quota, context);
    }
    for (PlaceType kind = kPlaceMountains; kind <= kPlaceVolcanoes; ++kind) {
        if (bits & (1u << kind)) {
            if (quota + c > budget) {
                quota = budget - c;
            }
            c += PlotMultiplePlaces(queue, dc, 0, kind, quota, context);
        }
    }
    if (bits & kFeatureCities) {
        c += PlotMultiplePlaces(queue, dc, 0, kPlaceCities, budget - c, context);
    }
    return c;
}
