// Open-addressing hash tables kept in a Vector: an element lives at its hash place or the
// next free place after it (wrapping); a table grows (doubles) before it is three quarters
// full. A Bag allows duplicates (Set, in Set.h, refuses them).
#pragma once

#include "Generic/Utils/CLASSLIB/Vector.h"

class NonIndexedCollection : public Collection {
public:
    virtual void add(Object* obj) = 0;
    virtual void remove(const Object* obj) = 0;
};

class Bag : public NonIndexedCollection {
public:
    static constexpr ClassName className{"Bag"};

    // A capacity below 1 ends the process; with ownsElements 1 the table deletes the
    // elements it still holds when it is destroyed.
    Bag(int capacity, int ownsElements);

    const ClassName* classId() const override { return &className; }
    // Bitwise or of the elements' hashes.
    int hash() const override;
    // Only against a Bag (exactly): 1 when every element of this one is included in it.
    int isLess(const Object& other) const override;

    void grow(int n) override { table_.rehash(n); }
    int isEmpty() const override { return count_ == 0 ? 1 : 0; }
    int includes(const Object* obj) const override;
    int capacity() const override { return table_.capacity(); }
    int size() const override { return count_; }
    // Equal elements in the probe run from obj's hash place.
    int occurrencesOf(const Object* obj) const override;
    int firstIndex() const override { return count_ == 0 ? -1 : table_.firstIndex(); }
    Object* at(int i) const override { return table_.at(i); }
    int nextIndex(int i) const override { return table_.nextIndex(i); }
    int previousIndex(int i) const override { return table_.previousIndex(i); }

    void add(Object* obj) override;
    // Removes one element equal to obj (not deleting it); nothing when none is held.
    void remove(const Object* obj) override;

protected:
    // Grows the table when it is three quarters full.
    void makeRoom();
    // The place of the first element equal to obj in its probe run, or -1.
    int find(const Object* obj) const;
    // The first free place of obj's probe run.
    int freePlaceFor(const Object* obj) const;
    void store(int place, Object* obj);

    Vector table_;
    int count_ = 0;
};
