// The picon tables: RCDATA 27000, the picons of the display modes, and RCDATA 27001, a
// picon for every country of the countries list, each 26 little-endian bytes and ended
// by the end record; and the place picons' movies "flag.avi" and "flagmask.avi" made from
// the flag pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/media/avi_writer.h"
#include "tools/builder/Bytes.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/ResourceList.h"
#include "tools/builder/Sources.h"

namespace builder {

inline constexpr std::uint16_t kModePiconTableId = 27000, kPlacePiconTableId = 27001;
inline constexpr int kPiconWidth = 160, kPiconHeight = 84;

struct PiconRow {
  int modeId = 0;
  double latitude = 0, longitude = 0;  // degrees
  int globeMode = 0, recordKind = 0, placeId = 0, frame = 0, zoomLevel = 0, weight = 0;
  std::int32_t radius = 0;
};

// The 46 mode picons in table order, frame twice the position.
const std::vector<PiconRow>& ModePiconRows();
// A country's picon: its place, a view that fits its area, a weight that grows with it.
PiconRow CountryPiconRow(int placeId, double latitude, double longitude, double areaKm2, int frame);
Bytes PiconTable(const std::vector<PiconRow>& rows);

// The country rows, then the five mode places 6101-6105, from the built family records
// and countries list; the country ids in table order come back in `countries`.
std::vector<PiconRow> PlacePiconRows(const ResourceList& resources, const std::vector<FamilyEntry>& family,
                                     const Sources& sources, std::vector<int>& countries);

// An 8-bit movie whose indices are written as they are: over a grey ramp (masks:
// index = opacity) or over the application palette (pictures).
class IndexedMovieWriter {
 public:
  IndexedMovieWriter(const std::filesystem::path& file, int width, int height, bool grey);
  // Rows top-down, `width` indices each.
  void add(const std::vector<std::uint8_t>& indices);
  void close();

 private:
  std::filesystem::path file_;
  int width_, height_;
  platform::AviWriter writer_;
};

// A picon movie, 160 x 84.
class PiconMovieWriter : public IndexedMovieWriter {
 public:
  PiconMovieWriter(const std::filesystem::path& file, bool grey)
      : IndexedMovieWriter(file, kPiconWidth, kPiconHeight, grey) {}
};

// The soft-edged mask of a rectangle: opaque inside, fading over two pixels outside.
std::vector<std::uint8_t> PiconRectMask(int x, int y, int w, int h);

// "flag.avi" and "flagmask.avi" for the place rows: frames 2p and 2p + 1 of row p are the
// country's flag, plain and framed as chosen, and its soft-edged mask. Files in `folder`.
void WritePlacePiconMovies(const std::filesystem::path& folder, const std::vector<int>& countries,
                           const std::vector<FamilyEntry>& family, const Sources& sources);

}  // namespace builder
