// What a globe view's projection depends on: the camera and where the globe square lies.
// Two views with equal keys put every latitude and longitude on the same pixel, so what
// is worked out from the projection alone (grid lines, which places are in view and
// where) can be kept per key and used again. The program's frames come from a fixed grid
// of views, so the same keys come back as the globe turns and zooms.
#pragma once

#include "globe/geometry/GlobeRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct GlobeViewKey {
    double eye[3];
    double focal;
    double horizonDepth;
    std::int32_t width;
    std::int32_t height;
    LONG rect[4];
    bool operator==(const GlobeViewKey&) const = default;
};
static_assert(sizeof(GlobeViewKey) == 5 * sizeof(double) + 6 * 4, "no padding in the hashed key");

// The key of the globe's view, the camera brought up to date first.
inline GlobeViewKey ViewKeyOf(GlobeRecord& globe) {
    if (globe.cameraDirty)
        UpdateGlobeCamera(&globe);
    GlobeViewKey key;
    std::memset(&key, 0, sizeof key);
    const GlobeCamera& c = globe.camera;
    key.eye[0] = c.eye.x;
    key.eye[1] = c.eye.y;
    key.eye[2] = c.eye.z;
    key.focal = c.focal;
    key.horizonDepth = c.horizonDepth;
    key.width = c.width;
    key.height = c.height;
    key.rect[0] = globe.globeRect.left;
    key.rect[1] = globe.globeRect.top;
    key.rect[2] = globe.globeRect.right;
    key.rect[3] = globe.globeRect.bottom;
    return key;
}

// A hash over the bytes of a key made of plain fields without padding.
template <typename Key> struct KeyBytesHash {
    std::size_t operator()(const Key& key) const {
        std::uint64_t h = 1469598103934665603ull;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        for (std::size_t i = 0; i < sizeof key; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};
