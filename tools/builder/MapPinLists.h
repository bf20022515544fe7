// The built-in pin lists under chunks\MAPPINS: one pin file per list, each pin with its
// text, some with a picture. The cities list is large on purpose (more chunks than the
// chunk cache keeps); the others are small.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"
#include "tools/builder/ChunkFile.h"
#include "tools/builder/PlaceKinds.h"

namespace builder {

struct Pin {
  std::string name;  // Windows-1252, at most 31 characters
  double latitude = 0, longitude = 0;
  std::uint16_t iconNumber = 8;  // map-pin icon number: 0-60
  std::string text;              // Windows form: CR LF line ends
  std::string pictureType;       // "", "WBMP" or "JPEG"
  Bytes picture;
};

inline constexpr std::size_t kPinRecordSize = 44;
inline constexpr std::uint16_t kWindowsTextForm = 3;
inline constexpr int kCitiesPinCount = 700;
// The "Ten Highest Mountains", "Ten Deepest Ocean Depths", "Ten Longest Rivers", "Ten
// Largest Lakes" and "Ten Highest Volcanoes" lists: the first ten by quantity.
inline constexpr int kTenPinCount = 10;

// The chunks of one pin file: "pin_data" with the records, then one "MPIN" per pin with
// its "TEXT" and picture chunks.
std::vector<ChunkTree> PinFileChunks(const std::vector<Pin>& pins);

struct PinSources {
  const std::vector<NamedPlace>* cities;
  const std::vector<NamedPlace>* mountains;
  const std::vector<NamedPlace>* oceanDepths;
  const std::vector<NamedPlace>* rivers;
  const std::vector<NamedPlace>* seasAndLakes;
  const std::vector<NamedPlace>* volcanoes;
  std::vector<NamedPlace> states;    // name and position of each state
  std::filesystem::path factFile;    // facts/pins.tsv
  std::filesystem::path flagFolder;  // flag pictures, <code>.png
};

// Every list by its file stem ("cities", "mountain", ...).
std::map<std::string, std::vector<Pin>> BuildPinLists(const PinSources& sources);

}  // namespace builder
