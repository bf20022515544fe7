// A Bag that refuses an element equal to one it holds.
#pragma once

#include "Generic/Utils/CLASSLIB/Bag.h"

class Set : public Bag {
public:
    static constexpr ClassName className{"Set"};

    Set(int capacity, int ownsElements) : Bag(capacity, ownsElements) {}

    const ClassName* classId() const override { return &className; }
    void add(Object* obj) override { addUnique(obj); }

protected:
    // Stores obj unless an equal element is held; true when it was stored.
    bool addUnique(Object* obj);
};
