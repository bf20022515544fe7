/*
 * Turns a list of named places into the resource tables of one place kind. A place's position
 * fixes its id, so SortPlacesByName has to run before AddPlaceKind, and the names, records and
 * sorted lists then agree through that id.
 */
#include "tools/builder/PlaceKinds.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "tools/builder/Angles.h"
#include "tools/builder/MacRoman.h"

namespace builder {

void PutPlaceRecord(Bytes& out, std::int32_t lat, std::int32_t lon, std::uint32_t quantity, std::uint16_t category,
                    std::uint16_t nameIndex, std::uint16_t extra) {
  PutI32LE(out, lat);
  PutI32LE(out, lon);
  PutU32LE(out, quantity);
  PutU16LE(out, category);
  PutU16LE(out, nameIndex);
  PutU16LE(out, extra);
}

void SortPlacesByName(std::vector<NamedPlace>& places) {
  // Stable, so names with equal sort keys keep their input order and the ids stay the same from
  // build to build.
  std::stable_sort(places.begin(), places.end(),
                   [](const NamedPlace& a, const NamedPlace& b) { return NameSortKey(a.name) < NameSortKey(b.name); });
  for (std::size_t i = 1; i < places.size(); ++i) {
    if (places[i].name == places[i - 1].name) throw std::runtime_error("two places named " + places[i].name);
  }
}

namespace {

template <typename Key>
Bytes SortedIdList(std::size_t n, Key key) {
  std::vector<std::uint16_t> ids(n);
  std::iota(ids.begin(), ids.end(), std::uint16_t{1});
  // Ids count from 1 but key takes positions from 0. Quantities 30, 10, 20 give the ids 2, 3, 1;
  // ties stay in id order.
  std::stable_sort(ids.begin(), ids.end(), [&](std::uint16_t a, std::uint16_t b) { return key(a - 1) < key(b - 1); });
  Bytes out;
  for (std::uint16_t id : ids) PutU16LE(out, id);
  return out;
}

}  // namespace

void AddPlaceKind(ResourceList& out, const PlaceKindIds& ids, const std::vector<NamedPlace>& places) {
  // Ids are 16-bit words and 0 ends the list-box list, which leaves 1 to 65535. The check comes
  // before anything is added to out.
  if (places.empty() || places.size() > 0xFFFF) throw std::runtime_error("place kind with no or too many places");
  Bytes names, records, listBox;
  std::vector<std::int32_t> lat, lon;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const NamedPlace& p = places[i];
    auto id = static_cast<std::uint16_t>(i + 1);
    PutCString(names, p.name);
    // The converted angles are kept, so the latitude and longitude lists are sorted by exactly the
    // values stored in the records.
    lat.push_back(DegreesToAngle(p.latitude));
    lon.push_back(DegreesToAngle(p.longitude));
    PutPlaceRecord(records, lat.back(), lon.back(), p.quantity, ids.category, id, p.extra);
    PutU16LE(listBox, id);
  }
  PutU16LE(listBox, 0);
  out.addRcdata(ids.names, std::move(names));
  out.addRcdata(ids.records, std::move(records));
  out.addRcdata(ids.listBox, std::move(listBox));
  out.addRcdata(ids.byQuantity, SortedIdList(places.size(), [&](std::size_t i) { return places[i].quantity; }));
  out.addRcdata(ids.byLatitude, SortedIdList(places.size(), [&](std::size_t i) { return lat[i]; }));
  out.addRcdata(ids.byLongitude, SortedIdList(places.size(), [&](std::size_t i) { return lon[i]; }));
}

}  // namespace builder
