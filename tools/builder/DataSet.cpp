#include "tools/builder/DataSet.h"

#include <stdexcept>

#include "tools/builder/Angles.h"
#include "tools/builder/Cities.h"
#include "tools/builder/ColourTables.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/FactTables.h"
#include "tools/builder/FileHierarchy.h"
#include "tools/builder/FontRaster.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/Palette.h"
#include "tools/builder/PoliticalColours.h"
#include "tools/builder/ResourcePack.h"
#include "tools/builder/Sources.h"

namespace builder {
namespace {

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void AddPlaces(DataSet& data, const BuildOptions& options, const Sources& sources,
               std::vector<NamedPlace>& citiesOut) {
  auto countries = sources.readJson("world-countries/countries.json");
  auto candidates = ReadCityCandidates(sources.readJson("city-timezones/data/cityMap.json"), countries);
  citiesOut = ChooseCities(candidates, kCityCount, FixedCityIds());
  AddPlaceKind(data.resources, kCityKind, citiesOut);
  AddPlaceKind(data.resources, kMountainKind, ReadFactTable(options.facts / "mountains.tsv", kMountainKind.extra));
  AddPlaceKind(data.resources, kOceanDepthKind,
               ReadFactTable(options.facts / "oceandepths.tsv", kOceanDepthKind.extra));
  AddPlaceKind(data.resources, kRiverKind, ReadFactTable(options.facts / "rivers.tsv", kRiverKind.extra));
  AddPlaceKind(data.resources, kSeaLakeKind, ReadFactTable(options.facts / "seaslakes.tsv", kSeaLakeKind.extra));
  AddPlaceKind(data.resources, kVolcanoKind,
               ChooseVolcanoes(sources.readJson("globe.gl/example/datasets/world_volcanoes.json"), kVolcanoCount));
}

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

  std::vector<NamedPlace> cities;
  AddPlaces(data, options, sources, cities);

  auto family = ReadCountryFamily(options.facts / "countryfamily.tsv");
  AddCountryFamily(data.resources, family, sources);
  data.files[kPoliticalClutFile] =
      BuildPoliticalClut(PoliticalColours(family, sources, palette));

  data.resources.addRcdata(kFileHierarchyId, BuildFileHierarchy());

  std::vector<BitmapFont> fonts;
  for (const FaceSpec& face : TerroxFaces(options.fonts)) fonts.push_back(RasteriseFace(face));
  data.files[kFontFile] = EncodeFon(fonts, "TERROXFT");

  data.files[kSettingsFile] = ToBytes(SettingsFileText(London(cities)));
  data.files[kDataResourceFile] = PackResources(data.resources);
  return data;
}

}  // namespace builder
