#include "globe/labels/LabelPlotter.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "globe/GlobeErrors.h"
#include "globe/labels/LabelPlacement.h"
#include "globe/labels/LabelText.h"
#include "globe/places/PlaceCandidates.h"
#include "globe/places/PlaceDatabase.h"
#include "mappins/MapPinTable.h"
#include "platform/kernel.h"

#include <bit>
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
    const std::vector<placeID> candidates = CandidatesOf(context.instance, globe, kind, count, none);
    if (none) {
        return given; // no place of the kind in view
    }
    const DWORD start = GetTickCount();
    int placed = 0;
    int walked = 0;
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (placed >= quota || queue->count >= GetMaxQueuedLabels()) {
            break;
        }
        const int candidate = *it;
        if (candidate == id) {
            continue;
        }
        // The clock is read every few places: reading it costs as much as trying a place.
        if ((++walked % kPlacesPerClockCheck) == 0 && GetTickCount() - start > kLabelTimeLimitMs) {
            break;
        }
        BinaryAngle lat = 0, lon = 0;
        getLatLongFromPlaceID(context.instance, candidate, kind, &lat, &lon);
        // Projected once: a place strictly inside the square and on the sphere is visible.
        const POINT pixel = GlobeLatLongToPixel(globe, lat, lon);
        if (!StrictlyInside(globe->globeRect, pixel) || IsPixelOnGlobe(globe, pixel.x, pixel.y) != 0) {
            continue;
        }
        if (TryLabel(queue, dc, candidate, kind, pixel, context)) {
            ++placed;
        }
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
