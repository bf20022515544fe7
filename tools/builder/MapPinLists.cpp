/*
 * Turns place lists, a tab-separated fact file and flag pictures into keyed lists of map pins, and
 * turns one such list into the chunks of a pin file. BuildPinLists sends ranked places through
 * FromPlaces and states straight to FromPlace. The fact file is read last, so its pins join the
 * end of a list with the same key or start a new one. Names arrive in Mac Roman, or in UTF-8 from
 * the fact file, and leave in Windows-1252. PinFileChunks writes the records and the per-pin
 * containers in the same order as the vector.
 */
#include "tools/builder/MapPinLists.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/builder/Angles.h"
#include "tools/builder/DibFile.h"
#include "tools/builder/JpegFile.h"
#include "tools/builder/MacRoman.h"
#include "tools/builder/Picture.h"

namespace builder {
namespace {

// Pin icon numbers of the map-pin icon table.
constexpr std::uint16_t kCityIcon = 2, kMountainIcon = 3, kDepthIcon = 4, kRiverIcon = 5, kVolcanoIcon = 6,
                        kPlainIcon = 8, kLakeIcon = 13;
// A pin name is one character shorter than the 32-byte name field of a record. The names of text
// and picture chunks keep 27 characters, so that a four-letter suffix such as "TEXT" brings them
// to 31 at most.
constexpr std::size_t kMaxPinName = 31, kTextNameChars = 27;

std::string WithSeparators(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to be written are a multiple of three: for 1234567 at
    // i = 1 and i = 4, giving 1,234,567. The test i > 0 keeps 123 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string Position(double lat, double lon) {
  char buf[64];
  // The letter carries the sign, so the number is printed without it: -33.87, 151.21 becomes "33.9
  // S, 151.2 E". Zero counts as N and E.
  std::snprintf(buf, sizeof buf, "%.1f %c, %.1f %c", std::fabs(lat), lat >= 0 ? 'N' : 'S', std::fabs(lon),
                lon >= 0 ? 'E' : 'W');
  return buf;
}

Pin FromPlace(const NamedPlace& p, std::uint16_t icon, const std::string& line) {
  Pin pin;
  // The cut comes after the conversion to a one-byte character set, so it cannot split a
  // character. The text below keeps the full name.
  pin.name = MacRomanToWindows1252(p.name).substr(0, kMaxPinName);
  pin.latitude = p.latitude;
  pin.longitude = p.longitude;
  pin.iconNumber = icon;
  pin.text = MacRomanToWindows1252(p.name) + "\r\n" + line + "\r\n" + Position(p.latitude, p.longitude) + "\r\n";
  return pin;
}

// The line callback is a plain function pointer, so the lambdas passed in cannot capture anything.
std::vector<Pin> FromPlaces(const std::vector<NamedPlace>& places, std::uint16_t icon,
                            std::string (*line)(const NamedPlace&), std::size_t limit = 1000) {
  // Pointers are sorted instead of the places, which avoids copies and leaves the caller's list in
  // its order.
  std::vector<const NamedPlace*> sorted;
  for (const NamedPlace& p : places) sorted.push_back(&p);
  // The largest quantity comes first and ties keep their source order, so the cut at the limit
  // picks the same places on every run.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->quantity > b->quantity; });
  if (sorted.size() > limit) sorted.resize(limit);
  std::vector<Pin> pins;
  for (const NamedPlace* p : sorted) pins.push_back(FromPlace(*p, icon, line(*p)));
  return pins;
}

Picture FlagPicture(const std::filesystem::path& file) {
  Picture flag = ReadPng(file, Rgb{255, 255, 255});
  // The height follows from the fixed width: a 100 x 67 flag gives 67 * 96 / 100 = 64 rows. The
  // minimum keeps a very flat picture from ending with no rows.
  int w = 96, h = std::max(1, flag.height * w / flag.width);
  return Resample(flag, w, h);
}

// A pin's picture from its table entry "<code>.bmp" (a 24-bit DIB) or "<code>.jpg".
void AddPicture(Pin& pin, const std::string& entry, const std::filesystem::path& flagFolder, const std::string& where) {
  // Without a dot the code is the whole entry and the extension stays empty, so the check below
  // throws.
  auto dot = entry.rfind('.');
  std::string code = entry.substr(0, dot), ext = dot == std::string::npos ? "" : entry.substr(dot);
  if (code.empty() || (ext != ".bmp" && ext != ".jpg"))
    throw std::runtime_error(where + ": picture is not <code>.bmp or <code>.jpg");
  Picture flag = FlagPicture(flagFolder / (code + ".png"));
  // The extension selects only the stored encoding; the source is a PNG file either way.
  if (ext == ".bmp") {
    pin.pictureType = "WBMP";
    pin.picture = EncodeDib24(flag);
  } else {
    pin.pictureType = "JPEG";
    pin.picture = EncodeJpeg(flag);
  }
}

// An empty field between two tabs is kept, but a tab at the very end adds none: "a\tb\t" gives two
// parts. This matters for the exact field count in AddFactPins.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> f;
  std::istringstream in(line);
  std::string part;
  while (std::getline(in, part, '\t')) f.push_back(part);
  return f;
}

void AddFactPins(std::map<std::string, std::vector<Pin>>& lists, const PinSources& s) {
  std::ifstream in(s.factFile);
  if (!in) throw std::runtime_error("missing " + s.factFile.string());
  std::string line;
  // The counter also advances over blank and '#' lines, so that error messages give the true
  // position in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    // The fields in order are list key, name, latitude, longitude, icon number, picture entry or
    // "-", and text.
    auto f = Split(line);
    auto where = s.factFile.string() + ":" + std::to_string(number);
    if (f.size() != 7) throw std::runtime_error(where + ": expected 7 fields");
    auto name = Utf8ToMacRoman(f[1]);
    auto text = Utf8ToMacRoman(f[6]);
    // A name that is too long stops the build here, while FromPlace shortens it.
    if (!name || !text || name->size() > kMaxPinName) throw std::runtime_error(where + ": bad name or text");
    Pin pin;
    pin.name = MacRomanToWindows1252(*name);
    pin.latitude = std::stod(f[2]);
    pin.longitude = std::stod(f[3]);
    pin.iconNumber = static_cast<std::uint16_t>(std::stoi(f[4]));
    // The test is on the unsigned value, so -1, which wraps to 65535, is refused as well.
    if (pin.iconNumber > 60) throw std::runtime_error(where + ": icon number above 60");
    pin.text = pin.name + "\r\n" + MacRomanToWindows1252(*text) + "\r\n";
    if (f[5] != "-") AddPicture(pin, f[5], s.flagFolder, where);
    lists[f[0]].push_back(std::move(pin));
  }
}

}  // namespace

