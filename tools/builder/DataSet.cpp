/*
 * Builds the whole install set in memory by letting one generator after another add to the same
 * DataSet, either as resources or as files keyed by path. Later steps lean on earlier ones: the
 * state pins are read back from the family records already stored, the home location comes from
 * the chosen cities, and icons, buttons and postcards use the rasterised fonts. The palette comes
 * first because the picture encoders map colours through it. Packing the resources comes last, so
 * that the packed file holds all of them.
 */
#include "tools/builder/DataSet.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/builder/Angles.h"
#include "tools/builder/ButtonChunks.h"
#include "tools/builder/ButtonFaces.h"
#include "tools/builder/Cities.h"
#include "tools/builder/ColourTables.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/CursorArt.h"
#include "tools/builder/DibFile.h"
#include "tools/builder/FactTables.h"
#include "tools/builder/FileHierarchy.h"
#include "tools/builder/FontRaster.h"
#include "tools/builder/InfoTexts.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/MapPinLists.h"
#include "tools/builder/MiniIcons.h"
#include "tools/builder/Palette.h"
#include "tools/builder/PiconTables.h"
#include "tools/builder/PoliticalColours.h"
#include "tools/builder/Postcards.h"
#include "tools/builder/QuizCountries.h"
#include "tools/builder/QuizData.h"
#include "tools/builder/ResourcePack.h"
#include "tools/builder/Sounds.h"
#include "tools/builder/Sources.h"
#include "tools/builder/Statistics.h"
#include "tools/builder/UsStates.h"
#include "tools/movies/GlobeLayouts.h"

