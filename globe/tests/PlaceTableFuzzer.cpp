// libFuzzer target: any bytes as a kind's record and name tables, found as resources the
// way the place code finds them, then read record by record and name by name. The first
// byte picks the kind, the next two where the records end and the names begin.
#include "Generic/Utils/ERROR/Error.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceResources.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ErrorSetNoExit(1);
        return true;
    }();
    (void)once;
    if (size < 3)
        return 0;
    constexpr PlaceType kKinds[] = {kPlaceCities,      kPlaceContinents, kPlaceCountries,    kPlaceMountains,
                                    kPlaceOceanDepths, kPlaceRivers,     kPlaceSeasAndLakes, kPlaceVolcanoes};
    const PlaceType kind = kKinds[data[0] % std::size(kKinds)];
    const std::size_t split = std::min<std::size_t>(size - 3, data[1] | (data[2] << 8));
    const std::uint8_t* body = data + 3;
    const int recordsId = PlaceResourceId(PlaceFamily::Records, kind);
    const int namesId = PlaceResourceId(PlaceFamily::Names, kind);
    if (recordsId == 0 || namesId == 0)
        return 0;
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(recordsId), std::vector<BYTE>(body, body + split));
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(namesId), std::vector<BYTE>(body + split, data + size));
    ForgetPlaceTables();
    const HINSTANCE instance = nullptr;
    const auto& records = PlaceRecordsOfKind(instance, kind);
    const auto& names = PlaceNameOffsets(instance, kind);
    for (int id = 0; id <= static_cast<int>(records.size()) + 1; ++id) {
        getNameIndexFromPlaceID(instance, id, kind);
        getPlaceNameFromPlaceID(instance, id, kind);
    }
    for (int index = 0; index <= static_cast<int>(names.size()) + 1; ++index)
        GetPlaceName(instance, index, kind);
    ErrorClear();
    platform::ClearMessageBoxLog();
    return 0;
}
