#include "tools/movies/ScreenPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/media/avi_writer.h"
#include "tools/builder/DibFile.h"
#include "tools/builder/FontRaster.h"
#include "tools/builder/JpegFile.h"
#include "tools/builder/PiconTables.h"
#include "tools/movies/PiconMovies.h"

namespace movies {

using builder::Picture;
using Colour = builder::Rgb;

namespace {

constexpr const char* kProduct = "Terrox '97";

// The design's colours, all of them entries of the application palette so that the
// 8-bit pictures show them unchanged.
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kLightBlue{100, 156, 202};
constexpr Colour kPaleBlue{153, 204, 255};
constexpr Colour kOrange{244, 147, 70};
constexpr Colour kNavy{0, 0, 51};
constexpr Colour kPanel{0, 51, 102};
constexpr Colour kPanelDark{0, 0, 102};
constexpr Colour kShadow{0, 0, 0};
constexpr Colour kGold{255, 204, 102};

Colour ToRgb(RgbF c) {
  auto b = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f); };
  return {b(c.r), b(c.g), b(c.b)};
}

Colour Mix(Colour a, Colour b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A blend of two colours as a 4 x 4 ordered dither of the two, so that an 8-bit picture
// shows a smooth gradient between two palette entries.
Colour Dithered(Colour a, Colour b, float t, int x, int y) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return t * 16.f > static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f ? b : a;
}

// A raised frame around a box: light top-left, dark bottom-right, then a dark inner line.
void BevelFrame(Picture& p, int x, int y, int w, int h) {
  builder::FrameRect(p, x - 3, y - 3, w + 6, h + 6, kPanelDark);
  for (int i = x - 2; i < x + w + 2; ++i) {
    p.set(i, y - 2, kLightBlue);
    p.set(i, y + h + 1, kShadow);
  }
  for (int j = y - 2; j < y + h + 2; ++j) {
    p.set(x - 2, j, kLightBlue);
    p.set(x + w + 1, j, kShadow);
  }
  builder::FrameRect(p, x - 1, y - 1, w + 2, h + 2, kShadow);
}

// A box that a control covers: a panel fill in its bevel.
void PanelBox(Picture& p, int x, int y, int w, int h) {
  builder::FillRect(p, x, y, w, h, kPanel);
  BevelFrame(p, x, y, w, h);
}

void RingAround(Picture& p, int x, int y, int size) {
  builder::FillDisc(p, x - 4, y - 4, size + 8, kLightBlue);
  builder::FillDisc(p, x - 2, y - 2, size + 4, kShadow);
}

int Centred(const builder::BitmapFont& font, const std::string& text, int width) {
  return (width - builder::TextWidth(font, text)) / 2;
}

void ShadowText(Picture& p, const builder::BitmapFont& font, const std::string& text, int x, int y, Colour c) {
  builder::DrawText(p, font, text, x + 2, y + 2, kShadow);
  builder::DrawText(p, font, text, x, y, c);
}

// A band of the Blue Marble's world map, darkened, across the top of a picture.
void WorldBand(Picture& p, const EarthSources& earth, int top, int height, float light) {
  for (int y = 0; y < height; ++y) {
    const double latitude = 60.0 - 120.0 * (y + 0.5) / height;
    for (int x = 0; x < p.width; ++x) {
      const double longitude = -180.0 + 360.0 * (x + 0.5) / p.width;
      RgbF c = earth.trueColour.empty() ? RgbF{20, 40, 90} : earth.trueColour.sample(latitude, longitude);
      p.set(x, top + y, ToRgb({c.r * light, c.g * light, c.b * light}));
    }
  }
}

// An image of the Earth seen as a globe of the given diameter, centred on a position,
// with its bounding box at (x, y) of `onto`; `shade(colour, nz, ny - nx)` lights each
// pixel by how far it faces the viewer (nz) and the upper left (ny - nx).
void DrawSphere(Picture& onto, const EarthImage& image, RgbF fallback, int x, int y, int diameter, double latitude,
                double longitude, const std::function<RgbF(RgbF, double, double)>& shade) {
  const double r = diameter / 2.0, lat0 = latitude * std::numbers::pi / 180.0;
  const double sin0 = std::sin(lat0), cos0 = std::cos(lat0);
  for (int j = std::max(0, -y); j < diameter; ++j) {
    for (int i = 0; i < diameter; ++i) {
      const double nx = (i + 0.5 - r) / r, ny = (r - j - 0.5) / r, d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      const double nz = std::sqrt(1.0 - d);
      const double lat = std::asin(std::clamp(ny * cos0 + nz * sin0, -1.0, 1.0)) * 180.0 / std::numbers::pi;
      double lon = longitude + std::atan2(nx, nz * cos0 - ny * sin0) * 180.0 / std::numbers::pi;
      if (lon > 180.0) lon -= 360.0;
      if (lon < -180.0) lon += 360.0;
      onto.set(x + i, y + j, ToRgb(shade(image.empty() ? fallback : image.sample(lat, lon), nz, ny - nx)));
    }
  }
}

Picture Title(const ScreenFonts& fonts, const EarthSources& earth, const std::string& line, Colour accent,
              unsigned seed) {
  Picture p = StarField(kSplashWidth, kSplashHeight, seed);
  DrawGlobe(p, earth, 80, 20, 160, 20.0, 10.0);
  ShadowText(p, fonts.title, kProduct, Centred(fonts.title, kProduct, p.width), 184, kWhite);
  ShadowText(p, fonts.label, line, Centred(fonts.label, line, p.width), 222, accent);
  return p;
}

