/*
 * Draws the strip of small icons as palette indices and produces the id tables that go with it.
 * The runs table fixes the cell order: MiniIconIds expands it, and the strip builder takes each
 * cell's id from there to choose between a flag, a globe and a drawn symbol. Ids above 1000 count
 * through the country family, so the order of that list decides which flag lands in which cell.
 * Icons are painted on the key colour, and pixels left in it become the transparent index.
 */
#include "tools/builder/MiniIcons.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "tools/builder/IconArt.h"
#include "tools/builder/Picture.h"

namespace builder {
namespace {

// Ids rise by one per cell from firstId: cell 10 lies in the run {8, 33, 196} and has id 198.
// MiniIconIds appends without looking for gaps, so the runs must stay in order, touch each other
// and cover cells 0 to 449.
struct Run {
  int firstCell, lastCell, firstId;
};
constexpr Run kRuns[] = {{0, 2, 128},      {3, 3, 132},      {4, 7, 150},      {8, 33, 196},     {34, 58, 300},
                         {59, 157, 1001},  {158, 181, 1101}, {182, 299, 1126}, {300, 363, 1245}, {364, 414, 1320},
                         {415, 417, 1373}, {418, 427, 1378}, {428, 428, 2304}, {429, 449, 325}};

constexpr Rgb kWhite{255, 255, 255}, kDarkGrey{64, 64, 64}, kSea{51, 102, 204}, kGreen{0, 153, 0};

std::string Lower(std::string s) {
  // The unsigned char parameter matters, because tolower is undefined for negative values other
  // than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void Flag(Picture& cell, const std::filesystem::path& file) {
  Picture flag = ReadPng(file, kWhite);
  // The full width is tried first, with rounding: 100 x 50 gives (800 + 50) / 100 = 8 rows. A
  // square flag would need 16 rows, so it is fitted to 12 rows and becomes 12 x 12.
  int w = kIconSize, h = std::max(4, (flag.height * w + flag.width / 2) / flag.width);
  if (h > 12) {
    h = 12;
    w = std::max(4, (flag.width * h + flag.height / 2) / flag.height);
  }
  Picture small = Resample(flag, w, h);
  int x = (kIconSize - w) / 2, y = (kIconSize - h) / 2;
  Paste(cell, small, x, y);
  // The frame uses the flag's own rectangle, so it has to be drawn after the paste.
  FrameRect(cell, x, y, w, h, kDarkGrey);
}

// A globe for the groups that have no flag.
void GroupGlobe(Picture& p) {
  FillDisc(p, 1, 1, 14, kSea);
  FillRect(p, 4, 4, 4, 3, kGreen);
  FillRect(p, 8, 8, 4, 4, kGreen);
}

}  // namespace

std::map<std::string, std::string> Alpha2Codes(const Sources& sources) {
  std::map<std::string, std::string> alpha2;
  for (const auto& c : sources.readJson("world-countries/countries.json"))
    alpha2[c.value("cca3", "")] = c.value("cca2", "");
  return alpha2;
}

std::filesystem::path FlagFile(const FamilyEntry& e, const std::map<std::string, std::string>& alpha2,
                               const Sources& sources) {
  // The special cases come first, and the table is asked only when none of them has set a code.
  std::string code;
  if (e.name == "European Union") code = "eu";
  if (e.code.rfind("US-", 0) == 0) code = "us";  // no state flags in the sources: the nation's
  // The part after the prefix names the picture: "UK-ENG" becomes "gb-eng".
  if (e.code.rfind("UK-", 0) == 0) code = "gb-" + Lower(e.code.substr(3, 3));
  if (e.kind == FamilyKind::Composite && e.id == 320) code = "us";
  if (code.empty()) {
    auto it = alpha2.find(e.code);
    if (it != alpha2.end()) code = Lower(it->second);
  }
  if (code.empty()) return {};
  auto path = sources.path("svg-country-flags/png100px/" + code + ".png");
  // A code whose picture does not exist also gives an empty path, so callers have one test for
  // both cases.
  return std::filesystem::exists(path) ? path : std::filesystem::path{};
}

std::vector<std::int16_t> MiniIconIds() {
  std::vector<std::int16_t> ids;
  for (const Run& r : kRuns) {
    for (int c = r.firstCell; c <= r.lastCell; ++c)
      ids.push_back(static_cast<std::int16_t>(r.firstId + c - r.firstCell));
  }
  return ids;
}

std::vector<std::int16_t> PinIconIds() {
  std::vector<std::int16_t> ids;
  // For example, n = 20 gives 196 + 20 - 14 = 202, and n = 45 gives 325 + 45 - 40 = 330.
  for (int n = 0; n < kPinIconNumbers; ++n)
    ids.push_back(static_cast<std::int16_t>(n <= 13 ? 300 + n : n <= 39 ? 196 + n - 14 : 325 + n - 40));
  return ids;
}

// Each id takes two little-endian bytes, with no count and no end mark.
Bytes IdTable(const std::vector<std::int16_t>& ids) {
  Bytes out;
  for (std::int16_t id : ids) PutI16LE(out, id);
  return out;
}

std::vector<std::uint8_t> BuildMiniIconStrip(const std::vector<FamilyEntry>& family, const Sources& sources,
                                             const BitmapFont& font, const Palette& palette) {
  const std::map<std::string, std::string> alpha2 = Alpha2Codes(sources);
  // Colours map to the nearest entry other than the key, so no icon gets a hole.
  Palette noKey = palette;
  // Black is already at index 0 of the application palette and ties keep the lower index, so black
  // pixels map to 0 and not to the key's slot.
  noKey[kIndexMagenta] = Rgb{0, 0, 0};

  const int rows = kIconCells / kIconsPerRow;
  const int width = kIconsPerRow * kIconSize;
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(width * rows * kIconSize), kIndexMagenta);
  auto ids = MiniIconIds();
  for (int cell = 0; cell < kIconCells; ++cell) {
    int id = ids[static_cast<std::size_t>(cell)];
    Picture p(kIconSize, kIconSize, kIconKey);
    // Id 1001 is the first family entry. Ids beyond the end of the family are drawn as symbols.
    if (id > 1000 && id - 1000 <= static_cast<int>(family.size())) {
      const FamilyEntry& e = family[static_cast<std::size_t>(id - 1001)];
      // A place with no flag that is not a group either leaves its cell wholly transparent.
      if (auto file = FlagFile(e, alpha2, sources); !file.empty()) {
        Flag(p, file);
      } else if (IsGroupKind(e.kind)) {
        GroupGlobe(p);
      }
    } else {
      DrawSymbol(p, id, font);
    }
    // Cell 30 is column 5 of row 1, so it starts at x0 = 80, y0 = 16.
    int x0 = cell % kIconsPerRow * kIconSize, y0 = cell / kIconsPerRow * kIconSize;
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        // The key is tested before the colour search, which would otherwise turn the background
        // into a visible colour.
        Rgb c = p.at(x, y);
        strip[static_cast<std::size_t>((y0 + y) * width + x0 + x)] =
            c == kIconKey ? static_cast<std::uint8_t>(kIndexMagenta) : NearestPaletteIndex(noKey, c);
      }
    }
  }
  return strip;
}

}  // namespace builder
