// Objects that several holders use at once count their holders. Misuse (a release without
// a hold, destruction while held) is reported as a failed internal check; the object never
// deletes itself when the count comes back to 0.
#pragma once

#include "Generic/Utils/CLASSLIB/Object.h"

#include <cstdint>

class RefCountObj : public Object {
public:
    static constexpr ClassName className{"RefCountObj"};

    RefCountObj() = default;
    ~RefCountObj() override;

    const ClassName* classId() const override { return &className; }
    // Identity: the object's address.
    int hash() const override;
    int isLess(const Object& other) const override;

    virtual std::int16_t holdCount() const { return holdCount_; }
    // The count is 16 bits wide; holds beyond 32,767 wrap. Both return 1.
    virtual int hold();
    virtual int release();

private:
    std::int16_t holdCount_ = 0;
};

// The base of the chunk manager: one operation that answers 1.
class RefManager {
public:
    RefManager() = default;
    virtual ~RefManager() = default;
    virtual int manage(void* argument);
};