// The strip laid under the lists' rows and the pop-up menus' entries, which draw their
// texts black and their chosen entry orange: a light blue that deepens downwards.
Picture StripPicture() {
  Picture p(kStripWidth, kStripHeight, kPaleBlue);
  for (int y = 0; y < p.height; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(p.height);
    for (int x = 0; x < p.width; ++x) p.at(x, y) = Dithered(kPaleBlue, kLightBlue, t, x, y);
  }
  return p;
}

struct ContentsBand {
  int top, height;
  const char* label;
};

constexpr ContentsBand kContentsBands[15] = {
    {0, 25, "Environmental Globe"},
    {25, 29, "Physical Globe"},
    {54, 27, "Political Globe"},
    {81, 25, "Climate"},
    {106, 27, "The Earth"},
    {133, 21, "Mountains"},
    {154, 19, "Biomes"},
    {173, 20, "Cities"},
    {193, 20, "Issue Stories"},
    {213, 19, "Issue Globes"},
    {232, 21, "Time Lines"},
    {253, 26, "Picture Browser"},
    {279, 23, "Group List"},
    {302, 29, "Statistics"},
    {331, 25, "Around The World"},
};

// The Contents menu picture: one band per entry with its name; the highlighted picture
// lights the band.
Picture ContentsPicture(const ScreenFonts& fonts, bool highlighted) {
  Picture p(kContentsWidth, kContentsHeight, kPanel);
  for (const ContentsBand& b : kContentsBands) {
    const Colour fill = highlighted ? kLightBlue : kPanel;
    builder::FillRect(p, 0, b.top, p.width, b.height, fill);
    for (int x = 0; x < p.width; ++x) p.set(x, b.top + b.height - 1, kPanelDark);
    const Colour ink = highlighted ? kNavy : kWhite;
    builder::DrawText(p, fonts.heading, b.label, 18, b.top + (b.height - fonts.heading.height) / 2, ink);
  }
  return p;
}

// The ozone time line's hole at the peak of a season (0, 1 or 2), in pixels of the 312 x 312
// movie frame: deeper each season.
double OzoneHolePeak(int season) { return 30.0 + 10.0 * season; }
constexpr Colour kOzoneHole{153, 0, 204};

// A set button of the ozone time line: the Antarctic globe with the hole at the peak of
// the button's season, as the movie draws it, beside the season's name; the highlighted
// face lights the button.
Picture OzoneSetButtonPicture(const ScreenFonts& fonts, const EarthSources& earth, const OzoneSetButton& button,
                              bool highlighted) {
  Picture p(kOzoneButtonWidth, kOzoneButtonHeight, highlighted ? kLightBlue : kPanel);
  BevelFrame(p, 3, 3, p.width - 6, p.height - 6);
  constexpr int kGlobe = 37, kGlobeX = 8, kGlobeY = 6;
  DrawGlobe(p, earth, kGlobeX, kGlobeY, kGlobe, -90.0, 0.0);
  const double scale = static_cast<double>(kGlobe) / (kGlobeBoxSize - 12);
  const double r = (OzoneHolePeak(button.set) + 2.0) * scale, c = kGlobe / 2.0;
  for (int y = 0; y < kGlobe; ++y)
    for (int x = 0; x < kGlobe; ++x)
      if (std::hypot(x + 0.5 - c, y + 0.5 - c) <= r)
        p.at(kGlobeX + x, kGlobeY + y) = Mix(p.at(kGlobeX + x, kGlobeY + y), kOzoneHole, 0.6f);
  const Colour ink = highlighted ? kNavy : kWhite;
  builder::DrawText(p, fonts.heading, button.label, kGlobeX + kGlobe + 10, (p.height - fonts.heading.height) / 2, ink);
  return p;
}

struct ScaleSpec {
  const char* stem;
  std::string top, bottom;
};

// A scale end's label: the value rounded, with its unit.
std::string ValueLabel(float value, const char* unit) {
  return std::to_string(static_cast<int>(std::lround(value))) + unit;
}

// A colour scale: the ramp from top (fraction 1) to bottom (0) with its two end labels.
Picture ScalePicture(const ScreenFonts& fonts, const ScaleSpec& shape, const std::function<Colour(float)>& colour) {
  Picture p(kScaleWidth, kScaleHeight, kNavy);
  const int top = 18, bottom = kScaleHeight - 18, x = 8, w = 16;
  for (int y = top; y < bottom; ++y) {
    const float f = 1.f - static_cast<float>(y - top) / static_cast<float>(bottom - top - 1);
    builder::FillRect(p, x, y, w, 1, colour(f));
  }
  builder::FrameRect(p, x - 1, top - 1, w + 2, bottom - top + 2, kLightBlue);
  builder::DrawText(p, fonts.small, shape.top, 2, 2, kWhite);
  builder::DrawText(p, fonts.small, shape.bottom, 2, bottom + 3, kWhite);
  return p;
}

