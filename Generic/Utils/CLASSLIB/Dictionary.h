// Key/value pairs kept as Associations in a Set: one association per key (by the library's
// equality of the keys). The program keys its dictionaries with Integers.
#pragma once

#include "Generic/Utils/CLASSLIB/Association.h"
#include "Generic/Utils/CLASSLIB/Set.h"

class Dictionary : public Set {
public:
    static constexpr ClassName className{"Dictionary"};

    // A capacity below 1 ends the process. Built as owner, the dictionary deletes its
    // associations (not their keys or values) when it is destroyed.
    Dictionary(int capacity, int ownsElements) : Set(capacity, ownsElements) {}

    const ClassName* classId() const override { return &className; }

    // Adds (key, value) unless an equal key is present, in which case the old association
    // and value stay. The key and value remain the caller's.
    void atPut(Object* key, Object* value);
    // The association with an equal key, or nil.
    Object* associationAt(const Object* key) const;
    // The value of an equal key, or nil.
    Object* at(const Object* key) const;
    // Takes out the association with an equal key and returns it (the caller deletes it and
    // its key), or null when there is none. Removing with remove() needs the association
    // itself: a key of another class compares equal to any association.
    Association* removeKey(const Object* key);

    // The table walk of the collection protocol stays available beside the keyed at().
    using Set::at;

private:
    int placeOfKey(const Object* key) const;
};
