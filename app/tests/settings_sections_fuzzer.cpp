// libFuzzer target: any bytes as the settings file "tx97_95.log", through the sections the
// main window reads as it starts: [InstallPaths] and [Installed] (with the data-file names
// they resolve), [Home Location], [Preferences], [Others] and [Sounds]. A folder that
// cannot be made current shows its box and the exit is recorded, not taken.
#include "app/Preferences.h"
#include "app/Settings.h"
#include "media/player/SoundPlayer.h"

#include "Generic/Utils/ERROR/tests/FuzzErrors.h"
#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <filesystem>

namespace {

void IgnoreExit(int) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        fuzz::ReportErrorsWithoutExit();
        SetSettingsExitHook(IgnoreExit);
        for (const char* name : {"dibs", "sounds", "stats", "avi", "help", "chunks"})
            std::filesystem::create_directories(std::filesystem::path(fuzz::Folder()) / name);
        std::filesystem::current_path(fuzz::Folder());
        platform::SyncCurrentDriveWithHost();
        return true;
    }();
    (void)started;
    fuzz::ForgetBoxes();
    fuzz::WriteInput("tx97_95.log", data, size);
    ResetInstallPaths();
    if (ReadInstallPaths()) {
        for (const char* name : {"bgenvi.bmp", "gphys.avi", "musicenv.wav", "environ.sts", "home.pin",
                                 "postcard\\p1.jpg", "game\\customqu.txt", "readme", "odd.xyz"})
            FileName(name);
        for (const char* extension : {".bmp", ".wav", ".chk", ".xyz"})
            FolderForExtension(extension);
    }
    ReadHomeLocationSettings();
    char name[kHomeNameLength + 1];
    ReadHomeLocationName(name);
    readPreferences();
    ResetReadOthers();
    readOthers();
    { SoundPlayer player(kSoundSettingsFile); }
    // A folder check that failed may leave another folder current.
    std::filesystem::current_path(fuzz::Folder());
    platform::SyncCurrentDriveWithHost();
    return 0;
}
