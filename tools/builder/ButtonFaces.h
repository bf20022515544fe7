// The small pictures kept as "DIB" resources (complete 8-bit .bmp files in the
// application palette): the button faces of the pixel-doubled view (250-275), the
// Display menu's icons (276-287) and the time-bar thumbs (288-290); and the stripe
// picture the doubled view's buttons sit on.
#pragma once

#include <map>
#include <string>

#include "tools/builder/FontFile.h"
#include "tools/builder/Palette.h"
#include "tools/builder/ResourceList.h"

namespace builder {

inline constexpr std::uint16_t kFirstDibId = 250, kLastDibId = 290;
inline constexpr const char* kDibType = "DIB";
inline constexpr const char* kStripe8File = "dibs/pdstri8.bmp";
inline constexpr const char* kStripe24File = "dibs/pdstri24.bmp";
inline constexpr int kStripeWidth = 16, kStripeHeight = 444;

void AddDibResources(ResourceList& out, const BitmapFont& font, const Palette& palette);

// The statistics view's chart-kind buttons, 23 x 23 8-bit files by their data-file names:
// stat1 the shaded globe, stat2 the line chart, stat3 the scatter chart, stat4 the ranking
// table; "_a" the released face, "_b" the pressed one.
inline constexpr int kChartButtonSize = 23;
std::map<std::string, Bytes> BuildChartButtonFaces(const Palette& palette);

// The stripe behind the doubled view's buttons, 8-bit and 24-bit.
Bytes BuildStripe8(const Palette& palette);
Bytes BuildStripe24();

}  // namespace builder