std::vector<ChunkTree> PinFileChunks(const std::vector<Pin>& pins) {
  // The records in memory order: the writer counts them and swaps each field.
  Bytes records;
  auto put = [&](const void* field, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(field);
    records.insert(records.end(), b, b + n);
  };
  for (const Pin& p : pins) {
    // One record is 4 + 4 + 2 + 2 bytes and a 32-byte name, together the 44 of kPinRecordSize. The
    // leaf is given that size, so a changed field needs a changed constant.
    std::int32_t lat = DegreesToAngle(p.latitude), lon = DegreesToAngle(p.longitude);
    std::uint16_t flags = kWindowsTextForm << 8;  // built-in pin, Windows-form text
    put(&lat, 4);
    put(&lon, 4);
    put(&flags, 2);
    put(&p.iconNumber, 2);
    PutFixedString(records, p.name, 32);
  }
  std::vector<ChunkTree> top = {ChunkTree::Leaf("PDAT", "pin_data", std::move(records), kPinRecordSize)};
  // The list starts with the name of the records chunk, so that a pin called "pin_data" can be
  // told apart from it.
  std::vector<std::string> taken = {"pin_data"};
  for (const Pin& p : pins) {
    ChunkTree mpin = ChunkTree::Container("MPIN", UniqueChunkName(p.name, taken));
    std::string stem = p.name.substr(0, kTextNameChars);
    Bytes text(p.text.begin(), p.text.end());
    // The copied range ends before the string's terminator, so the closing zero is added by hand.
    text.push_back(0);
    mpin.children.push_back(ChunkTree::Leaf("TEXT", stem + "TEXT", std::move(text)));
    if (!p.pictureType.empty())
      mpin.children.push_back(ChunkTree::Leaf(p.pictureType, stem + p.pictureType, p.picture));
    top.push_back(std::move(mpin));
  }
  return top;
}

std::map<std::string, std::vector<Pin>> BuildPinLists(const PinSources& s) {
  std::map<std::string, std::vector<Pin>> lists;
  lists["cities"] = FromPlaces(
      *s.cities, kCityIcon, [](const NamedPlace& p) { return "Population " + WithSeparators(p.quantity) + "."; },
      kCitiesPinCount);
  lists["mountain"] = FromPlaces(*s.mountains, kMountainIcon, [](const NamedPlace& p) {
    // The cast drops the fraction of a foot: 8849 m is 29032.15 ft and prints as 29,032.
    return WithSeparators(p.quantity) + " m (" + WithSeparators(static_cast<std::uint64_t>(p.quantity * 3.280839895)) +
           " ft) high.";
  }, kTenPinCount);
  lists["oceandep"] = FromPlaces(*s.oceanDepths, kDepthIcon, [](const NamedPlace& p) {
    return WithSeparators(p.quantity) + " m below the sea surface.";
  }, kTenPinCount);
  lists["rivers"] = FromPlaces(*s.rivers, kRiverIcon, [](const NamedPlace& p) {
    return WithSeparators(p.quantity) + " km (" +
           WithSeparators(static_cast<std::uint64_t>(p.quantity * 0.621371192237334)) + " miles) long.";
  }, kTenPinCount);
  std::vector<NamedPlace> lakes;
  for (const NamedPlace& p : *s.seasAndLakes) {
    // "Lake" may stand anywhere in the name; the three seas are listed by name because they are
    // lakes without the word. Quantity still ranks them, although the text does not show it.
    if (p.name.find("Lake") != std::string::npos || p.name == "Caspian Sea" || p.name == "Aral Sea" ||
        p.name == "Dead Sea") {
      lakes.push_back(p);
    }
  }
  lists["lakes"] = FromPlaces(lakes, kLakeIcon, [](const NamedPlace&) { return std::string("A lake."); }, kTenPinCount);
  lists["volcanoe"] = FromPlaces(*s.volcanoes, kVolcanoIcon,
                                 [](const NamedPlace& p) { return WithSeparators(p.quantity) + " m high."; }, kTenPinCount);
  // States keep their given order and are not cut. An empty list of states creates no "us_state"
  // entry here.
  for (const NamedPlace& state : s.states) {
    lists["us_state"].push_back(FromPlace(state, kPlainIcon, "A state of the United States."));
  }
  AddFactPins(lists, s);
  return lists;
}

}  // namespace builder
