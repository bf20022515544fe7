// The texts of the AVI library's error codes, for reports about movies that do not open.
#pragma once

#include "platform/vfw.h"

// A fixed text for each AVIERR_ code and REGDB_E_CLASSNOTREG; "Unkown error" for others.
const char* AviErrorText(HRESULT code);
