// The font object: a LOGFONT; faces are found and sized when text is drawn.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {

struct Font : GdiObject {
    static constexpr ObjectKind kKind = ObjectKind::Font;
    Font() : GdiObject(kKind) {}
    LOGFONT log{};
};

LOGFONT MakeLogFont(int height, int weight, BYTE pitchAndFamily, const char* face);

} // namespace platform::gdi