// The statistics globe's scale, drawn at (0, 100): the program's colour ramp (white through
// yellow to red, index 2 to 255) as a bar at x 28-34 whose rows follow the legend's index
// rows (y 110 for 255 down to y 397 for 2), and the black "No Data" box at y 401-414. The
// chart writes the values beside the bar and the words in the box.
Picture StatisticsScalePicture() {
  Picture p(kScaleWidth, kScaleHeight, kNavy);
  constexpr int x = 28, w = 7;
  auto row = [](int index) { return 9 + static_cast<int>((256 - index) * 1.13671875); };
  for (int index = 255; index >= 2; --index) {
    const int green = index <= 128 ? 255 : 256 - 2 * index, blue = index <= 128 ? 256 - 2 * index : 0;
    const Colour c{255, static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
    for (int y = row(index); y < row(index - 1) && y < kScaleHeight; ++y) builder::FillRect(p, x, y, w, 1, c);
  }
  builder::FrameRect(p, x - 1, row(255) - 1, w + 2, row(1) - row(255) + 2, kLightBlue);
  builder::FillRect(p, 0, 301, 35, 14, Colour{0, 0, 0});
  return p;
}

Colour RampColour(const Ramp& ramp, float f, Colour fallback) {
  return ramp.stops.empty() ? fallback : ToRgb(ramp.at(f));
}

std::map<std::string, Picture> ScalePictures(const ScreenFonts& fonts, const EarthSources& earth) {
  std::map<std::string, Picture> scales;
  const Colour grey{128, 128, 128};
  auto tinted = [](Colour tint) { return [tint](float f) { return Mix(Colour{0, 0, 0}, tint, 0.25f + 0.75f * f); }; };
  // Land heights above the sea's depths, as the physical globe tints them.
  scales["physC"] = ScalePicture(fonts, {"physC", "High", "Deep"}, [&](float f) {
    return f >= 0.3f ? RampColour(earth.land, (f - 0.3f) / 0.7f, grey) : RampColour(earth.sea, f / 0.3f * 0.3f, grey);
  });
  // The climate globes spread their ramps over their own spans; the scales give the
  // spans' ends in the metric units the program shows them in.
  const ValueRange& mean = earth.temperatureLevels;
  scales["meanC"] = ScalePicture(
      fonts, {"meanC", ValueLabel(TemperatureAtLevel(mean.high), " C"), ValueLabel(TemperatureAtLevel(mean.low), " C")},
      [&](float f) { return RampColour(earth.temperature, f, grey); });
  const ValueRange& spread = earth.temperatureSpread;
  scales["rangC"] =
      ScalePicture(fonts, {"rangC", ValueLabel(spread.high, " C"), ValueLabel(spread.low, " C")},
                   [&](float f) { return RampColour(earth.temperature, f, grey); });
  const ValueRange& wet = earth.precipitationLevels;
  scales["precC"] = ScalePicture(
      fonts,
      {"precC", ValueLabel(PrecipitationAtLevel(wet.high), "mm"), ValueLabel(PrecipitationAtLevel(wet.low), "mm")},
      [&](float f) { return RampColour(earth.precipitation, f, grey); });
  scales["oceaC"] =
      ScalePicture(fonts, {"oceaC", "Shallow", "Deep"}, [&](float f) { return RampColour(earth.sea, 0.3f * f, grey); });
  scales["windC"] = ScalePicture(fonts, {"windC", "High", "Low"}, tinted({102, 255, 255}));
  scales["geosC"] = ScalePicture(fonts, {"geosC", "High", "Low"}, tinted({255, 204, 153}));
  scales["statsc"] = StatisticsScalePicture();
  return scales;
}

void AddPicture(std::map<std::string, builder::Bytes>& files, const std::string& stem, const Picture& p,
                const builder::Palette& palette, bool jpeg, bool dib24) {
  files[stem + ".bmp"] = dib24 ? builder::EncodeDib24(p) : EncodeDib8Fast(p, palette);
  if (jpeg) files[stem + ".jpg"] = builder::EncodeJpeg(p);
}

// Pictures drawn in the palette's colours whatever their depth.
Picture Snapped(Picture p, const builder::Palette& palette) {
  std::unordered_map<std::uint32_t, Colour> seen;
  for (Colour& c : p.pixels) {
    const std::uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
    auto it = seen.find(key);
    if (it == seen.end()) it = seen.emplace(key, palette[builder::NearestPaletteIndex(palette, c)]).first;
    c = it->second;
  }
  return p;
}

// The about box's pictures: the title over the imagery and, below it, a calm dark panel
// behind the credits box, which the credits scroll through in white. The first design is
// the day-side Blue Marble; the second, shown while Shift is held, the night side's city
// lights.
Picture AboutPicture(const ScreenFonts& fonts, const EarthSources& earth, bool second) {
  Picture p = StarField(kAboutWidth, kAboutHeight, second ? 12u : 11u);
  if (second) {
    // A globe of city lights over Europe and Africa, rising in the top right corner,
    // beside the title.
    DrawSphere(p, earth.cityLights, RgbF{10, 20, 60}, 200, -120, 260, 35.0, 15.0, [](RgbF c, double nz, double) {
      const float rim = static_cast<float>(std::clamp(0.3 + 0.9 * nz, 0.0, 1.0));
      return RgbF{c.r * rim + 10.f, c.g * rim + 14.f, c.b * rim + 40.f * (1.f - rim) + 20.f};
    });
    ShadowText(p, fonts.title, kProduct, 20, 24, kGold);
    const std::string line = "The Earth by night";
    ShadowText(p, fonts.label, line, 22, 68, kLightBlue);
  } else {
    WorldBand(p, earth, 0, 96, 0.5f);
    for (int x = 0; x < p.width; ++x) p.set(x, 96, kLightBlue);
    ShadowText(p, fonts.title, kProduct, Centred(fonts.title, kProduct, kAboutWidth), 22, kWhite);
    const std::string line = "A world atlas on a globe";
    ShadowText(p, fonts.label, line, Centred(fonts.label, line, kAboutWidth), 66, kGold);
  }
  // The credits box, a dithered fall from panel blue to navy inside a bevel.
  const int w = kCreditsRight - kCreditsLeft, h = kCreditsBottom - kCreditsTop;
  for (int y = 0; y < h; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(h);
    for (int x = 0; x < w; ++x) {
      p.at(kCreditsLeft + x, kCreditsTop + y) = Dithered(kPanelDark, kNavy, t, x, y);
    }
  }
  BevelFrame(p, kCreditsLeft, kCreditsTop, w, h);
  const std::string foot = "Made from open data";
  builder::DrawText(p, fonts.small, foot, Centred(fonts.small, foot, kAboutWidth), kCreditsBottom + 6,
                    second ? kLightBlue : kOrange);
  return p;
}

}  // namespace

