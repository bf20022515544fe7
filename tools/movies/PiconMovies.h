// The mode picons' movies "exhib.avi" and "exhbmask.avi": for each mode picon a view of
// the Earth around the picon's place from the imagery, plain and framed as chosen, and
// the soft-edged mask both frames share.
#pragma once

#include <filesystem>

#include "tools/builder/PiconTables.h"
#include "tools/builder/Picture.h"
#include "tools/builder/Postcards.h"
#include "tools/movies/EarthLooks.h"

namespace movies {

struct ScreenFonts;

// The picture of one picon frame: the flat map around the row's place, its place marked,
// the mode's title as its caption.
builder::Picture ModePiconPicture(const builder::PiconRow& row, const EarthSources& earth, bool chosen,
                                  const ScreenFonts& fonts);
void WriteModePiconMovies(const std::filesystem::path& folder, const EarthSources& earth, const ScreenFonts& fonts);

// The photograph of a country's postcards: the country from above on the imagery, its
// place marked, 416 x 312.
builder::Picture PostcardPhotograph(double latitude, double longitude, std::int32_t radius, const EarthSources& earth);
// "postcard/<dir>/postcard.avi" under `out` for every postcard folder, one frame each.
void WritePostcardMovies(const std::filesystem::path& out, const std::vector<builder::FamilyEntry>& family,
                         const builder::Sources& sources, const EarthSources& earth);

}  // namespace movies
