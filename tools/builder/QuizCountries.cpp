/*
 * Ties a fixed list of country codes to family ids and builds two tables and a movie from the
 * result. AddQuizCountries takes the ids of the postcard folders, has QuizCountryIds pick one per
 * code, and then works through that list for the name indices, the widths and the movie frames.
 * Position in the code list is therefore the shared key: entry q of both tables and frame q belong
 * to the same country, and reordering the codes moves all three together. The name index table
 * must already be among the resources.
 */
#include "tools/builder/QuizCountries.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "tools/builder/Bytes.h"
#include "tools/builder/MiniIcons.h"
#include "tools/builder/Palette.h"
#include "tools/builder/PiconTables.h"
#include "tools/builder/Picture.h"
#include "tools/builder/Postcards.h"

namespace builder {
namespace {

// The composite that stands for the United States has no code of its own.
constexpr int kUnitedStatesId = 320;

// The flag picture a mini flag is made from: the 250-pixel one where the sources have
// it, since a mini flag is up to 160 pixels wide.
Picture FlagPicture(const FamilyEntry& e, const std::map<std::string, std::string>& alpha2, const Sources& sources) {
  const std::filesystem::path small = FlagFile(e, alpha2, sources);
  if (small.empty()) throw std::runtime_error("quiz country " + e.name + " has no flag");
  // The larger picture is looked for under the same file name in a sibling of the small one's
  // folder, hence the two steps up.
  const std::filesystem::path large = small.parent_path().parent_path() / "png250px" / small.filename();
  return ReadPng(std::filesystem::exists(large) ? large : small, Rgb{255, 255, 255});
}

}  // namespace

const std::array<const char*, kQuizCountryCount>& QuizCountryCodes() {
  // Yugoslavia is Serbia, Zaire the Democratic Republic of the Congo, and Tibet, which
  // the place database does not hold as a country, Timor-Leste.
  static const std::array<const char*, kQuizCountryCount> codes = {
      "AFG", "ALB", "DZA", "AND", "AGO", "ATG", "ARG", "ARM", "AUS", "AUT",  //   0
      "AZE", "BHS", "BHR", "BGD", "BRB", "BLR", "BEL", "BLZ", "BEN", "BTN",  //  10
      "BOL", "BIH", "BWA", "BRA", "BRN", "BGR", "BFA", "BDI", "KHM", "CMR",  //  20
      "CAN", "CPV", "CAF", "TCD", "CHL", "CHN", "COL", "COM", "COG", "CRI",  //  30
      "CIV", "HRV", "CUB", "CYP", "CZE", "DNK", "DJI", "DMA", "DOM", "ECU",  //  40
      "EGY", "SLV", "GNQ", "ERI", "EST", "ETH", "FJI", "FIN", "FRA", "GAB",  //  50
      "GMB", "GEO", "DEU", "GHA", "GRC", "GRL", "GRD", "GTM", "GIN", "GNB",  //  60
      "GUY", "HTI", "HND", "HKG", "HUN", "ISL", "IND", "IDN", "IRN", "IRQ",  //  70
      "IRL", "ISR", "ITA", "JAM", "JPN", "JOR", "KAZ", "KEN", "KWT", "KGZ",  //  80
      "LAO", "LVA", "LBN", "LSO", "LBR", "LBY", "LIE", "LTU", "LUX", "MKD",  //  90
      "MDG", "MWI", "MYS", "MDV", "MLI", "MLT", "MHL", "MRT", "MUS", "MEX",  // 100
      "FSM", "MDA", "MCO", "MNG", "MAR", "MOZ", "MMR", "NAM", "NPL", "NLD",  // 110
      "NZL", "NIC", "NER", "NGA", "PRK", "NOR", "OMN", "PAK", "PAN", "PNG",  // 120
      "PRY", "PER", "PHL", "POL", "PRT", "QAT", "ROU", "RUS", "RWA", "KNA",  // 130
      "LCA", "SMR", "SAU", "STP", "SEN", "SYC", "SLE", "SGP", "SVK", "SVN",  // 140
      "SLB", "SOM", "ZAF", "KOR", "ESP", "LKA", "VCT", "SDN", "SUR", "SWZ",  // 150
      "SWE", "CHE", "SYR", "TWN", "TJK", "TZA", "THA", "TLS", "TGO", "TON",  // 160
      "TTO", "TUN", "TUR", "TKM", "UGA", "UKR", "ARE", "GBR", "USA", "URY",  // 170
      "UZB", "VUT", "VEN", "VNM", "WSM", "YEM", "SRB", "COD", "ZMB", "ZWE",  // 180
  };
  return codes;
}

// Family ids count from 1, so id 320 is family[319]; an id outside the family makes at() throw.
// The result follows the order of the codes, not that of `postcardIds`.
std::vector<int> QuizCountryIds(const std::vector<FamilyEntry>& family, const std::vector<int>& postcardIds) {
  std::vector<int> ids;
  for (const std::string code : QuizCountryCodes()) {
    // The first id that matches wins. The United States is matched by id alone.
    auto it = std::find_if(postcardIds.begin(), postcardIds.end(), [&](int id) {
      const FamilyEntry& e = family.at(static_cast<std::size_t>(id - 1));
      return code == "USA" ? id == kUnitedStatesId : e.code == code;
    });
    if (it == postcardIds.end()) throw std::runtime_error("quiz country " + code + " has no postcard folder");
    ids.push_back(*it);
  }
  return ids;
}

// A 250 by 167 flag gives 80 * 250 / 167 = 119.8, so 120. A 3:1 flag would give 240 and is held to
// 160, which squeezes it sideways when it is resampled. A height of 0 counts as 1 to avoid
// dividing by zero.
int MiniFlagWidth(int pictureWidth, int pictureHeight) {
  const double width = static_cast<double>(kMiniFlagHeight) * pictureWidth / std::max(1, pictureHeight);
  return std::clamp(static_cast<int>(std::lround(width)), 1, kMiniFlagFrameWidth);
}

void WriteMiniFlagMovie(const std::filesystem::path& file, const std::vector<int>& ids,
                        const std::vector<FamilyEntry>& family, const Sources& sources, std::vector<int>& widths) {
  const Palette palette = BuildAppPalette();
  const auto alpha2 = Alpha2Codes(sources);
  std::optional<IndexedMovieWriter> movie;
  if (!file.empty()) {
    std::filesystem::create_directories(file.parent_path());
    movie.emplace(file, kMiniFlagFrameWidth, kMiniFlagHeight, false);
  }
  std::unordered_map<std::uint32_t, std::uint8_t> nearest;  // colour -> palette index, each looked up once
  // The caller's vector is emptied first so that widths[q] stays in step with ids[q].
  widths.clear();
  for (int id : ids) {
    const Picture flag = FlagPicture(family.at(static_cast<std::size_t>(id - 1)), alpha2, sources);
    const int width = MiniFlagWidth(flag.width, flag.height);
    widths.push_back(width);
    // The width is recorded before this point, so a run with no movie file still measures every
    // flag.
    if (!movie) continue;
    // Each frame starts out black, so nothing of a wider flag before it shows beside a narrow one.
    Picture frame(kMiniFlagFrameWidth, kMiniFlagHeight, palette[kIndexBlack]);
    Paste(frame, Resample(flag, width, kMiniFlagHeight), 0, 0);
    std::vector<std::uint8_t> indices;
    indices.reserve(frame.pixels.size());
    for (const Rgb& c : frame.pixels) {
      // Red, green and blue get a byte each, so 255, 128, 0 becomes 0xFF8000 and no two colours
      // share a key.
      const std::uint32_t key = (c.r << 16) | (c.g << 8) | c.b;
      auto it = nearest.find(key);
      if (it == nearest.end()) it = nearest.emplace(key, NearestPaletteIndex(palette, c)).first;
      indices.push_back(it->second);
    }
    movie->add(indices);
  }
  if (movie) movie->close();
}

void AddQuizCountries(DataSet& data, const std::vector<int>& countries, const std::vector<FamilyEntry>& family,
                      const Sources& sources, const std::filesystem::path& scratch) {
  // This points into the resource list's own storage, which adding a resource may move, so all
  // reading from it ends before the first addRcdata below.
  const Bytes* nameIndex = data.resources.findRcdata(kNameIndexTableId);
  if (!nameIndex) throw std::logic_error("the quiz countries need the country family first");
  std::vector<int> postcardIds;
  for (const PostcardFolder& f : PostcardFolders(countries, family, sources)) postcardIds.push_back(f.id);
  const std::vector<int> ids = QuizCountryIds(family, postcardIds);

  Bytes names;
  for (int id : ids) {
    // Entries are two bytes, low byte first: id 320 is read from offsets 638 and 639.
    const std::size_t at = static_cast<std::size_t>(id - 1) * 2;
    PutU16LE(names, static_cast<std::uint16_t>(nameIndex->at(at) | (nameIndex->at(at + 1) << 8)));
  }
  data.resources.addRcdata(kQuizCountryNamesId, std::move(names));

  const std::filesystem::path movie = scratch.empty() ? std::filesystem::path() : scratch / "miniflag.avi";
  std::vector<int> widths;
  WriteMiniFlagMovie(movie, ids, family, sources, widths);
  Bytes table;
  for (int w : widths) PutU16LE(table, static_cast<std::uint16_t>(w));
  data.resources.addRcdata(kMiniFlagWidthsId, std::move(table));
  // Both tables are already in place here; only the movie is left out.
  if (movie.empty()) return;
  std::ifstream in(movie, std::ios::binary);
  data.files[kMiniFlagFile] = Bytes(std::istreambuf_iterator<char>(in), {});
  // Windows normally refuses to delete a file that is still open, so the stream is closed before
  // the removal.
  in.close();
  std::filesystem::remove(movie);
}

}  // namespace builder
