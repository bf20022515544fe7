// Helpers for the collection tests: element lists read back in walk order.
#pragma once

#include "Generic/Utils/CLASSLIB/Integer.h"
#include "Generic/Utils/CLASSLIB/Iterator.h"
#include "Generic/Utils/CLASSLIB/String.h"

#include <memory>
#include <string>
#include <vector>

// Values of Integer elements as IteratorCollection visits them (-999 for a non-Integer).
inline std::vector<int> Walk(const Collection& c) {
    std::vector<int> values;
    for (IteratorCollection it(c); !it.isDone(); it.next()) {
        const Object* e = it.current();
        values.push_back(IsMemberOf(*e, Integer::className) ? static_cast<const Integer*>(e)->value() : -999);
    }
    return values;
}

inline std::vector<int> Walk(const List& list) {
    std::vector<int> values;
    for (IteratorList it(list); !it.isDone(); it.next())
        values.push_back(static_cast<const Integer*>(it.current())->value());
    return values;
}

// Integer elements kept alive for the length of a test.
class Integers {
public:
    Integer* operator()(int value) {
        owned_.push_back(std::make_unique<Integer>(value));
        return owned_.back().get();
    }

private:
    std::vector<std::unique_ptr<Integer>> owned_;
};