const std::vector<BackgroundSpec>& Backgrounds() {
  using L = ScreenLayout;
  static const std::vector<BackgroundSpec> table = {
      {0, "bgenvi", "Environmental Globe", L::Globe},
      {1, "bgphys", "Physical Globe", L::Globe},
      {2, "bgpoli", "Political Globe", L::Globe},
      {3, "bgatmos", "Atmosphere", L::Globe},
      {4, "bgbios", "Biosphere", L::Globe},
      {5, "bgcont", "Continental Drift", L::Globe},
      {6, "bgcrus", "Earth's Crust", L::Globe},
      {7, "bgnigh", "Earth By Night", L::Globe},
      {8, "bggeos", "Geosphere", L::Globe},
      {9, "bghydros", "Hydrosphere", L::Globe},
      {10, "bgtect", "Tectonic Plates", L::Globe},
      {11, "bgwldc", "World Clock", L::Globe},
      {12, "bgfalp", "The Alps", L::Movie},
      {13, "bgfhim", "The Himalayas", L::Movie},
      {14, "bgfroc", "The Rockies", L::Movie},
      {15, "bgfshe", "Sheep Mountain", L::Movie},
      {16, "bgbdes", "Desert", L::Movie},
      {17, "bgbmed", "Mediterranean", L::Movie},
      {18, "bgbmou", "Mountain", L::Movie},
      {19, "bgbrnf", "Rainforest", L::Movie},
      {20, "bgbsav", "Savanna", L::Movie},
      {21, "bgbcon", "Coniferous Forest", L::Movie},
      {22, "bgbtmf", "Temperate Forest", L::Movie},
      {23, "bgbtmg", "Temperate Grassland", L::Movie},
      {24, "bgbtun", "Tundra", L::Movie},
      {25, "bgcbom", "Bombay", L::City},
      {26, "bgclon", "London", L::City},
      {27, "bgcmos", "Moscow", L::City},
      {28, "bgcnyk", "New York", L::City},
      {29, "bgcsnf", "San Francisco", L::City},
      {30, "bgctok", "Tokyo", L::City},
      {31, "bgocea", "Ocean Currents", L::Globe},
      {32, "bgprec", "Precipitation", L::Globe},
      {33, "bgmean", "Temperature", L::Globe},
      {34, "bgrang", "Temperature Range", L::Globe},
      {35, "bgwind", "Wind Patterns", L::Globe},
      {36, "stacidra", "Acid Rain", L::Movie},
      {37, "bgsext", "Extinction", L::Movie},
      {38, "stglobal", "Global Warming", L::Movie},
      {39, "bgshab", "Habitat Loss", L::Movie},
      {40, "stnuclea", "Nuclear Power", L::Movie},
      {41, "bgsoil", "Oil Pollution", L::Movie},
      {42, "bgsfis", "Overfishing", L::Movie},
      {43, "bgsozo", "Ozone Story", L::Movie},
      {44, "bgspop", "Population", L::Movie},
      {45, "sttoxicw", "Toxic Waste", L::Movie},
      {46, "bgswat", "Water Use", L::Movie},
      {47, "bgmext", "Extinction Globe", L::Globe},
      {48, "bgmhab", "Habitat Loss Globe", L::Globe},
      {49, "glnuclea", "Nuclear Globe", L::Globe},
      {50, "bgmoil", "Oil Pollution Globe", L::Globe},
      {51, "bgmfis", "Overfishing Globe", L::Globe},
      {53, "bgmpop", "Population Globe", L::Globe},
      {54, "gltoxicw", "Toxic Waste Globe", L::Globe},
      {55, "tlapacid", "Acid Rain", L::TimeLine},
      {56, "bgtara", "Aral Sea", L::TimeLine},
      {57, "bgtpin", "Mount Pinatubo", L::TimeLine},
      {58, "bgtozo", "Ozone Timelapse", L::TimeLine},
      {59, "plankton", "Plankton", L::TimeLine},
      {60, "bgtsea", "Sea Level Rise", L::TimeLine},
      {61, "urbcairo", "Cairo", L::TimeLine},
      {62, "bgstat", "Statistics", L::Statistics},
      {63, "bggame", "Around The World", L::Quiz},
      {64, "bgpost", "Country View", L::Postcards},
      {65, "rttnhead", "Rotating Heads", L::Plain},
  };
  return table;
}

namespace {

// The background index of each mode that a mode picon advertises.
int BackgroundOfMode(int modeId) {
  static const std::map<int, int> table = {
      {2701, 4},  {2102, 5},  {2103, 6},  {2104, 7},  {2107, 10}, {2108, 11}, {2201, 12}, {2202, 13},
      {2203, 14}, {2204, 15}, {2301, 16}, {2302, 17}, {2303, 18}, {2304, 19}, {2305, 20}, {2306, 21},
      {2307, 22}, {2308, 23}, {2309, 24}, {2501, 25}, {2502, 26}, {2503, 27}, {2504, 28}, {2505, 29},
      {2506, 30}, {2706, 31}, {2704, 32}, {2702, 33}, {2703, 34}, {2705, 35}, {2602, 37}, {2604, 39},
      {2606, 41}, {2607, 42}, {2608, 43}, {2609, 44}, {2611, 46}, {2612, 47}, {2613, 48}, {2615, 50},
      {2616, 51}, {2618, 53}, {2402, 56}, {2403, 57}, {2404, 58}, {2406, 60}};
  auto it = table.find(modeId);
  return it == table.end() ? -1 : it->second;
}

// The mode picon row of the mode shown on a background, if there is one.
const builder::PiconRow* PiconRowOfBackground(int index) {
  for (const builder::PiconRow& row : builder::ModePiconRows()) {
    if (BackgroundOfMode(row.modeId) == index) return &row;
  }
  return nullptr;
}

}  // namespace

