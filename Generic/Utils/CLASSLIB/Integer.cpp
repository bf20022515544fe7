/*
 * Compares boxed values as signed numbers; against any other class the answer is 0.
 */
#include "Generic/Utils/CLASSLIB/Integer.h"

int Integer::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    return value_ < static_cast<const Integer&>(other).value_ ? 1 : 0;
}
