// The postcard folders: for every country with a flag, postcard\<dir>\ with its flag, its
// title and three text pages as 4-bit coverage pictures, captions, page names, its spoken
// name and its profile text, from the public-domain country profiles; and the directory
// RCDATA 27200 that maps a country's name index to its folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/FontFile.h"
#include "tools/builder/ResourceList.h"
#include "tools/builder/Sources.h"

namespace builder {

inline constexpr std::uint16_t kPostcardDirectoryId = 27200;

// A folder name of at most eight characters from a country's name ("Amer_Sam"), made
// unique against `taken` by a digit at its end.
std::string PostcardFolderName(const std::string& name, std::vector<std::string>& taken);

// The parts of a country profile the postcards use, in Mac Roman; empty when missing.
struct CountryProfile {
  std::string capital, area, population, languages, government, background, location, climate, terrain, resources;
};
// The profiles by the countries' short names as the source spells them (lower case).
std::map<std::string, CountryProfile> ReadCountryProfiles(const Sources& sources);
std::optional<CountryProfile> FindProfile(const std::map<std::string, CountryProfile>& profiles,
                                          const std::string& macRomanName);

// The countries that have postcards (those with a flag), in the countries list's order,
// with their folder names; `row` is the country's position in `countries`.
struct PostcardFolder {
  int id = 0;
  std::string dir;
  std::size_t row = 0;
};
std::vector<PostcardFolder> PostcardFolders(const std::vector<int>& countries, const std::vector<FamilyEntry>& family,
                                            const Sources& sources);
// The page name of each folder's one photograph, the view from above that the movie
// renderer draws into its "postcard.avi".
inline constexpr const char* kPhotographName = "From above";

// Lines of a text cut to fit `width` pixels in the font, words kept whole.
std::vector<std::string> WrapText(const BitmapFont& font, const std::string& text, int width);

// The profile as printed: CR LF lines, Mac Roman.
std::string ProfileText(const std::string& name, const CountryProfile& profile);

// Adds the directory resource and the folders' files (paths "postcard/<dir>/<file>").
// `scratch`, when given, is where the spoken names are made.
void AddPostcards(ResourceList& resources, std::map<std::string, Bytes>& files, const std::vector<int>& countries,
                  const std::vector<FamilyEntry>& family, const Sources& sources, const BitmapFont& title,
                  const BitmapFont& body, const std::filesystem::path& scratch);

}  // namespace builder
