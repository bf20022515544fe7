// The collection protocol shared by every container of the class library. Containers hold
// pointers to Object and compare elements only by the library's equality (neither isLess
// the other); empty places hold nilObject, told by pointer identity.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"

class Collection : public Object {
public:
    // Makes room for n more places.
    virtual void grow(int n) = 0;
    virtual int isEmpty() const = 0;
    // 1 when an element equal to obj is held.
    virtual int includes(const Object* obj) const = 0;
    virtual int capacity() const = 0;
    virtual int size() const = 0;
    virtual int occurrencesOf(const Object* obj) const = 0;
    // Walking by index: the first element's index, -1 when none; the element at an index
    // (nil for a negative one); the next or previous element's index, -1 when none.
    virtual int firstIndex() const = 0;
    virtual Object* at(int i) const = 0;
    virtual int nextIndex(int i) const = 0;
    virtual int previousIndex(int i) const = 0;
};

class IndexedCollection : public Collection {
public:
    // The element at index i with a bound test (see each class).
    virtual Object* safeAt(int i) const = 0;
};

// The library's single response to a position outside a vector or a zero capacity: the
// process ends with status 1.
[[noreturn]] void CollectionBoundsFailure();
