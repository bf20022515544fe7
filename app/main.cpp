#include <cstdio>

int main() {
    std::puts("Terrox: the program is not assembled yet; there is nothing to show.");
    return 0;
}
