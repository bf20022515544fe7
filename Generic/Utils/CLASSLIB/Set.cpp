/*
 * Adds an element once a search has found no equal one; room is made first, even if the element is
 * then refused.
 */
#include "Generic/Utils/CLASSLIB/Set.h"

bool Set::addUnique(Object* obj) {
    makeRoom();
    if (find(obj) >= 0)
        return false;
    store(freePlaceFor(obj), obj);
    return true;
}
