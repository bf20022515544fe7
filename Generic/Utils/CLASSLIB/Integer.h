// A boxed 32-bit int: the key type of the program's dictionaries.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"

#include <cstdint>

class Integer : public Object {
public:
    static constexpr ClassName className{"Integer"};

    explicit Integer(std::int32_t value) : value_(value) {}

    const ClassName* classId() const override { return &className; }
    int hash() const override { return value_; }
    // Signed order, only against another Integer.
    int isLess(const Object& other) const override;

    std::int32_t value() const { return value_; }

private:
    std::int32_t value_;
};
