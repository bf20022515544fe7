/*
 * Compares the keys' own order, after a class check that makes the cast valid.
 */
#include "Generic/Utils/CLASSLIB/Association.h"

int Association::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    return key_->isLess(*static_cast<const Association&>(other).key_);
}