std::string ModeTitle(int modeId) {
  const int index = BackgroundOfMode(modeId);
  for (const BackgroundSpec& b : Backgrounds()) {
    if (b.index == index) return b.title;
  }
  return {};
}

ScreenFonts::ScreenFonts(const std::filesystem::path& folder)
    : title(builder::RasteriseFace({"Title", folder / "LiberationSans-Bold.ttf", 34, 700, 0})),
      heading(builder::RasteriseFace({"Heading", folder / "LiberationSans-Bold.ttf", 13, 700, 0})),
      label(builder::RasteriseFace({"Label", folder / "LiberationSans-Regular.ttf", 14, 400, 0})),
      small(builder::RasteriseFace({"Small", folder / "LiberationSans-Regular.ttf", 10, 400, 0})) {}

Picture StarField(int width, int height, unsigned seed, bool tile) {
  Picture p(width, height, kNavy);
  for (int y = 0; y < height; ++y) {
    const float t = tile ? 0.f : 0.8f * static_cast<float>(y) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) p.at(x, y) = Dithered(kNavy, kShadow, t, x, y);
  }
  std::uint32_t state = seed * 2654435761u + 1u;
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  const int stars = width * height / 180;
  for (int i = 0; i < stars; ++i) {
    const int x = static_cast<int>(next() % static_cast<unsigned>(width));
    const int y = static_cast<int>(next() % static_cast<unsigned>(height));
    const unsigned level = next() % 100;
    const Colour c = level < 70 ? Colour{102, 102, 153} : level < 92 ? Colour{204, 204, 204} : kWhite;
    p.set(x, y, c);
    if (level >= 97) {  // a few bright ones with a cross
      p.set(x + 1, y, Colour{153, 153, 204});
      p.set(x - 1, y, Colour{153, 153, 204});
      p.set(x, y + 1, Colour{153, 153, 204});
      p.set(x, y - 1, Colour{153, 153, 204});
    }
  }
  return p;
}

void DrawGlobe(Picture& onto, const EarthSources& earth, int x, int y, int diameter, double latitude,
               double longitude) {
  DrawSphere(onto, earth.trueColour, RgbF{30, 60, 140}, x, y, diameter, latitude, longitude,
             [](RgbF c, double nz, double upperLeft) {
               // Lit from the upper left, darker towards the rim.
               const float light =
                   static_cast<float>(std::clamp(0.35 + 0.65 * (0.6 * nz + 0.4 * upperLeft * 0.7 + 0.3), 0.2, 1.1));
               return RgbF{c.r * light, c.g * light, c.b * light};
             });
}

namespace {

// The quiz screen: the square its pictures, flags, movies and game globe are shown in;
// the question panel at the top right; beside each of the three answer buttons a socket
// and the strip its answer is written on; the box the question's value counts down in;
// the status line under the square (round, question, miles, player); and the band of
// the comment line at the foot.
void DrawQuizPanels(Picture& p, const ScreenFonts& fonts) {
  builder::FillRect(p, kGlobeBoxX, kGlobeBoxY, kGlobeBoxSize, kGlobeBoxSize, kPanel);
  // A thin frame only: the status line sits right under the square.
  builder::FrameRect(p, kGlobeBoxX - 1, kGlobeBoxY - 1, kGlobeBoxSize + 2, kGlobeBoxSize + 2, kLightBlue);
  PanelBox(p, kQuizQuestionX - 3, kQuizQuestionY - 5, 160, 102);
  for (const QuizAnswerSlot& slot : kQuizAnswerSlots) {
    PanelBox(p, slot.buttonX - 1, slot.buttonY - 1, 38, 42);
    builder::FillRect(p, kQuizAnswerX - 1, slot.textY - 4, 135, 50, kPanelDark);
    builder::FrameRect(p, kQuizAnswerX - 2, slot.textY - 5, 137, 52, kPanel);
  }
  PanelBox(p, kQuizValueX - 6, kQuizValueY - 3, 64, 20);
  const std::string worth = "Worth";
  builder::DrawText(p, fonts.label, worth, kQuizValueX - 14 - builder::TextWidth(fonts.label, worth), kQuizValueY - 1,
                    kLightBlue);
  for (int y = kQuizStatusY - 1; y < kQuizStatusY + 17; ++y) {
    for (int x = 150; x < kBackgroundWidth; ++x) p.at(x, y) = Dithered(kPanel, kPanelDark, 0.5f, x, y);
  }
  for (const QuizStatusField& field : kQuizStatusFields) {
    builder::DrawText(p, fonts.small, field.label, field.x - 5 - builder::TextWidth(fonts.small, field.label),
                      kQuizStatusY + 2, kLightBlue);
  }
  for (int y = kQuizCommentY - 4; y < kQuizCommentY + 22; ++y) {
    const float t = std::abs(static_cast<float>(y - kQuizCommentY - 9)) / 13.f;
    for (int x = 0; x < kBackgroundWidth; ++x) p.at(x, y) = Dithered(kPanelDark, p.at(x, y), t, x, y);
  }
}

}  // namespace

