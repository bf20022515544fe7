#include "app/Settings.h"

#include "Generic/Utils/ERROR/Error.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct InstallFolderRow {
    const char* key;           // key in [InstallPaths]
    const char* extension;     // without the dot; "" for the rows chosen by a name prefix
    const char* prefix;        // "postcard\", "game\" or ""
    const char* defaultFolder; // used when [InstallPaths] gives no value
};

// The ten categories in row order: bitmaps, jpegs, sounds, stats, avi, pins, help,
// postcard, game, chunks.
constexpr std::array<InstallFolderRow, kInstallFolderCount> kFolderRows{{
    {"bitmaps", "bmp", "", "dibs"},
    {"jpegs", "jpg", "", "."},
    {"sounds", "wav", "", "sounds"},
    {"stats", "sts", "", "stats"},
    {"avi", "avi", "", "avi"},
    {"pins", "pin", "", "."},
    {"help", "hlp", "", "help"},
    {"postcard", "", "postcard\\", "."},
    {"game", "", "game\\", "."},
    {"chunks", "chk", "", "chunks"},
}};

// The order the keys are read in; each value replaces the folder of its own row.
constexpr std::array<int, kInstallFolderCount> kReadOrder{2, 0, 1, 3, 4, 5, 6, 7, 8, 9};

constexpr const char* kInstallPathsSection = "InstallPaths";
constexpr const char* kInstalledSection = "Installed";
constexpr DWORD kValueBufferSize = 260;
// The [Installed] key list starts at this size and grows by it while it does not fit.
constexpr DWORD kKeyListStep = 2048;
constexpr DWORD kKeyListLimit = 32768;

constexpr const char* kShutDownNotice =
    " Terrox '97 must shut down.\nPlease check that the Terrox '97 CD is inserted.\nRefer to the installation notes "
    "for more information.";

struct InstallState {
    bool read = false;
    std::array<std::string, kInstallFolderCount> folders;
    // [Installed] in file order: the file name as the program spells it, and its path.
    std::vector<std::pair<std::string, std::string>> installed;

    InstallState() { ResetFolders(); }
    void ResetFolders() {
        for (int row = 0; row < kInstallFolderCount; ++row)
            folders[static_cast<std::size_t>(row)] = kFolderRows[static_cast<std::size_t>(row)].defaultFolder;
        installed.clear();
    }
};

InstallState& State() {
    static InstallState state;
    return state;
}

void DefaultExit(int code) { std::exit(code); }
SettingsExitHook gExitHook = DefaultExit;

std::string ReadSetting(const char* section, const char* key, const char* fallback, DWORD size) {
    std::vector<char> buffer(size, '\0');
    GetPrivateProfileString(section, key, fallback, buffer.data(), size, kSettingsFile);
    return buffer.data();
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    const std::string head(text.substr(0, prefix.size()));
    const std::string want(prefix);
    return lstrcmpi(head.c_str(), want.c_str()) == 0;
}

bool EqualNoCase(std::string_view a, const char* b) { return lstrcmpi(std::string(a).c_str(), b) == 0; }

// Shows the box that a folder cannot be reached, puts the working folder back and ends
// the program.
void FolderUnavailable(const std::string& what, const std::string& shown, const std::string& workingFolder) {
    const std::string text =
        what + " " + shown + " not" + (what == "Drive" ? " found." : " available.") + kShutDownNotice;
    MessageBox(nullptr, text.c_str(), "Drive check", MB_OK | MB_SYSTEMMODAL);
    SetCurrentDirectory(workingFolder.c_str());
    gExitHook(-1);
}

// Tests every folder by making it current, each time from the working folder, so a
// relative folder is tested where FileName will use it.
bool CheckFolders(InstallState& state) {
    const std::string workingFolder = platform::CurrentFolderWindowsPath();
    for (const std::string& folder : state.folders) {
        SetCurrentDirectory(workingFolder.c_str());
        if (folder.size() >= 2 && IsDriveLetter(folder[0]) && folder[1] == ':') {
            const std::string root = folder.substr(0, 2) + "\\";
            if (!SetCurrentDirectory(root.c_str())) {
                FolderUnavailable("Drive", root, workingFolder);
                return false;
            }
        }
        // A bare drive is tested as its root; FileName adds the backslash itself.
        const std::string tested = !folder.empty() && folder.back() == ':' ? folder + "\\" : folder;
        if (!SetCurrentDirectory(tested.c_str())) {
            FolderUnavailable("Path", tested, workingFolder);
            return false;
        }
    }
    SetCurrentDirectory(workingFolder.c_str());
    return true;
}

