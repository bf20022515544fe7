#pragma once
#include "low/Single.h"
#include <vector>