Picture DrawBackground(const BackgroundSpec& shape, const ScreenFonts& fonts, const EarthSources& earth) {
  Picture p = StarField(kBackgroundWidth, kBackgroundHeight, static_cast<unsigned>(shape.index) + 7u);
  WorldBand(p, earth, 0, 40, 0.55f);
  for (int x = 0; x < p.width; ++x) p.set(x, 40, kLightBlue);
  // The statistics charts write their own titles in the band above the globe box, and the
  // country view puts the country's name there: its caption stands above its page list.
  if (shape.layout == ScreenLayout::Postcards) {
    ShadowText(p, fonts.heading, shape.title, kPageListX, kPageListY - 4 - fonts.heading.height, kWhite);
  } else if (shape.layout != ScreenLayout::Statistics) {
    ShadowText(p, fonts.title, shape.title, kGlobeBoxX, 52, kWhite);
  }
  builder::DrawText(p, fonts.heading, kProduct, kBackgroundWidth - 14 - builder::TextWidth(fonts.heading, kProduct), 12,
                    kGold);

  if (shape.layout == ScreenLayout::Quiz) {
    DrawQuizPanels(p, fonts);
    return p;
  }
  const bool globe = shape.layout != ScreenLayout::Movie;
  const int globeX = shape.layout == ScreenLayout::City ? kCityGlobeBoxX : kGlobeBoxX;
  if (shape.layout == ScreenLayout::Postcards) {
    PanelBox(p, kPostcardX, kPostcardY, kPostcardWidth, kPostcardHeight);
  } else if (globe) {
    PanelBox(p, globeX, kGlobeBoxY, kGlobeBoxSize, kGlobeBoxSize);
  } else {
    PanelBox(p, 80, 143, 320, 240);
  }
  switch (shape.layout) {
    case ScreenLayout::Globe:
      PanelBox(p, 491, 69, 137, 16);   // feature combo
      PanelBox(p, 445, 98, 177, 138);  // place list with its search field
      PanelBox(p, 450, 260, 160, 84);  // picture panel
      RingAround(p, kLocatorX, kLocatorY, kLocatorSize);
      PanelBox(p, 276, 426, 236, 14);  // info box
      break;
    case ScreenLayout::Statistics:
      PanelBox(p, 0, 109, 36, 307);     // legend strip
      PanelBox(p, 445, 80, 177, 92);    // place list
      PanelBox(p, 485, 214, 137, 18);   // category list
      PanelBox(p, 445, 238, 177, 156);  // statistics list
      PanelBox(p, 195, 424, 258, 36);   // year slider
      break;
    case ScreenLayout::TimeLine:
      PanelBox(p, 195, 434, 258, 25);  // time bar
      PanelBox(p, 450, 260, 160, 84);
      break;
    case ScreenLayout::City:
    case ScreenLayout::Movie:
      PanelBox(p, 450, 260, 160, 84);
      break;
    case ScreenLayout::Plain:
    case ScreenLayout::Postcards:
    case ScreenLayout::Quiz:
      break;
  }
  // Outside the three main globes, whose panel cycles through the picons near the view,
  // the program leaves the picture panel to the background: it shows the mode's own
  // picon picture there.
  const bool panel = shape.layout == ScreenLayout::Globe || shape.layout == ScreenLayout::TimeLine ||
                     shape.layout == ScreenLayout::City || shape.layout == ScreenLayout::Movie;
  if (panel && shape.index > 2) {
    if (const builder::PiconRow* row = PiconRowOfBackground(shape.index)) {
      builder::Paste(p, ModePiconPicture(*row, earth, false, fonts), kPanelX, kPanelY);
    }
  }
  return p;
}

builder::Bytes EncodeDib8Fast(const Picture& picture, const builder::Palette& palette) {
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  std::vector<std::uint8_t> indices;
  indices.reserve(picture.pixels.size());
  for (const Colour& c : picture.pixels) {
    const std::uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
    auto it = seen.find(key);
    if (it == seen.end()) it = seen.emplace(key, builder::NearestPaletteIndex(palette, c)).first;
    indices.push_back(it->second);
  }
  return builder::EncodeDib8Indices(picture.width, picture.height, indices, palette);
}

std::map<std::string, builder::Bytes> BuildScreenPictures(const EarthSources& earth, const ScreenFonts& fonts,
                                                          const builder::Palette& palette) {
  std::map<std::string, builder::Bytes> files;
  const Picture first = Title(fonts, earth, "A world atlas on a globe", kGold, 1);
  const Picture second = Title(fonts, earth, "Countries, climates, cities and more", kLightBlue, 2);
  const Picture third = Title(fonts, earth, "Made from open data", kOrange, 3);
  AddPicture(files, "qblogo", first, palette, true, false);
  AddPicture(files, "zvnspl", second, palette, false, false);
  AddPicture(files, "zvnspl24", second, palette, true, true);
  AddPicture(files, "qorlogo", third, palette, true, false);
  AddPicture(files, "stars", StarField(128, 128, 9, true), palette, false, false);

  for (const BackgroundSpec& shape : Backgrounds()) {
    AddPicture(files, shape.stem, DrawBackground(shape, fonts, earth), palette, true, false);
  }
  AddPicture(files, "about", AboutPicture(fonts, earth, false), palette, true, false);
  AddPicture(files, "bgstoso", AboutPicture(fonts, earth, true), palette, true, false);
  const Picture strip = StripPicture();
  files["fstrip8.bmp"] = EncodeDib8Fast(strip, palette);
  files["fstrip24.bmp"] = builder::EncodeDib24(Snapped(strip, palette));
  for (bool lit : {false, true}) {
    const Picture contents = Snapped(ContentsPicture(fonts, lit), palette);
    files[std::string(lit ? "contH" : "cont") + "8.bmp"] = EncodeDib8Fast(contents, palette);
    files[std::string(lit ? "contH" : "cont") + "24.bmp"] = builder::EncodeDib24(contents);
  }
  for (const OzoneSetButton& button : OzoneSetButtons()) {
    for (bool lit : {false, true}) {
      const Picture face = Snapped(OzoneSetButtonPicture(fonts, earth, button, lit), palette);
      const std::string stem = std::string(button.stem) + (lit ? "h" : "");
      files[stem + "8.bmp"] = EncodeDib8Fast(face, palette);
      files[stem + "24.bmp"] = builder::EncodeDib24(face);
    }
  }
  for (const auto& [stem, scale] : ScalePictures(fonts, earth)) {
    files[stem + "8.bmp"] = EncodeDib8Fast(scale, palette);
    files[stem + "24.bmp"] = builder::EncodeDib24(scale);
  }
  return files;
}

