// The user's number separators from win.ini.
#include "Generic/Utils/CLASSLIB/Units.h"

void ReadNumberSeparators() {
    // The platform's profile reading of win.ini has not landed yet: until it does, the
    // separators stay at their defaults, as for a win.ini without the keys.
    SetNumberSeparators(',', '.');
}
