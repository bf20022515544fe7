// The ozone time line as the main window uses it: the mode's controls make, play and
// delete the movie through their hooks, and its three buttons choose the season shown.
#include "app/TerroxWin.h"

#include "app/ModeControlHooks.h"
#include "media/player/OzoneMovie.h"

void InstallOzoneLinks() {
    ModeControlHooks& hooks = GetModeControlHooks();
    hooks.createOzoneMovie = [](TerroxWin& win) {
        CreateOzoneMovie();
        // The box shows the first day's frame with the next paint.
        const int top = 108 - win.screenOffset();
        const RECT box{44, top, 44 + 312, top + 312};
        InvalidateRect(win.getHwnd(), &box, FALSE);
    };
    hooks.deleteOzoneMovie = [](TerroxWin&) { DeleteOzoneMovie(); };
    hooks.playOzoneMovie = [](TerroxWin&) { PlayOzoneMovie(); };
    hooks.ozoneMovieIsRunning = [] { return OzoneMovieIsRunning() != 0; };
    OzoneMovieLink link;
    link.smallScreenOffset = [] { return theTerroxWin ? theTerroxWin->screenOffset() : 0; };
    SetOzoneMovieLink(link);
}

void ClearOzoneLinks() {
    DeleteOzoneMovie();
    SetOzoneMovieLink(OzoneMovieLink{});
}

void TerroxWin::ozoneSetCommand(int id) {
    switch (id) {
    case 11:
        OzoneShowFirstSet();
        break;
    case 10:
        OzoneShowSecondSet();
        break;
    case 12:
        OzoneShowThirdSet();
        break;
    default:
        break;
    }
}
