// The latitude/longitude grid drawn into the globe frame after a fetch: meridians and
// parallels every 10 degrees in view, the equator, tropics, polar circles and prime
// meridian in their own colours; or, in its place, the hidden surprise picture.
#pragma once

#include <cstdint>

struct AviFrameCursor;

int DrawGridLines(AviFrameCursor* frame, std::uint32_t featureBits, int featuresShown);
int DrawSurprisePicture(AviFrameCursor* frame, std::uint32_t featureBits);
