// The link points the lower floors left for the main window: the framework's main-window
// hooks, the picture toolkit's host, and the globe's setters (places list, label font
// and depth, place symbols). The main window fills them when it is built and clears them
// when it goes, so that nothing below keeps a stale answer.
#pragma once

class TerroxWin;

// What the picture toolkit asks of the program (data file paths, the screen depth), needed
// from the palette on, before the main window exists.
void InstallProgramLinks();
void ClearProgramLinks();
void InstallMainWindowLinks(TerroxWin* win);
// Links that need the window handle: the nested capture's window.
void InstallWindowHandleLinks(TerroxWin* win);
void ClearMainWindowLinks();
