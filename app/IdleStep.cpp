// The idle step of the main loop.
#include "app/TerroxWin.h"

void TerroxWin::LoopFunction() {}
