// terrox-movies: renders the globe, locator and city movies into an install folder.
//   terrox-movies --sources <node_modules> --facts <facts folder> --out <install folder>
//                 [--maps <map data folder>] [--shorelines <GSHHG folder>] [--full | --test] [--jobs N]
#include <cstdio>
#include <exception>
#include <string>

#include "tools/movies/MovieSet.h"

namespace {

constexpr const char* kHelp =
    "usage: terrox-movies --sources DIR --facts DIR --out DIR [--maps DIR] [--shorelines DIR] [--full | --test] [--jobs N]\n"
    "Renders the globe, locator and city movies into the avi folder of an install folder.\n"
    "  --sources DIR  the open-data packages npm installed (tools/builder/node_modules)\n"
    "  --facts DIR    the builder's fact tables (tools/builder/facts)\n"
    "  --out DIR      the install folder; the movies go to its avi folder\n"
    "  --maps DIR     the Earth imagery and relief (default /usr/share/marble/data)\n"
    "  --shorelines DIR  the GSHHG shorelines and rivers (default /usr/share/gmt-gshhg)\n"
    "  --full         the full globe grids and larger city tiles, instead of the quicker set\n"
    "  --test         the smallest globe grids and city tiles, for the tests\n"
    "  --jobs N       threads to render with (default: one per core)\n"
    "  --help         shows this text\n";

// Returns the exit code for a wrong command line, so that main can print the help and leave in one
// statement.
int Usage() {
  std::fputs(kHelp, stderr);
  return 2;
}

}  // namespace

// Exits with 0 when the movies are built or help was asked for, 1 when building fails and 2 when
// the command line is wrong.
int main(int argc, char** argv) {
  movies::MovieOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i on, so the loop does not read the value as an option. At the end of the line it
    // gives an empty string, which the check for required folders or std::stoi then turns into the
    // usage text.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--sources") {
      options.sources = value();
    } else if (arg == "--facts") {
      options.facts = value();
    } else if (arg == "--out") {
      options.out = value();
    } else if (arg == "--maps") {
      options.mapData = value();
    } else if (arg == "--shorelines") {
      options.shorelines = value();
    } else if (arg == "--full") {
      // When both --full and --test are given, the later one counts.
      options.size = movies::LayoutSize::Full;
    } else if (arg == "--test") {
      options.size = movies::LayoutSize::Test;
    } else if (arg == "--jobs") {
      try {
        // std::stoi throws both for text that is no number and for one too large for an int.
        options.threads = std::stoi(value());
      } catch (const std::exception&) {
        return Usage();
      }
    } else {
      return Usage();
    }
  }
  // Checked after the loop, since the options may come in any order.
  if (options.sources.empty() || options.facts.empty() || options.out.empty()) return Usage();
  options.log = [](const std::string& line) {
    std::printf("terrox-movies: %s\n", line.c_str());
    // Flushing shows each line at once even when the output goes to a pipe or a file, where stdout
    // is buffered.
    std::fflush(stdout);
  };
  try {
    movies::BuildMovies(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terrox-movies: %s\n", e.what());
    return 1;
  }
  return 0;
}
