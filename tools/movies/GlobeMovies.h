// Renders the globe movies: every frame is one grid cell of a globe description, drawn
// pixel by pixel through the camera the program reads clicks with (pixel -> latitude
// and longitude -> the look's colour there), so that what a click hits is what the
// frame shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "globe/geometry/GlobeDescription.h"
#include "tools/builder/Palette.h"
#include "tools/movies/EarthLooks.h"
#include "tools/movies/GlobeLayouts.h"

namespace movies {

// One frame of a description: a grid cell and the step of its block.
struct CellFrame {
  std::int32_t rect = 0, col = 0, row = 0, step = 0;
};

// The frames of a description in movie order, for a mode's frames per cell. Throws when
// the description's frame offsets leave gaps or overlap.
std::vector<CellFrame> DescriptionFrames(const GlobeDescription& description, int mode);

// What a movie's frames are drawn with.
struct MovieContent {
  std::vector<Look> looks;   // by rectangle index (the last one for the rest)
  bool clickValues = false;  // the country-id movie: 8-bit click values instead of a look
  int steps = 1;             // frames per cell: the steps of a look that changes with time
};

struct GlobeMovie {
  std::string file;  // name in the movie folder
  int tileId = 0;
  int mode = 0;    // a display mode using it, for its frames per cell
  int size = 312;  // frame width and height
  MovieContent content;
};

// Every globe movie the display modes name, the locator and the San Francisco globe.
const std::vector<GlobeMovie>& GlobeMovies();

// A frame as a bottom-up DIB: 24-bit BGR rows (padded to 4 bytes), or 8-bit click values.
std::vector<std::uint8_t> RenderGlobeFrame(const EarthSources& sources, const GlobeDescription& description,
                                           const CellFrame& frame, int size, const MovieContent& content);

struct RenderSettings {
  int threads = 1;
  int jpegQuality = 85;
  builder::Palette palette{};  // the 8-bit movies' colour table
  // Every step of a cell shows the cell's first step: the test data's time lines stand
  // still, and each cell is rendered once.
  bool stillSteps = false;
};

// Renders all frames of a movie (on `threads` threads) and writes it; throws on failure.
void WriteGlobeMovie(const std::filesystem::path& file, const EarthSources& sources,
                     const GlobeDescription& description, const GlobeMovie& movie, const RenderSettings& settings);

// Opens a written movie through the multimedia layer's AVI reader and checks that it
// has `frames` frames of size x size pixels at `bits` per pixel, and that its first and
// last frames decode; throws with the file's name and what differs. Every movie written
// here is checked so.
void CheckMovie(const std::filesystem::path& file, long frames, int size, int bits);

// Runs job(i) for i in [0, count) on `threads` threads; the first exception a job
// throws stops the others and is rethrown.
void ParallelFor(int count, int threads, const std::function<void(int)>& job);

}  // namespace movies