void ReadInstalledFiles(InstallState& state) {
    std::vector<char> keys;
    DWORD length = 0;
    for (DWORD size = kKeyListStep;; size += kKeyListStep) {
        if (size >= kKeyListLimit)
            return; // a list this long is not used
        keys.assign(size, '\0');
        length = GetPrivateProfileString(kInstalledSection, nullptr, "", keys.data(), size, kSettingsFile);
        if (length != size - 2)
            break;
    }
    for (const char* key = keys.data(); key < keys.data() + length && *key; key += std::strlen(key) + 1)
        state.installed.emplace_back(key, ReadSetting(kInstalledSection, key, "", kValueBufferSize));
}

// The first row whose extension is `extension` (without regard to case), or -1.
int CategoryOf(std::string_view extension) {
    for (int row = 0; row < kInstallFolderCount; ++row) {
        if (EqualNoCase(extension, kFolderRows[static_cast<std::size_t>(row)].extension))
            return row;
    }
    return -1;
}

// Copies a path into a caller's buffer of kFileNameBufferSize; a path that does not fit
// gives an empty text, since a cut path would name another file.
char* CopyPath(const std::string& path, char* buffer) {
    if (path.size() < static_cast<std::size_t>(kFileNameBufferSize))
        std::memcpy(buffer, path.c_str(), path.size() + 1);
    else
        buffer[0] = '\0';
    return buffer;
}

} // namespace

const std::string& InstallFolder(int row) { return State().folders.at(static_cast<std::size_t>(row)); }

bool ReadInstallPaths() {
    InstallState& state = State();
    if (state.read)
        return true;
    state.read = true;
    for (int row : kReadOrder) {
        std::string value =
            ReadSetting(kInstallPathsSection, kFolderRows[static_cast<std::size_t>(row)].key, "", kValueBufferSize);
        if (value.empty())
            continue;
        // The table keeps folders without their final backslash; a lone "\" stays the root.
        if (value.size() > 1 && value.back() == '\\')
            value.pop_back();
        state.folders[static_cast<std::size_t>(row)] = std::move(value);
    }
    if (!CheckFolders(state))
        return false;
    ReadInstalledFiles(state);
    return true;
}

void ResetInstallPaths() {
    State().read = false;
    State().ResetFolders();
}

void SetSettingsExitHook(SettingsExitHook hook) { gExitHook = hook ? hook : DefaultExit; }

std::string FileName(std::string_view name) {
    ReadInstallPaths();
    const InstallState& state = State();
    for (const auto& [key, path] : state.installed) {
        if (key == name)
            return path;
    }
    int row = -1;
    if (StartsWithNoCase(name, kFolderRows[7].prefix)) {
        row = 7;
    } else if (StartsWithNoCase(name, kFolderRows[8].prefix)) {
        row = 8;
    } else {
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos) {
            Error(3005, 0, "Missing file extension in name : FileName(%s);", std::string(name).c_str());
            return {};
        }
        row = CategoryOf(name.substr(dot + 1));
        if (row < 0) {
            Error(3005, 1, "Could not determine file category of %s", std::string(name).c_str());
            return {};
        }
    }
    return state.folders[static_cast<std::size_t>(row)] + "\\" + std::string(name);
}

char* FileName(const char* name, char* buffer) {
    if (!name || !buffer) {
        Error(3005, 0, "Failure to pass valid pointers to FileName(%p, %p)", static_cast<const void*>(name),
              static_cast<const void*>(buffer));
        if (buffer)
            buffer[0] = '\0';
        return buffer;
    }
    return CopyPath(FileName(std::string_view(name)), buffer);
}

std::string FolderForExtension(std::string_view extension) {
    if (extension.empty() || extension[0] != '.')
        return {};
    ReadInstallPaths();
    const int row = CategoryOf(extension.substr(1));
    return row < 0 ? std::string() : State().folders[static_cast<std::size_t>(row)];
}

char* FolderForExtension(const char* extension, char* buffer) {
    if (!buffer)
        return buffer;
    buffer[0] = '\0';
    if (!extension)
        return buffer;
    return CopyPath(FolderForExtension(std::string_view(extension)), buffer);
}

// ---- [Home Location].

