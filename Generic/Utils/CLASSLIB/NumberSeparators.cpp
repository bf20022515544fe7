// The user's number separators from win.ini.
#include "Generic/Utils/CLASSLIB/Units.h"

namespace {

// The first character of an [Intl] key of win.ini, or of `fallback` when the key is
// missing; 0 for an empty value.
char IntlCharacter(const char* key, const char* fallback) {
    char value[5] = {};
    GetProfileString("Intl", key, fallback, value, sizeof value);
    return value[0];
}

} // namespace

void ReadNumberSeparators() { SetNumberSeparators(IntlCharacter("sThousand", ","), IntlCharacter("sDecimal", ".")); }
