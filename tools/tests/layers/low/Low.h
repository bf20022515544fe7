#pragma once
#include "high/High.h"
#include <unistd.h>
