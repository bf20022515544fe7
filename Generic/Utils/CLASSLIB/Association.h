// A key and a value, the element of a Dictionary. It owns neither.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"

class Association : public Object {
public:
    static constexpr ClassName className{"Association"};

    Association(Object* key, Object* value) : key_(key), value_(value) {}

    const ClassName* classId() const override { return &className; }
    int hash() const override { return key_->hash(); }
    // Orders by key, only against another Association.
    int isLess(const Object& other) const override;

    Object* key() const { return key_; }
    Object* value() const { return value_; }
    void setValue(Object* value) { value_ = value; }

private:
    Object* key_;
    Object* value_;
};