namespace {

// A movie at 10 frames a second, each drawn by `draw(frame)`: 24-bit JPEG frames, or
// 8-bit RLE frames in the application palette for movies the program reads through an
// 8-bit frame decoder.
void WriteClip(const std::filesystem::path& file, int frames, const std::function<Picture(int)>& draw,
               int width = kSplashWidth, int height = kSplashHeight, bool eightBit = false) {
  const builder::Palette palette = builder::BuildAppPalette();
  platform::AviVideoSettings video;
  video.width = width;
  video.height = height;
  video.rate = 10;
  if (eightBit) {
    video.bitsPerPixel = 8;
    video.codec = platform::AviCodec::Rle8;
    for (std::size_t i = 0; i < palette.size(); ++i) video.palette[i] = {palette[i].b, palette[i].g, palette[i].r, 0};
  } else {
    video.bitsPerPixel = 24;
    video.codec = platform::AviCodec::Jpeg;
    video.jpegQuality = 75;
  }
  platform::AviWriter writer;
  if (!writer.open(file.string(), video)) throw std::runtime_error(file.string() + ": " + writer.error());
  const int pixelBytes = eightBit ? 1 : 3;
  const int stride = (width * pixelBytes + 3) & ~3;
  std::vector<std::uint8_t> dib(static_cast<std::size_t>(stride * height));
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  for (int f = 0; f < frames; ++f) {
    const Picture p = draw(f);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = &dib[static_cast<std::size_t>((height - 1 - y) * stride)];
      for (int x = 0; x < width; ++x) {
        const Colour c = p.at(x, y);
        if (eightBit) {
          const std::uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
          auto it = seen.find(key);
          if (it == seen.end()) it = seen.emplace(key, builder::NearestPaletteIndex(palette, c)).first;
          row[x] = it->second;
        } else {
          row[x * 3] = c.b;
          row[x * 3 + 1] = c.g;
          row[x * 3 + 2] = c.r;
        }
      }
    }
    if (!writer.addFrame(dib.data())) throw std::runtime_error(file.string() + ": " + writer.error());
  }
  if (!writer.close()) throw std::runtime_error(file.string() + ": " + writer.error());
}

}  // namespace

void WriteClip8(const std::filesystem::path& file, int frames, const std::function<Picture(int)>& draw, int width,
                int height) {
  WriteClip(file, frames, draw, width, height, true);
}

void WriteClip24(const std::filesystem::path& file, int frames, const std::function<Picture(int)>& draw, int width,
                 int height) {
  WriteClip(file, frames, draw, width, height, false);
}

void WriteStartupMovie(const std::filesystem::path& file, const EarthSources& earth, const ScreenFonts& fonts,
                       int frames) {
  const Picture stars = StarField(kSplashWidth, kSplashHeight, 4);
  WriteClip(file, frames, [&](int f) {
    Picture p = stars;
    DrawGlobe(p, earth, 70, 10, 180, 15.0, -180.0 + 360.0 * f / frames);
    const float shown = std::min(1.f, 3.f * static_cast<float>(f + 1) / static_cast<float>(frames));  // fades in
    ShadowText(p, fonts.title, kProduct, Centred(fonts.title, kProduct, p.width), 196, Mix(kNavy, kWhite, shown));
    return p;
  });
}

const std::vector<ModeClip>& ModeClips() {
  static const std::vector<ModeClip> clips = {
      {"falps.avi", "The Alps", 46.5, 10.0},
      {"fhimalay.avi", "The Himalayas", 28.0, 85.0},
      {"frockies.avi", "The Rockies", 45.0, -110.0},
      {"fsheepmo.avi", "Sheep Mountain", 43.7, -102.1},
      {"bdesert.avi", "Desert", 23.0, 13.0},
      {"bmed.avi", "Mediterranean", 38.0, 15.0},
      {"bmountai.avi", "Mountain", -15.0, -72.0},
      {"brainfor.avi", "Rainforest", -3.0, -60.0},
      {"bsavanna.avi", "Savanna", -2.3, 34.8},
      {"btaiga.avi", "Coniferous Forest", 60.0, 100.0},
      {"btempfor.avi", "Temperate Forest", 48.0, 10.0},
      {"btempgra.avi", "Temperate Grassland", -35.0, -62.0},
      {"btundra.avi", "Tundra", 69.0, -150.0},
      {"stextinc.avi", "Extinction", -19.0, 47.0},
      {"sthabita.avi", "Habitat Loss", 1.0, 114.0},
      {"stoilpol.avi", "Oil Pollution", 60.7, -146.9},
      {"stoverfi.avi", "Overfishing", 45.0, -51.0},
      {"stozone.avi", "Ozone Story", -60.0, 0.0},
      {"stpopula.avi", "Population", 22.0, 79.0},
      {"stwateru.avi", "Water Use", 45.0, 60.0},
  };
  return clips;
}

