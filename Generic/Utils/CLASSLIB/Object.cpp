#include "Generic/Utils/CLASSLIB/Object.h"

int Undefined::isLess(const Object& other) const {
    // Nil never orders; asking for the other's class keeps the two-sided protocol.
    (void)other.classId();
    return 0;
}

namespace {
constinit Undefined theUndefined;
} // namespace

constinit Object* const nilObject = &theUndefined;
