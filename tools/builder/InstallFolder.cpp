/*
 * Prepares the contents of the install folder: its directory tree, the default settings text and
 * the help text, plus the helpers that put bytes on disk. The two text functions only build
 * strings and touch no file; their CR LF line ends survive because WriteFile writes in binary
 * mode. Folder names occur both in the directory list and in the settings' install paths, and the
 * two have to agree.
 */
#include "tools/builder/InstallFolder.h"

#include <fstream>
#include <stdexcept>

namespace builder {

// Can be run again on an existing folder: directories already present are no error and their
// contents stay. Parents are created as needed, so the order of the list doesn't matter.
void CreateInstallFolders(const std::filesystem::path& root) {
  for (const char* folder : {"dibs", "sounds", "stats", "avi", "help", "chunks", "chunks/MAPPINS", "postcard", "game",
                             "game/sounds", "game/movies"}) {
    std::filesystem::create_directories(root / folder);
  }
}

std::string SettingsFileText(const HomeLocation& home) {
  std::string t;
  // Adds the CR LF itself, so callers pass bare lines and an empty string makes the blank line
  // between sections.
  auto line = [&](const std::string& s) { t += s + "\r\n"; };
  line("[Preferences]");
  line("Flying globe movements=0");
  line("Flying globe zooms=0");
  line("Continuous slave update=0");
  line("Continuous gridlines update=0");
  line("Metric measurement units=0");
  line("Picon delay=10");
  line("Show stars=1");
  line("Time Zone=0");
  line("");
  line("[Others]");
  line("RunCount=0");
  line("QORStretchBlt=FALSE");
  line("");
  line("[Home Location]");
  // The angles are written as signed decimal integers without conversion to degrees; a latitude of
  // -1000 becomes "Home Location Latitude=-1000".
  line("Home Location Latitude=" + std::to_string(home.latitude));
  line("Home Location Longitude=" + std::to_string(home.longitude));
  // The name is inserted as it stands, without quoting or escaping, so it must be a single line.
  line("Home Location Name=" + home.name);
  line("Home Location Icon ID=" + std::to_string(home.iconId));
  line("Home Location Place Type=" + std::to_string(home.placeType));
  line("Home Location Place Number=" + std::to_string(home.placeNumber));
  line("");
  line("[Sounds]");
  line("Music=1");
  line("Narration=1");
  line("Volume=4");
  line("");
  line("[InstallPaths]");
  // The six named folders here, dibs, sounds, stats, avi, help and chunks, are also created by
  // CreateInstallFolders; renaming one means changing both places.
  line("bitmaps=dibs");
  line("jpegs=.");
  line("sounds=sounds");
  line("stats=stats");
  line("avi=avi");
  line("pins=.");
  line("help=help");
  line("postcard=.");
  line("game=.");
  line("chunks=chunks");
  return t;
}

// Neighbouring string literals join into one paragraph and a comma ends it, so a forgotten comma
// silently merges two paragraphs. An empty entry becomes a blank line, and the title has to remain
// the first entry.
std::string HelpFileText() {
  // One line per paragraph: the help window wraps them to its width.
  static constexpr const char* kLines[] = {
      "Terrox Help",
      "TERROX: A WORLD ATLAS ON A GLOBE",
      "",
      "The globe",
      "Drag the globe to spin it. The zoom buttons under it, or Zoom In and Zoom Out in the Display "
      "menu (Ctrl and plus, Ctrl and minus), move you closer or further away; the small globe at the "
      "side shows where you are looking, and a click on it takes you back to the whole Earth. Click a "
      "place on the globe to see its name and to hear about it.",
      "",
      "The menus",
      "File opens, saves and starts map pin lists, opens the special lists (the largest cities, the "
      "highest mountains and more), and prints the screen or the data of the current mode.",
      "Edit copies and pastes in the search field, edits map pins, sets your home location, measures "
      "the distance to it, shows information about what you picked (Get Info, Ctrl and I) and holds "
      "the preferences.",
      "Contents chooses what the globe shows: the physical earth, shaded relief, political colours, "
      "the world at night, climates, the biosphere, moving continents, time zones and the world clock, "
      "city maps, the statistics of the countries as shaded globes and charts, the quiz and the "
      "Group List (Ctrl and Space).",
      "Display chooses the labels drawn on the globe: the grid, cities, map pins, mountains, ocean "
      "depths, rivers, seas and lakes, and volcanoes; Just Globe (Ctrl and J) takes them all away.",
      "Sound switches the music and the narration and sets the volume.",
      "Trail lists the places and modes you visited, so you can go back to any of them.",
      "Help shows this text and the About box.",
      "",
      "Finding places",
      "Type a name in the search field, or pick one from the place list, and the globe turns to it. "
      "The distance tool measures along great circles between two places.",
      "",
      "Map pins",
      "Pins mark places of your own with a note and a picture. Pin lists can be saved, opened and "
      "exchanged with others.",
      "",
      "The quiz",
      "The geography quiz asks up to three players to find places and countries on the globe.",
      "",
      "The data",
      "The maps, places and statistics are built from open data; the program's SOURCES files name "
      "each source and its licence.",
  };
  std::string t;
  for (const char* l : kLines) t += std::string(l) + "\r\n";
  return t;
}

// Replaces the whole file. The length comes from the view, so zero bytes inside the data are
// written like any others.
void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  // Files of nested folders (the postcard folders) bring their folder with them.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  // Binary mode stops Windows from turning the LF of each CR LF into another CR LF.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers both steps: if the open failed, the stream is already in a failed state and
  // the write does nothing.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The view borrows the vector's memory without a copy, which is enough because the bytes are
// written before the call returns.
void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
  WriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace builder
