// The program's entry: everything happens in WinMain.
#include "app/Startup.h"

int main() { return WinMain(HandleFromIndex<HINSTANCE>(1), nullptr, nullptr, SW_SHOWNORMAL); }
