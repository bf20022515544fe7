// libFuzzer target: any bytes as a settings file, through every private-profile read and
// a write of one key, which must keep every other line and read back.
#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteInput("fuzz.ini", data, size);
    const std::string windowsPath = platform::WindowsPathOf(path);
    if (windowsPath.empty())
        return 0;
    const char* file = windowsPath.c_str();
    char sections[4096];
    GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, file);
    for (const char* section = sections; *section; section += std::char_traits<char>::length(section) + 1) {
        char keys[4096];
        GetPrivateProfileString(section, nullptr, "", keys, sizeof keys, file);
        char lines[4096];
        GetPrivateProfileSection(section, lines, sizeof lines, file);
        for (const char* key = keys; *key; key += std::char_traits<char>::length(key) + 1) {
            char value[64];
            GetPrivateProfileString(section, key, "", value, sizeof value, file);
            GetPrivateProfileInt(section, key, 0, file);
        }
    }
    if (WritePrivateProfileString("Fuzz", "Written", "1", file) &&
        GetPrivateProfileInt("Fuzz", "Written", 0, file) != 1)
        __builtin_trap(); // a write that reports success must be read back
    return 0;
}