void WriteModeClip(const std::filesystem::path& file, const ModeClip& clip, const EarthSources& earth,
                   const ScreenFonts& fonts, int frames) {
  const Picture stars = StarField(kSplashWidth, kSplashHeight, 5);
  WriteClip(file, frames, [&](int f) {
    // The globe turns from 90 degrees west of the place to face it, and comes closer.
    const double t = frames > 1 ? static_cast<double>(f) / (frames - 1) : 1.0;
    const double ease = t * t * (3 - 2 * t);
    Picture p = stars;
    const int diameter = static_cast<int>(std::lround(150 + 330 * ease));
    double longitude = clip.longitude - 90.0 * (1 - ease);
    if (longitude < -180) longitude += 360;
    DrawGlobe(p, earth, (kSplashWidth - diameter) / 2, (kSplashHeight - diameter) / 2, diameter, clip.latitude * ease,
              longitude);
    ShadowText(p, fonts.heading, clip.title, 10, kSplashHeight - 22, kWhite);
    return p;
  });
}

// The background picture of a time line's mode, whose stars frame its movie.
unsigned TimeLineBackgroundIndex(const TimeLine& line) {
  const std::string file = line.file;
  if (file == "tlparals.avi") return 56;
  if (file == "tlppinat.avi") return 57;
  if (file == "tlpseale.avi") return 60;
  return 58;
}

int OzoneSeasonOfSet(int set) { return set == 0 ? 1 : set == 1 ? 0 : 2; }

const std::vector<OzoneSetButton>& OzoneSetButtons() {
  // Read from the top the buttons name the seasons in their order; each shows the season
  // that its control's frame set holds (OzoneSeasonOfSet).
  static const std::vector<OzoneSetButton> buttons = {
      {"ozb", 0, "First season"}, {"chb", 1, "Second season"}, {"ozclb", 2, "Third season"}};
  return buttons;
}

const std::vector<TimeLine>& TimeLines() {
  static const std::vector<TimeLine> lines = {
      {"tlparals.avi", 45.0, 60.0, 4, TimeLine::Shrinking},
      {"tlppinat.avi", 15.1, 120.3, 24, TimeLine::Spreading},
      {"tlpseale.avi", 23.0, 90.0, 26, TimeLine::Rising},
      {"tlpozone.avi", -90.0, 0.0, 448, TimeLine::Ozone},
  };
  return lines;
}

void WriteTimeLineMovie(const std::filesystem::path& file, const TimeLine& line, const EarthSources& earth) {
  constexpr int kSize = kGlobeBoxSize;
  Picture base = StarField(kSize, kSize, 6, true);
  // The time lines but the ozone one are drawn at the globe area's corner (0, 108), 416
  // wide: round the globe's box each frame carries the mode's own background there.
  const int width = line.kind == TimeLine::Ozone ? kSize : kTimeLineAreaWidth;
  Picture area = StarField(kBackgroundWidth, kBackgroundHeight, TimeLineBackgroundIndex(line) + 7u);
  DrawGlobe(base, earth, 6, 6, kSize - 12, line.latitude, line.longitude);
  const int c = kSize / 2;
  WriteClip(
      file, line.frames,
      [&](int f) {
        Picture p = base;
        const double t = line.frames > 1 ? static_cast<double>(f) / (line.frames - 1) : 0.0;
        auto overlay = [&](double radius, Colour tint, float strength) {
          for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
              if (std::hypot(x + 0.5 - c, y + 0.5 - c) <= radius) p.at(x, y) = Mix(p.at(x, y), tint, strength);
            }
          }
        };
        switch (line.kind) {
          case TimeLine::Shrinking:  // the lake at the globe's middle, smaller each step
            overlay(40.0 * (1.0 - 0.7 * t), Colour{0, 102, 204}, 0.8f);
            break;
          case TimeLine::Spreading:  // the cloud around the volcano, wider each step
            overlay(20.0 + 120.0 * t, Colour{204, 204, 204}, 0.45f);
            break;
          case TimeLine::Rising:  // the sea's tint over the coast, stronger each step
            overlay(60.0, Colour{0, 51, 204}, static_cast<float>(0.1 + 0.6 * t));
            break;
          case TimeLine::Ozone: {
            // Three seasons of 150, 149 and 149 days from June; the hole opens to a peak
            // in late September and closes again, deeper each season.
            const int set = f < 150 ? 0 : f < 299 ? 1 : 2;
            const int day = f - (set == 0 ? 0 : set == 1 ? 150 : 299);
            const double season = std::sin(std::numbers::pi * std::clamp(day / 148.0, 0.0, 1.0));
            overlay(OzoneHolePeak(OzoneSeasonOfSet(set)) * season + 2.0, kOzoneHole, 0.6f);
            break;
          }
        }
        if (width == kSize) return p;
        Picture framed(width, kSize, kNavy);
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < width; ++x) framed.at(x, y) = area.at(x, kGlobeBoxY + y);
        builder::Paste(framed, p, kGlobeBoxX, 0);
        return framed;
      },
      width, kSize, true);
}

builder::Bytes CountryPrintMap(const ClickValueMap& clicks, const builder::Palette& palette, int width) {
  const int height = width / 2;
  std::vector<std::uint8_t> values(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      values[static_cast<std::size_t>(y) * width + x] =
          clicks.at(x * clicks.width() / width, y * clicks.height() / height);
  return builder::EncodeDib8Indices(width, height, values, palette);
}

}  // namespace movies
