// What the picture toolkit asks of the program around it: the screen depth, the path of
// a data file and the own-stretch switch. The main window sets these when it starts;
// until then the toolkit measures the screen itself, takes data file names as they stand
// and stretches with StretchBlt.
#pragma once

#include <functional>
#include <string>

namespace imaging {

struct Host {
    // The screen depth measured once at start-up (8 selects the palette paths).
    std::function<int()> screenBitsPerPixel;
    // The full path of a data file name ("terroxpal.sts", "minicons.bmp").
    std::function<std::string(const char*)> fileName;
};

// Replaces the hooks; an empty hook keeps its default.
void SetHost(Host host);
const Host& GetHost();

// The screen depth: the host's, else the screen device's BITSPIXEL.
int ScreenBitsPerPixel();
// The path of a data file: the host's, else the name itself.
std::string DataFileName(const char* name);

// The own-stretch switch (settings key "QORStretchBlt"): 1 makes QOR_StretchBlt resample
// through DIBs whenever the sizes differ, 0 makes it call StretchBlt.
void SetOwnStretch(int on);
int OwnStretch();

} // namespace imaging
