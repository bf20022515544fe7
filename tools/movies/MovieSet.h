// Builds every movie of the install folder's movie folder from the open sources.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "tools/movies/GlobeLayouts.h"

namespace movies {

struct MovieOptions {
  std::filesystem::path sources;  // the builder's node_modules (country and state maps)
  std::filesystem::path facts;    // the builder's facts folder (the country family)
  std::filesystem::path mapData = "/usr/share/marble/data";
  std::filesystem::path shorelines = "/usr/share/gmt-gshhg";  // GSHHG's binned files (the city maps)
  std::filesystem::path fonts = "/usr/share/fonts/truetype/liberation2";  // the titles' Liberation Sans
  std::filesystem::path out;  // the install folder; movies go to its "avi" folder, pictures to "dibs"
  LayoutSize size = LayoutSize::Quick;
  int threads = 0;  // 0: one per core
  std::function<void(const std::string&)> log;
};

// The movie folder inside the install folder, as the settings file names it.
inline constexpr const char* kMovieFolder = "avi";

// The picture folder inside the install folder.
inline constexpr const char* kPictureFolder = "dibs";

// Renders and writes every globe and city movie, the start-up movie and the screen
// pictures; throws on the first failure.
void BuildMovies(const MovieOptions& options);

}  // namespace movies
