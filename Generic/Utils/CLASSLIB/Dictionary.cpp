/*
 * Maps keys to values by storing Associations in the inherited hash table. Lookups by key share
 * one probe, which reports a missing key as -1; the callers turn that into nilObject or, in
 * removeKey, a null pointer.
 */
#include "Generic/Utils/CLASSLIB/Dictionary.h"

void Dictionary::atPut(Object* key, Object* value) {
    auto* association = new Association(key, value);
    if (!addUnique(association))
        delete association; // refused: nothing else refers to it
}

int Dictionary::placeOfKey(const Object* key) const {
    const int size = table_.capacity();
    // An Association hashes as its key does, so the bare key leads to the same run.
    int place = table_.homeOf(*key);
    for (int probes = 0; probes < size && !IsNil(table_[place]); ++probes) {
        const Object* element = table_[place];
        if (IsMemberOf(*element, Association::className) &&
            IsEqual(*static_cast<const Association*>(element)->key(), *key))
            return place;
        place = (place + 1) % size;
    }
    return -1;
}

Object* Dictionary::associationAt(const Object* key) const {
    const int place = placeOfKey(key);
    return place < 0 ? nilObject : table_[place];
}

Object* Dictionary::at(const Object* key) const {
    const int place = placeOfKey(key);
    return place < 0 ? nilObject : static_cast<const Association*>(table_[place])->value();
}

Association* Dictionary::removeKey(const Object* key) {
    const int place = placeOfKey(key);
    if (place < 0)
        return nullptr;
    // Fetched before the removal, which empties or refills that place; the caller receives the
    // undeleted association.
    auto* association = static_cast<Association*>(table_[place]);
    remove(association);
    return association;
}
