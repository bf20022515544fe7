// Part of the platform layer's interface; see win.h.
#pragma once

#include "platform/types.h"
