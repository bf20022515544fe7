/*
 * Keeps a multiset in a linear-probing table. Lookups start at an element's hash place and stop at
 * the first nilObject, so a removal must leave no gap inside a probe run. An add makes room first,
 * then finds a free place and stores; the order matters because growing rehashes the table.
 */
#include "Generic/Utils/CLASSLIB/Bag.h"

#include <cstdint>

Bag::Bag(int capacity, int ownsElements) : table_(capacity, ownsElements) {}

int Bag::hash() const {
    int h = 0;
    for (int i = table_.firstIndex(); i >= 0; i = table_.nextIndex(i))
        h |= table_[i]->hash();
    return h;
}

int Bag::isLess(const Object& other) const {
    if (!IsMemberOf(other, Bag::className))
        return 0;
    const auto& theirs = static_cast<const Bag&>(other);
    // Multiplicity is ignored: {a, a} is less than {a}, and an empty bag is less than any Bag.
    for (int i = table_.firstIndex(); i >= 0; i = table_.nextIndex(i))
        if (!theirs.includes(table_[i]))
            return 0;
    return 1;
}

int Bag::find(const Object* obj) const {
    const int size = table_.capacity();
    int place = table_.homeOf(*obj);
    for (int probes = 0; probes < size && !IsNil(table_[place]); ++probes) {
        if (IsEqual(*table_[place], *obj))
            return place;
        place = (place + 1) % size;
    }
    return -1;
}

int Bag::includes(const Object* obj) const { return find(obj) >= 0 ? 1 : 0; }

int Bag::occurrencesOf(const Object* obj) const {
    const int size = table_.capacity();
    int place = table_.homeOf(*obj);
    int n = 0;
    // Goes on past a match, since other elements may sit between duplicates in the same run.
    for (int probes = 0; probes < size && !IsNil(table_[place]); ++probes) {
        if (IsEqual(*table_[place], *obj))
            ++n;
        place = (place + 1) % size;
    }
    return n;
}

void Bag::makeRoom() {
    const auto size = static_cast<std::uint32_t>(table_.capacity());
    // With capacity 8 the limit is 6, so the seventh add grows the table first. An add thus leaves
    // a nilObject, which the loops in freePlaceFor and remove need in order to end.
    if (static_cast<std::uint32_t>(count_) >= 3u * size / 4u)
        table_.rehash(static_cast<int>(size));
}

int Bag::freePlaceFor(const Object* obj) const {
    int place = table_.homeOf(*obj);
    while (!IsNil(table_[place]))
        place = (place + 1) % table_.capacity();
    return place;
}

void Bag::store(int place, Object* obj) {
    table_[place] = obj;
    ++count_;
}

void Bag::add(Object* obj) {
    makeRoom();
    store(freePlaceFor(obj), obj);
}

void Bag::remove(const Object* obj) {
    int hole = find(obj);
    if (hole < 0)
        return;
    --count_;
    table_[hole] = nilObject;
    // Close the gap without tombstones: an element after the hole moves into it unless its
    // home lies cyclically in (hole, j], where it is still reachable.
    const int size = table_.capacity();
    for (int j = (hole + 1) % size; !IsNil(table_[j]); j = (j + 1) % size) {
        const int home = table_.homeOf(*table_[j]);
        // The second case is a wrapped run: with hole 6 and j 1, home 7 stays but home 5 moves.
        const bool stays = hole < j ? (hole < home && home <= j) : (home <= j || hole < home);
        if (!stays) {
            table_[hole] = table_[j];
            table_[j] = nilObject;
            hole = j;
        }
    }
}
