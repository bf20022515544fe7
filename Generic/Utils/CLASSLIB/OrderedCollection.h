// The growable sequences: elements in places 0 .. count - 1 of a Vector, in order, with
// nil above them. Every insertion into a full collection first doubles its storage.
#pragma once

#include "Generic/Utils/CLASSLIB/Vector.h"

class SequentialCollection : public IndexedCollection {
public:
    // Only compared against: the class's own classId stays abstract.
    static constexpr ClassName className{"SequentialCollection"};

    SequentialCollection(int capacity, int ownsElements);

    int hash() const override { return storage_.hash(); }
    void grow(int n) override { storage_.grow(n); }
    int isEmpty() const override { return count_ == 0 ? 1 : 0; }
    int includes(const Object* obj) const override { return storage_.includes(obj); }
    int capacity() const override { return storage_.capacity(); }
    int size() const override { return count_; }
    int occurrencesOf(const Object* obj) const override { return storage_.occurrencesOf(obj); }
    int firstIndex() const override;
    // Nil for a negative i, else place i; an i beyond the capacity ends the process.
    Object* at(int i) const override;
    int nextIndex(int i) const override;
    int previousIndex(int i) const override;
    Object* safeAt(int i) const override { return storage_[i]; }

    virtual void add(Object* obj) = 0;
    // Removes the element at i, moving the later ones down; nothing unless 0 <= i < count.
    // The element is not deleted.
    virtual void removeAt(int i);
    // Removes every element equal to obj, keeping the order of the others.
    virtual void remove(const Object* obj);

protected:
    Vector storage_;
    int count_ = 0;
};

class OrderedCollection : public SequentialCollection {
public:
    static constexpr ClassName className{"OrderedCollection"};

    OrderedCollection(int capacity, int ownsElements);

    const ClassName* classId() const override { return &className; }
    // Lexicographic over the elements, a proper prefix first.
    int isLess(const Object& other) const override;

    // Appends.
    void add(Object* obj) override { addLast(obj); }
    // Inserts after (or before) the first element equal to `old`; nothing when none is.
    virtual void addAfter(const Object* old, Object* obj);
    virtual void addBefore(const Object* old, Object* obj);
    // Inserts at position i + 1 (or i). A position past the last element appends; a
    // position below 0 (below -1 for insertAfter) ends the process.
    virtual void insertAfter(int i, Object* obj);
    virtual void insertAt(int i, Object* obj);
    virtual void addFirst(Object* obj);
    virtual void addLast(Object* obj);

protected:
    // Index of the first element equal to obj, or -1.
    int indexOf(const Object* obj) const;
};
