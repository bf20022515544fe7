// terrox_demo [--headless] [--screenshot FILE] [--close-after MS]
#include "tools/demo/demo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    demo::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            options.headless = true;
        else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            options.screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--close-after") == 0 && i + 1 < argc)
            options.closeAfterMs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: %s [--headless] [--screenshot FILE] [--close-after MS]\n", argv[0]);
            return 2;
        }
    }
    const demo::Result r = demo::Run(options);
    std::printf("clicks %d, keys %d, ticks %d\n", r.clicks, r.keys, r.ticks);
    return 0;
}
