// What a mode builds on entry and tears down on exit: the city maps and the 3-D city.
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "globe/SanFranView.h"
#include "globe/city/CityMap.h"

namespace {

struct CityMapMode {
    int mode;
    int tileId;
    const char* movie;
};
constexpr CityMapMode kCityMaps[] = {
    {2501, 28104, "cbombay.avi"},  {2502, 28100, "clondon.avi"}, {2503, 28103, "cmoscow.avi"},
    {2504, 28101, "cnewyork.avi"}, {2506, 28102, "ctokyo.avi"},
};

const CityMapMode* FindCityMap(int mode) {
    for (const CityMapMode& city : kCityMaps) {
        if (city.mode == mode)
            return &city;
    }
    return nullptr;
}

} // namespace

bool IsCityMapModeWithMap(int mode) { return FindCityMap(mode) != nullptr; }

void TerroxWin::SetupVisualModeChanges() {
    const int mode = currentMode();
    if (const CityMapMode* city = FindCityMap(mode)) {
        delete cityMap;
        cityMap = new CityMap(city->tileId, DataPath(city->movie).c_str(), getHwnd(), GetAppInstance());
    } else if (mode == 2505) {
        if (sanFran) {
            delete sanFran;
            sanFran = nullptr;
            Error(3005, 0, "SetupVisualModeChanges found sanFran already defined.");
        }
        globeX = 104;
        globeY = 108 - screenOffset();
        sanFran = new SanFranView(gCurrentGlobe);
    }
}

void TerroxWin::RemoveVisualModeChanges(int oldMode, int, int newMode) {
    if (FindCityMap(oldMode)) {
        delete cityMap;
        cityMap = nullptr;
    } else if (oldMode == 2505 && sanFran) {
        if (newMode != 2505) {
            delete sanFran;
            sanFran = nullptr;
        }
        globeX = 44;
        globeY = 108 - screenOffset();
    }
}
