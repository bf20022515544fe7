// The chunk type table installed for all writers.
#pragma once

#include "Generic/Chunk/ChunkTypes.h"

namespace chunkwriter {

void InstallTypeTable(const ChunkTypeInfo* table, int count);
// The row of a type in the installed table; NULL when none is installed or the type is not in it.
const ChunkTypeInfo* LookupInstalledType(const char* type);

} // namespace chunkwriter
