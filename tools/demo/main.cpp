// terrox_demo [--headless] [--screenshot FILE] [--close-after MS]
#include "tools/demo/demo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Goes to standard output when asked for, and to standard error when the arguments are wrong.
constexpr const char* kHelp =
    "usage: terrox_demo [--headless] [--screenshot FILE] [--close-after MS]\n"
    "Opens a window with a box to click, a key counter and a timer bar, to show the platform layer working.\n"
    "With no display (or TERROX_HEADLESS set) it runs headless: a script clicks, types and waits, then it ends.\n"
    "  --headless         runs headless even when a display is there\n"
    "  --screenshot FILE  writes the screen to FILE (PNG) as the window closes, in either mode\n"
    "  --close-after MS   closes the window by itself after MS milliseconds\n"
    "  --help             shows this text\n"
    "TERROX_BACKEND=sdl or headless picks the display; TERROX_SCREEN=800x600x8 its size and depth.\n";

} // namespace

// Exits with 0 on success or help, 1 when a requested screenshot was not saved, and 2 for
// arguments it does not understand.
int main(int argc, char** argv) {
    demo::Options options;
    options.log = stdout;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // An option that takes a value matches only when another argument follows, so a trailing
        // --screenshot falls through to the usage text. The value is consumed by the ++i. A
        // --close-after value that does not start with a number reads as 0, which means no timed
        // close.
        if (std::strcmp(argv[i], "--headless") == 0)
            options.headless = true;
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            options.screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc)
            options.closeAfterMs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else {
            std::fputs(kHelp, stderr);
            return 2;
        }
    }
    const demo::Result r = demo::Run(options);
    std::printf("clicks %d, keys %d, ticks %d\n", r.clicks, r.keys, r.ticks);
    // Without a screenshot path the saved flag does not matter.
    return options.screenshot.empty() || r.screenshotSaved ? 0 : 1;
}
