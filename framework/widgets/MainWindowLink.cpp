/*
 * Keeps one process-wide set of callbacks and answers questions about the main window through
 * them. SetMainWindowLink replaces the whole set, and each accessor looks its hook up at call
 * time, so a later replacement takes effect at once. A hook that is empty yields null, 0 or false,
 * or a stock font for the font getters, which lets controls run before a main window exists.
 */
#include "framework/widgets/MainWindowLink.h"

#include "imaging/AppPalette.h"
#include "imaging/ImagingHost.h"

#include <utility>

namespace framework {

namespace {

// The static is built on the first call, so the link can be used whatever the initialisation order
// of other globals.
MainWindowLink& TheLink() {
    static MainWindowLink link;
    return link;
}

} // namespace

void SetMainWindowLink(MainWindowLink link) { TheLink() = std::move(link); }
const MainWindowLink& GetMainWindowLink() { return TheLink(); }

HWND MainWindow() { return TheLink().window ? TheLink().window() : nullptr; }
HBITMAP MainBackgroundBitmap() { return TheLink().backgroundBitmap ? TheLink().backgroundBitmap() : nullptr; }
int MainDisplayType() { return TheLink().displayType ? TheLink().displayType() : 0; }
int MainSelectedPlace() { return TheLink().selectedPlace ? TheLink().selectedPlace() : 0; }
bool MainCurrentPicon(RECT* rect) { return TheLink().currentPicon ? TheLink().currentPicon(rect) : false; }
Base_WObj* MainWindowControl(int id) { return TheLink().control ? TheLink().control(id) : nullptr; }
bool IsModeCommand(int command) { return TheLink().isModeCommand ? TheLink().isModeCommand(command) : false; }
void SetSoundType(int type) {
    if (TheLink().setSoundType)
        TheLink().setSoundType(type);
}

} // namespace framework

int GetScreenBitsPerPixel() { return imaging::ScreenBitsPerPixel(); }

HPALETTE GetAppPalette() { return AppPaletteHandle(); }

namespace {

// Falls back both when the hook is empty and when it returns null.
HFONT FontOrStock(const std::function<HFONT()>& hook) {
    HFONT font = hook ? hook() : nullptr;
    return font ? font : reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

} // namespace

HFONT GetTerrox10Font() { return FontOrStock(framework::GetMainWindowLink().terrox10Font); }
HFONT GetTerroxB11Font() { return FontOrStock(framework::GetMainWindowLink().terroxB11Font); }
HFONT GetTerroxXB11Font() { return FontOrStock(framework::GetMainWindowLink().terroxXB11Font); }
