#include "framework/tests/FrameworkFixture.h"
