/*
 * Maintains a gapless run of elements at the bottom of a Vector, with count_ marking its end. The
 * insertion methods all end in insertAt, which makes room and shifts elements up, while remove
 * relies on removeAt, which shifts them down. Since these calls are virtual, a subclass that
 * overrides insertAt or removeAt also changes the methods built on them.
 */
#include "Generic/Utils/CLASSLIB/OrderedCollection.h"

#include <algorithm>

SequentialCollection::SequentialCollection(int capacity, int ownsElements) : storage_(capacity, ownsElements) {}

int SequentialCollection::firstIndex() const { return count_ > 0 ? 0 : -1; }

Object* SequentialCollection::at(int i) const { return i < 0 ? nilObject : storage_[i]; }

int SequentialCollection::nextIndex(int i) const { return i >= 0 && i + 1 < count_ ? i + 1 : -1; }

// The clamp to count_ lets a walk start past the end: with three elements, 9 gives 2.
int SequentialCollection::previousIndex(int i) const { return i > 0 && count_ > 0 ? std::min(i, count_) - 1 : -1; }

void SequentialCollection::removeAt(int i) {
    if (i < 0 || i >= count_)
        return;
    for (int j = i + 1; j < count_; ++j)
        storage_[j - 1] = storage_[j];
    // Restores nil above the run. Removing place 0 of A, B, C leaves B, C, C after the shift and
    // B, C, nil here; the searches handed to storage_ do not receive count_.
    storage_[count_ - 1] = nilObject;
    --count_;
}

void SequentialCollection::remove(const Object* obj) {
    for (int i = 0; i < count_;) {
        if (IsEqual(*storage_[i], *obj))
            removeAt(i); // the element moved into place i is tested next
        else
            ++i;
    }
}

OrderedCollection::OrderedCollection(int capacity, int ownsElements) : SequentialCollection(capacity, ownsElements) {}

int OrderedCollection::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    const auto& theirs = static_cast<const OrderedCollection&>(other);
    for (int i = 0; i < count_; ++i) {
        // Their elements ran out with all pairs equal, so theirs is a proper prefix and sorts
        // first.
        if (i >= theirs.count_)
            return 0;
        if (storage_[i]->isLess(*theirs.storage_[i]))
            return 1;
        if (theirs.storage_[i]->isLess(*storage_[i]))
            return 0;
    }
    return theirs.count_ > count_ ? 1 : 0;
}

int OrderedCollection::indexOf(const Object* obj) const {
    for (int i = 0; i < count_; ++i)
        if (IsEqual(*storage_[i], *obj))
            return i;
    return -1;
}

void OrderedCollection::insertAt(int i, Object* obj) {
    if (i < 0)
        CollectionBoundsFailure();
    // A place beyond the last element would leave a gap that no walk reaches.
    i = std::min(i, count_);
    // This must come before the shift, which writes to place count_.
    if (count_ == storage_.capacity())
        storage_.grow(storage_.capacity());
    // Runs from the top down so that no element is overwritten before it has moved: inserting X at
    // 1 in A, B, C moves C to 3, then B to 2.
    for (int j = count_; j > i; --j)
        storage_[j] = storage_[j - 1];
    storage_[i] = obj;
    ++count_;
}

void OrderedCollection::insertAfter(int i, Object* obj) {
    if (i < -1)
        CollectionBoundsFailure();
    // An i of -1 inserts at the front. Testing against count_ first keeps i + 1 from overflowing
    // for the largest int.
    insertAt(i >= count_ ? count_ : i + 1, obj);
}

void OrderedCollection::addFirst(Object* obj) { insertAt(0, obj); }
void OrderedCollection::addLast(Object* obj) { insertAt(count_, obj); }

void OrderedCollection::addAfter(const Object* old, Object* obj) {
    const int k = indexOf(old);
    if (k >= 0)
        insertAfter(k, obj);
}

void OrderedCollection::addBefore(const Object* old, Object* obj) {
    const int k = indexOf(old);
    if (k >= 0)
        insertAt(k, obj);
}
