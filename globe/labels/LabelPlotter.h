// Queuing the labels of a globe redraw: the selected and measured places first, the
// home location, map pins, the feature kinds in turn and the cities last, each kind
// within its quota, the label budget and a one-second limit.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "platform/types.h"

#include <cstdint>

// Feature bits of the main window: bit (1 << kind) labels that kind.
constexpr std::uint32_t kFeatureCities = 1u << 1;
constexpr std::uint32_t kFeatureMapPins = 1u << 5;
constexpr std::uint32_t kFeatureHome = 0x800;
constexpr std::uint32_t kFeatureGrid = 0x1000;
constexpr std::uint32_t kFeatureKindBits = 0x1FFFE; // bits 1..16
constexpr std::uint32_t kLabelTimeLimitMs = 1000;

struct LabelPlotContext {
    HINSTANCE instance = nullptr;
    GlobeRecord* globe = nullptr; // the globe the labels are projected through
    // Told when the home location got a map pin of its own to be labelled by.
    void (*homePinAdded)(int pinId) = nullptr;
};

// The mini icon of a place's symbol by kind.
int PlaceSymbolIcon(HINSTANCE instance, int id, PlaceType kind);

// Labels the given place (id not 0), highlighted, then up to quota more of the kind,
// largest first. Returns the labels placed by the walk, plus 1 when a place was given.
int PlotMultiplePlaces(PlaceLabelQueue* queue, HDC dc, int id, PlaceType kind, int quota,
                       const LabelPlotContext& context);
// Queues the labels the feature bits ask for; returns the labels counted.
int plotPlaceLabels(PlaceLabelQueue* queue, HDC dc, std::uint32_t bits, const LabelPlotContext& context);
