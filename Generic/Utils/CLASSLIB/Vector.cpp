#include "Generic/Utils/CLASSLIB/Vector.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void CollectionBoundsFailure() { std::exit(1); }

namespace {
// A place holds an element when it is neither nil nor null.
bool Held(const Object* element) { return element && !IsNil(element); }
} // namespace

Vector::Vector(int capacity, int ownsElements) : ownsElements_(ownsElements) {
    if (capacity < 1)
        CollectionBoundsFailure();
    places_.assign(static_cast<std::size_t>(capacity), nilObject);
}

Vector::~Vector() {
    if (ownsElements_ != 1)
        return;
    for (Object* element : places_)
        if (Held(element))
            delete element;
}

Object*& Vector::operator[](int i) {
    if (static_cast<unsigned>(i) >= places_.size())
        CollectionBoundsFailure();
    return places_[static_cast<std::size_t>(i)];
}

Object* Vector::operator[](int i) const { return const_cast<Vector&>(*this)[i]; }

int Vector::hash() const {
    int h = 0;
    for (const Object* element : places_)
        if (Held(element))
            h ^= element->hash();
    return h;
}

int Vector::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    const auto& theirs = static_cast<const Vector&>(other);
    for (int i = 0; i < capacity(); ++i) {
        if (i >= theirs.capacity())
            return 0;
        if ((*this)[i]->isLess(*theirs[i]))
            return 1;
        if (theirs[i]->isLess(*(*this)[i]))
            return 0;
    }
    return theirs.capacity() > capacity() ? 1 : 0;
}

void Vector::grow(int n) {
    if (n > 0)
        places_.resize(places_.size() + static_cast<std::size_t>(n), nilObject);
}

int Vector::isEmpty() const { return size() == 0 ? 1 : 0; }

int Vector::includes(const Object* obj) const {
    for (const Object* element : places_)
        if (Held(element) && IsEqual(*element, *obj))
            return 1;
    return 0;
}

int Vector::capacity() const { return static_cast<int>(places_.size()); }

int Vector::size() const {
    int n = 0;
    for (const Object* element : places_)
        n += Held(element) ? 1 : 0;
    return n;
}

int Vector::occurrencesOf(const Object* obj) const {
    int n = 0;
    for (const Object* element : places_)
        if (Held(element) && IsEqual(*element, *obj))
            ++n;
    return n;
}

int Vector::firstIndex() const {
    for (int j = 0; j < capacity(); ++j)
        if (Held((*this)[j]))
            return j;
    return -1;
}

Object* Vector::at(int i) const { return i < 0 ? nilObject : (*this)[i]; }

int Vector::nextIndex(int i) const {
    if (i < 0)
        return -1;
    for (int j = i + 1; j < capacity(); ++j)
        if (Held((*this)[j]))
            return j;
    return -1;
}

int Vector::previousIndex(int i) const {
    if (i < 0)
        return -1;
    for (int j = std::min(i, capacity()) - 1; j >= 0; --j)
        if (Held((*this)[j]))
            return j;
    return -1;
}

Object* Vector::safeAt(int i) const { return (*this)[i]; }

int Vector::homeOf(const Object& obj) const {
    return static_cast<int>(static_cast<std::uint32_t>(obj.hash()) % static_cast<std::uint32_t>(capacity()));
}

void Vector::rehash(int n) {
    if (n <= 0)
        return;
    std::vector<Object*> old(places_.size() + static_cast<std::size_t>(n), nilObject);
    old.swap(places_);
    for (Object* element : old) {
        if (!Held(element))
            continue;
        int place = homeOf(*element);
        while (!IsNil(places_[static_cast<std::size_t>(place)]))
            place = (place + 1) % capacity();
        places_[static_cast<std::size_t>(place)] = element;
    }
}