namespace builder {
namespace {

// Copies the characters alone; no terminating zero is added.
Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The lists outlive AddPlaces because the pin lists point into them and London looks up a city by
// its position.
struct PlaceSets {
  std::vector<NamedPlace> cities, mountains, oceanDepths, rivers, seasAndLakes, volcanoes;
};

PlaceSets AddPlaces(DataSet& data, const BuildOptions& options, const Sources& sources) {
  PlaceSets s;
  auto countries = sources.readJson("world-countries/countries.json");
  auto candidates = ReadCityCandidates(sources.readJson("city-timezones/data/cityMap.json"), countries);
  // The anchors tie certain cities to fixed ids. London relies on the result being in id order,
  // with id 1 at index 0.
  s.cities = ChooseCities(candidates, kCityCount, FixedCityIds());
  s.mountains = ReadFactTable(options.facts / "mountains.tsv", kMountainKind.extra);
  s.oceanDepths = ReadFactTable(options.facts / "oceandepths.tsv", kOceanDepthKind.extra);
  s.rivers = ReadFactTable(options.facts / "rivers.tsv", kRiverKind.extra);
  s.seasAndLakes = ReadFactTable(options.facts / "seaslakes.tsv", kSeaLakeKind.extra);
  s.volcanoes = ChooseVolcanoes(sources.readJson("globe.gl/example/datasets/world_volcanoes.json"), kVolcanoCount);
  AddPlaceKind(data.resources, kCityKind, s.cities);
  AddPlaceKind(data.resources, kMountainKind, s.mountains);
  AddPlaceKind(data.resources, kOceanDepthKind, s.oceanDepths);
  AddPlaceKind(data.resources, kRiverKind, s.rivers);
  AddPlaceKind(data.resources, kSeaLakeKind, s.seasAndLakes);
  AddPlaceKind(data.resources, kVolcanoKind, s.volcanoes);
  return s;
}

// The states with the positions their generated records hold.
std::vector<NamedPlace> States(const std::vector<FamilyEntry>& family, const ResourceList& resources) {
  // The lookup result is dereferenced at once, so AddCountryFamily must already have stored the
  // records.
  const Bytes& records = *resources.findRcdata(kFamilyRecordsId);
  std::vector<NamedPlace> states;
  for (const FamilyEntry& e : family) {
    if (!IsStateCode(e.code)) continue;
    // Ids count from 1, so the entry with id 3 starts at 2 * kPlaceRecordSize. Its first two
    // 32-bit words are latitude and longitude; the casts to signed bring back southern and western
    // angles as negative values.
    const std::uint8_t* r = &records[static_cast<std::size_t>(e.id - 1) * kPlaceRecordSize];
    states.push_back({e.name, AngleToDegrees(static_cast<std::int32_t>(GetU32LE(r))),
                      AngleToDegrees(static_cast<std::int32_t>(GetU32LE(r + 4))), 0, 0});
  }
  return states;
}

void AddPinLists(DataSet& data, const PlaceSets& places, std::vector<NamedPlace> states, const BuildOptions& options,
                 const Sources& sources) {
  // PinSources takes pointers to the place lists, so places must stay alive and unchanged until
  // BuildPinLists returns. The states are handed over by move.
  PinSources s{&places.cities,    &places.mountains,          &places.oceanDepths,
               &places.rivers,    &places.seasAndLakes,       &places.volcanoes,
               std::move(states), options.facts / "pins.tsv", sources.path("svg-country-flags/png100px")};
  auto lists = BuildPinLists(s);
  for (const char* stem : kPinListNames) {
    auto it = lists.find(stem);
    // Every name in kPinListNames also gets an entry in the file hierarchy table, so an absent or
    // empty list stops the build instead of leaving an entry without its file.
    if (it == lists.end() || it->second.empty()) throw std::runtime_error(std::string("no pins for list ") + stem);
    std::string file = stem;
    // "cities" becomes chunks/MAPPINS/CITIES.PIN, the same upper-case name that BuildFileHierarchy
    // writes. The cast to unsigned char matters because toupper is undefined for negative values.
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    data.files["chunks/MAPPINS/" + file + ".PIN"] = EncodeChunkFile(PinFileChunks(it->second));
  }
  // The text the pin dialog shows for a pin that has none yet.
  data.files["stats/emptypin.sts"] = ToBytes(std::string("Type your notes about this place here.\r\n"));
}

// The picon tables, and the place picons' movies (made in the scratch folder, which the
// tests leave empty).
std::vector<int> AddPicons(DataSet& data, const std::vector<FamilyEntry>& family, const Sources& sources,
                           const std::filesystem::path& scratch) {
  data.resources.addRcdata(kModePiconTableId, PiconTable(ModePiconRows()));
  std::vector<int> countries;
  // countries starts empty and only this call can fill it, so it has to come before the movies are
  // written and before the list is returned to the postcard and quiz steps.
  data.resources.addRcdata(kPlacePiconTableId, PiconTable(PlacePiconRows(data.resources, family, sources, countries)));
  // Without a scratch folder the tables are still added, but the two avi files are absent from
  // data.files.
  if (scratch.empty()) return countries;
  const std::filesystem::path folder = scratch / "picons";
  WritePlacePiconMovies(folder, countries, family, sources);
  for (const char* name : {"flag.avi", "flagmask.avi"}) {
    // The finished movies are read back into memory. Each stream closes at the end of its pass,
    // before remove_all deletes the folder.
    std::ifstream in(folder / name, std::ios::binary);
    data.files[std::string("avi/") + name] = Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove_all(folder);
  return countries;
}

// Finds London's anchor by name, then takes the city at id - 1 and converts its degrees to the
// program's angles. A list too short for the id makes at() throw.
HomeLocation London(const std::vector<NamedPlace>& cities) {
  for (const CityAnchor& a : FixedCityIds()) {
    if (a.name != "London") continue;
    const NamedPlace& p = cities.at(static_cast<std::size_t>(a.id - 1));
    return {DegreesToAngle(p.latitude), DegreesToAngle(p.longitude), p.name, 300 + p.extra, 1, a.id};
  }
  throw std::logic_error("London has no fixed id");
}

}  // namespace

DataSet BuildDataSet(const BuildOptions& options) {
  DataSet data;
  Sources sources(options.sources);

  Palette palette = BuildAppPalette();
  data.files[kPaletteFile] = ToBytes(PaletteFileText(palette));
  data.files[kPalTableFile] = BuildPalTable(palette);
  data.files[kBlendFile] = BuildBlendTables(palette);

  PlaceSets places = AddPlaces(data, options, sources);

  auto family = ReadCountryFamily(options.facts / "countryfamily.tsv");
  // Must precede the States call below, which reads these records back.
  AddCountryFamily(data.resources, family, sources);
  data.files[kPoliticalClutFile] = BuildPoliticalClut(PoliticalColours(family, sources, palette));
  AddStatistics(data.resources, data.files, BuildStatistics(family, sources));

  const std::vector<int> countries = AddPicons(data, family, sources, options.scratch);
  data.resources.addRcdata(kFileHierarchyId, BuildFileHierarchy());
  AddPinLists(data, places, States(family, data.resources), options, sources);

  std::vector<BitmapFont> fonts;
  // The order of TerroxFaces matters: indices 2 and 3 are picked out below as the lettering for
  // icons, buttons and postcards.
  for (const FaceSpec& face : TerroxFaces(options.fonts)) fonts.push_back(RasteriseFace(face));
  data.files[kFontFile] = EncodeFon(fonts, "TERROXFT");

  // A reference into fonts, so the vector must not grow from here on.
  const BitmapFont& letters = fonts.at(2);  // "TerroxB 11"
  // The height is whole rows times the icon size. Were kIconCells not a multiple of kIconsPerRow,
  // the division would drop the partial row, and the encoder throws if the strip's pixel count
  // differs from width times height.
  data.files[kMiniIconFile] = EncodeDib8Indices(kIconsPerRow * kIconSize, kIconCells / kIconsPerRow * kIconSize,
                                                BuildMiniIconStrip(family, sources, letters, palette), palette);
  data.resources.addRcdata(kIconIdTableId, IdTable(MiniIconIds()));
  data.resources.addRcdata(kPinIconTableId, IdTable(PinIconIds()));
  AddDibResources(data.resources, letters, palette);
  data.files[kStripe8File] = BuildStripe8(palette);
  data.files[kStripe24File] = BuildStripe24();
  for (auto& [name, file] : BuildChartButtonFaces(palette)) data.files[name] = std::move(file);
  data.files[kButtonFile] = EncodeChunkFile(ButtonChunks(fonts.at(3), palette));  // "TerroxXB 11" letters

  data.files[kSettingsFile] = ToBytes(SettingsFileText(London(places.cities)));
  data.files[kHelpFile] = ToBytes(HelpFileText());
  data.files[kCreditsFile] = ToBytes(ReadCredits(options.facts / kCreditsTable));
  for (const auto& [name, text] : ReadInfoTexts(options.facts / kInfoTextsTable)) {
    data.files[kInfoFolder + name] = ToBytes(text);
  }
  AddPostcards(data.resources, data.files, countries, family, sources, fonts.at(3), letters, options.scratch);
  // merge keeps an entry that files already holds under the same name, whereas the assignments
  // above replace it.
  data.files.merge(BuildSounds(options.scratch, data.narrationStandIns));
  // The layouts of the globe and city movies, which tools/movies renders.
  const movies::LayoutSize layouts = options.profile == Profile::Full   ? movies::LayoutSize::Full
                                     : options.profile == Profile::Test ? movies::LayoutSize::Test
                                                                        : movies::LayoutSize::Quick;
  // Each layout is stored under the named type TILE, with its id narrowed to 16 bits and its bytes
  // moved rather than copied.
  for (auto& tile : movies::LayoutResources(layouts)) {
    data.resources.add(ResourceKey::Text("TILE"), ResourceKey::Number(static_cast<std::uint16_t>(tile.id)),
                       std::move(tile.bytes));
  }
  AddQuizData(data, options.facts, sources);
  AddQuizCountries(data, countries, family, sources, options.scratch);
  AddCursorsAndIcons(data.resources);
  // Has to follow every step that adds resources: one added later would be in data.resources but
  // not in this file.
  data.files[kDataResourceFile] = PackResources(data.resources);
  return data;
}

}  // namespace builder
