/*
 * Flattens place groups into zero-terminated lists of ids. Visit decides for each id whether to
 * append it or open it as a group; ExpandGroup locks the resource whose number is the group id,
 * and ExpandInto visits its members, which leads back to Visit. One Expansion travels through this
 * recursion with the output and a stop flag, so a limit hit at any depth ends the whole walk. The
 * remaining functions search, measure and filter lists of the same form.
 */
#include "globe/places/PlaceGroups.h"

#include "globe/GlobeErrors.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceResources.h"

#include <algorithm>
#include <string>

namespace {

// The ids have gaps (326 to 341, and 343), so a range test could not replace the lookup.
constexpr std::int16_t kCompositeCountries[] = {320, 321, 322, 323, 324, 325, 342, 344};

bool IsComposite(std::int16_t id) {
    return std::find(std::begin(kCompositeCountries), std::end(kCompositeCountries), id) !=
           std::end(kCompositeCountries);
}

struct Expansion {
    HINSTANCE instance;
    bool keepComposites;
    PlaceIdVector& out;
    // Once set it stays set: the loops stop, the error is reported once, and the ids gathered so
    // far are kept.
    bool cut = false;
};

void ExpandInto(Expansion& e, const PlaceIdList& members, int depth);

void ExpandGroup(Expansion& e, int groupId, int depth) {
    // The outermost group has depth 1, so eight nested groups are opened and the ninth is refused.
    if (depth > kMostGroupNesting) {
        if (!e.cut) {
            GlobeError(true, "ExpandGroupList - group %d nests too deep", groupId);
        }
        e.cut = true;
        return;
    }
    const std::string what = std::to_string(groupId);
    // A group that cannot be locked is reported as fatal and then adds no ids.
    ExpandInto(e, PlaceIdList(LockPlaceResource(e.instance, groupId, what.c_str(), false)), depth + 1);
}

void Append(Expansion& e, std::int16_t id) {
    // The closing 0 is added elsewhere and not counted, so a full list has 4097 entries.
    if (e.out.size() >= kMostExpandedIds) {
        if (!e.cut) {
            GlobeError(true, "ExpandGroupList - more than %zu places", kMostExpandedIds);
        }
        e.cut = true;
        return;
    }
    e.out.push_back(id);
}

// Members are compared as signed 16-bit ids: 320 and above name groups.
void Visit(Expansion& e, std::int16_t id, int depth) {
    // When composites are kept, 321 is appended while 330 is opened. A stored value of 0x8000 or
    // more turns negative and is appended as a plain id.
    if (id < static_cast<std::int16_t>(kFirstGroup) || (e.keepComposites && IsComposite(id))) {
        Append(e, id);
    } else {
        ExpandGroup(e, id, depth);
    }
}

void ExpandInto(Expansion& e, const PlaceIdList& members, int depth) {
    for (std::size_t i = 0; i < members.size() && members[i] != 0 && !e.cut; ++i) {
        Visit(e, static_cast<std::int16_t>(members[i]), depth);
    }
}

void ExpandList(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src, bool keep) {
    // src must not view dst, because clearing and refilling dst would overwrite ids still to be
    // read.
    dst.clear();
    Expansion e{instance, keep, dst};
    for (std::size_t i = 0; i < src.size() && src[i] != 0 && !e.cut; ++i) {
        Visit(e, src[i], 1);
    }
    dst.push_back(0);
}

void ExpandResource(HINSTANCE instance, int groupId, PlaceIdVector& dst, bool keep) {
    dst.clear();
    Expansion e{instance, keep, dst};
    // The group is opened directly, not through Visit, so a composite passed as groupId is
    // expanded even when keep is set; only composites among its members stay whole.
    ExpandGroup(e, groupId, 1);
    dst.push_back(0);
}

} // namespace

void ExpandGroupList(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src) {
    ExpandList(instance, dst, src, false);
}

void ExpandGroupListKeepingComposites(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src) {
    ExpandList(instance, dst, src, true);
}

void ExpandGroupResource(HINSTANCE instance, int groupId, PlaceIdVector& dst) {
    ExpandResource(instance, groupId, dst, false);
}

void ExpandGroupKeepingComposites(HINSTANCE instance, int groupId, PlaceIdVector& dst) {
    ExpandResource(instance, groupId, dst, true);
}

PlaceIdVector& expandPlaceID(HINSTANCE instance, int id, PlaceIdVector& dst) {
    if (id < kFirstGroup) {
        dst.assign({static_cast<std::int16_t>(id), 0});
    } else {
        ExpandGroupResource(instance, id, dst);
    }
    return dst;
}

// Returns 0 for a composite country and 1 for any other id.
int isNotCompositeCountry(int id) { return IsComposite(static_cast<std::int16_t>(id)) ? 0 : 1; }

int IdListLength(std::span<const std::int16_t> list) {
    int n = 0;
    // A list without a 0 ends at its size.
    while (static_cast<std::size_t>(n) < list.size() && list[static_cast<std::size_t>(n)] != 0) {
        ++n;
    }
    return n;
}

int IdListContains(int id, std::span<const std::int16_t> list) {
    // The terminator is cut off first, so a search for id 0 finds nothing.
    const auto head = list.first(static_cast<std::size_t>(IdListLength(list)));
    return std::find(head.begin(), head.end(), static_cast<std::int16_t>(id)) != head.end() ? 1 : 0;
}

void FilterToCountryList(HINSTANCE instance, PlaceIdVector& dst, std::span<const std::int16_t> src) {
    const PlaceIdList countries = getPlaceLBList(instance, kPlaceCountries);
    const std::size_t listed = countries.lengthBeforeZero();
    dst.clear();
    for (int i = 0, n = IdListLength(src); i < n; ++i) {
        const std::int16_t id = src[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < listed; ++k) {
            if (countries[k] == static_cast<placeID>(id)) {
                dst.push_back(id);
                // Stops at the first hit, so an id listed twice in the list box is still copied
                // once per occurrence in src: {5, 9, 5, 0} with only 5 listed gives {5, 5, 0}.
                break;
            }
        }
    }
    dst.push_back(0);
}
