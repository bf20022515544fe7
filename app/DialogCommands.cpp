// The commands that open the main window's dialogs, print and reach the online service:
// Preferences, About, Get Info, Help, Print Setup, Print Screen, Print Data, the visit
// and the online preferences.
#include "app/AboutDialog.h"
#include "app/DataFiles.h"
#include "app/MenuPaths.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/PreferencesDialog.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "imaging/AppPalette.h"
#include "online/OnlineLink.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "print/PrintCommands.h"
#include "print/TextPages.h"

namespace {

constexpr UINT_PTR kPiconTimer = 1;

// Greys the top-level menus while a print job runs, and restores them after.
class MenusGreyedWhile {
public:
    explicit MenusGreyedWhile(HMENU bar) : bar_(bar) {
        if (bar_)
            greyTopLevelMenus(bar_);
    }
    ~MenusGreyedWhile() {
        if (bar_)
            restoreTopLevelMenus(bar_);
    }

private:
    HMENU bar_;
};

} // namespace

void TerroxWin::preferencesCommand() {
    PreferencesDialog dialog(gPreferences.piconDelay, WindowHandle(getHwnd()), GetAppInstance());
    const int oldDelay = gPreferences.piconDelay;
    const int oldMetric = gPreferences.metricMeasurementUnits;
    if (dialog.runModal() != IDOK)
        return;
    dialog.apply();
    if (gPreferences.metricMeasurementUnits != oldMetric && HasBackgroundScale(currentMode())) {
        // The scale picture on the background follows the units.
        loadBackground(modeParams.backgroundIndex);
        RECT strip{0, 0, 52, 480};
        RedrawWindow(getHwnd(), &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    if (gPreferences.piconDelay != oldDelay) {
        if (oldDelay != 0)
            stopPiconTimer();
        if (gPreferences.piconDelay != 0 && modeParams.piconsShown)
            SendMessage(getHwnd(), WM_TIMER, kPiconTimer, 0);
    }
    updateBackdrop();
}

void TerroxWin::aboutCommand() { showAboutBox(getHwnd(), GetAppInstance()); }

void TerroxWin::infoCommand() { showModeInfo(); }

void TerroxWin::helpCommand() { WinHelp(getHwnd(), DataPath("qz97help.hlp").c_str(), HELP_FORCEFILE, 0); }

void TerroxWin::printSetupCommand() { PrintSetup(getHwnd()); }

void TerroxWin::printScreenCommand() {
    closeModeDialogs();
    MenusGreyedWhile greyed(GetMenu(getHwnd()));
    PrintScreen(getHwnd(), AppPaletteHandle());
}

// The data of the mode on paper: the country profile of the postcards in 2006, the chart's
// data in 2003.
void TerroxWin::printModeData() {
    if (currentMode() == kCountryViewMode)
        PrintCountryProfile(getHwnd(), postcardTextFileName());
    else if (currentMode() == kStatisticsMode)
        printChartData();
}

void TerroxWin::printDataCommand() {
    closeModeDialogs();
    MenusGreyedWhile greyed(GetMenu(getHwnd()));
    printModeData();
}

void TerroxWin::onlineVisit() { online::VisitOnlineService(getHwnd(), GetAppInstance()); }

void TerroxWin::onlinePreferences() { online::ShowOnlinePreferences(getHwnd(), GetAppInstance()); }