namespace {

constexpr const char* kHomeSection = "Home Location";
constexpr const char* kHomeLatitudeKey = "Home Location Latitude";
constexpr const char* kHomeLongitudeKey = "Home Location Longitude";
constexpr const char* kHomeNameKey = "Home Location Name";
constexpr const char* kHomeIconKey = "Home Location Icon ID";
constexpr const char* kHomeTypeKey = "Home Location Place Type";
constexpr const char* kHomeNumberKey = "Home Location Place Number";
constexpr const char* kDefaultLatitude = "614418932";
constexpr const char* kDefaultLongitude = "-1988809";
constexpr const char* kDefaultHomeName = "London";
constexpr int kDefaultIconId = 301;
constexpr int kDefaultPlaceType = 1;
constexpr int kDefaultPlaceNumber = 1716;

// A signed decimal angle; values beyond 32 bits are held at the nearest end.
BinaryAngle ParseAngle(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    constexpr long long kMin = INT32_MIN;
    constexpr long long kMax = INT32_MAX;
    return static_cast<BinaryAngle>(value < kMin ? kMin : (value > kMax ? kMax : value));
}

int ReadHomeInt(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(kHomeSection, key, fallback, kSettingsFile));
}

void WriteHomeInt(const char* key, long long value) {
    WritePrivateProfileString(kHomeSection, key, std::to_string(value).c_str(), kSettingsFile);
}

} // namespace

void SetHomeLocationName(HomeLocation& home, std::string_view name) {
    const std::size_t length = std::min<std::size_t>(name.size(), kHomeNameLength);
    std::memcpy(home.name, name.data(), length);
    home.name[length] = '\0';
}

HomeLocation DefaultHomeLocation() {
    HomeLocation home;
    home.latitude = ParseAngle(kDefaultLatitude);
    home.longitude = ParseAngle(kDefaultLongitude);
    SetHomeLocationName(home, kDefaultHomeName);
    home.iconId = static_cast<std::uint16_t>(kDefaultIconId);
    home.kind = kDefaultPlaceType;
    home.number = static_cast<placeID>(kDefaultPlaceNumber);
    return home;
}

HomeLocation ReadHomeLocationSettings() {
    constexpr DWORD kAngleTextSize = 41;
    HomeLocation home;
    home.latitude = ParseAngle(ReadSetting(kHomeSection, kHomeLatitudeKey, kDefaultLatitude, kAngleTextSize));
    home.longitude = ParseAngle(ReadSetting(kHomeSection, kHomeLongitudeKey, kDefaultLongitude, kAngleTextSize));
    ReadHomeLocationName(home.name);
    home.iconId = static_cast<std::uint16_t>(ReadHomeInt(kHomeIconKey, kDefaultIconId));
    home.kind = ReadHomeInt(kHomeTypeKey, kDefaultPlaceType);
    home.number = static_cast<placeID>(ReadHomeInt(kHomeNumberKey, kDefaultPlaceNumber));
    // A kind the place tables lack (a damaged or foreign file) would end the program when
    // the home place is drawn: the default place stands in for it.
    if (home.kind < kPlaceCities || home.kind > kPlaceHomeLocation) {
        home.kind = kDefaultPlaceType;
        home.number = static_cast<placeID>(kDefaultPlaceNumber);
    }
    return home;
}

void WriteHomeLocationSettings(const HomeLocation& home) {
    WriteHomeInt(kHomeLatitudeKey, home.latitude);
    WriteHomeInt(kHomeLongitudeKey, home.longitude);
    // The record's name is always terminated within its field; a foreign one is cut there.
    const std::string name(home.name, strnlen(home.name, kHomeNameLength));
    WritePrivateProfileString(kHomeSection, kHomeNameKey, name.c_str(), kSettingsFile);
    WriteHomeInt(kHomeIconKey, home.iconId);
    WriteHomeInt(kHomeTypeKey, home.kind);
    WriteHomeInt(kHomeNumberKey, home.number);
}

void ResetHomeLocationSettings(const HomeLocation& current) {
    HomeLocation home = DefaultHomeLocation();
    home.iconId = current.iconId;
    home.kind = current.kind;
    home.number = current.number;
    WriteHomeLocationSettings(home);
}

char* ReadHomeLocationName(char* buffer) {
    if (buffer)
        GetPrivateProfileString(kHomeSection, kHomeNameKey, kDefaultHomeName, buffer, kHomeNameLength + 1,
                                kSettingsFile);
    return buffer;
}

char* ReadFirstPlayerName(HINSTANCE instance, char* buffer) {
    if (!buffer)
        return buffer;
    buffer[0] = '\0';
    LoadString(instance, 1, buffer, kPlayerNameSize);
    const std::string fallback = buffer;
    GetPrivateProfileString("Names", "Player(1)", fallback.c_str(), buffer, kPlayerNameSize, "terroxhi.ini");
    return buffer;
}
