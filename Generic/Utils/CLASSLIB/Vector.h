// A fixed array of object places, each nil until set; also the storage of every other
// vector-backed collection and of the hash tables.
#pragma once

#include "Generic/Utils/CLASSLIB/Collection.h"

#include <vector>

class Vector : public IndexedCollection {
public:
    static constexpr ClassName className{"Vector"};

    // A capacity below 1 ends the process (CollectionBoundsFailure). With ownsElements 1
    // the vector deletes the elements it still holds when it is destroyed.
    Vector(int capacity, int ownsElements);
    ~Vector() override;
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;

    // Place i itself; an i outside 0 .. capacity - 1 ends the process.
    Object*& operator[](int i);
    Object* operator[](int i) const;

    const ClassName* classId() const override { return &className; }
    // Exclusive or of the hashes of the held elements.
    int hash() const override;
    // Lexicographic over the places, a shorter vector first.
    int isLess(const Object& other) const override;

    // New places are nil and come after the old ones.
    void grow(int n) override;
    int isEmpty() const override;
    int includes(const Object* obj) const override;
    int capacity() const override;
    int size() const override;
    int occurrencesOf(const Object* obj) const override;
    int firstIndex() const override;
    // Nil for a negative i; an i beyond the capacity ends the process.
    Object* at(int i) const override;
    int nextIndex(int i) const override;
    int previousIndex(int i) const override;
    Object* safeAt(int i) const override;

    // Grows a hash table kept in the vector by n places, putting every element at its
    // hash place again (linear probing).
    void rehash(int n);
    // The home place of an element in a table of this vector's capacity.
    int homeOf(const Object& obj) const;

    int ownsElements() const { return ownsElements_; }

private:
    std::vector<Object*> places_;
    int ownsElements_;
};
