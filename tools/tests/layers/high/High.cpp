#include "high/High.h"
#include "Low.h"
#include <sys/stat.h>
