/*
 * Moves the process into a new temporary folder for one test and puts it back afterwards. SetUp
 * saves the old working folder before redirecting the drive, the Windows folder and the exit hook;
 * TearDown undoes this before deleting the folder. These settings are process-wide, so two such
 * tests cannot overlap in one process.
 */
#include "app/tests/AppTestFolder.h"

#include "app/Settings.h"
#include "platform/win.h"

#include <fstream>
#include <random>

namespace {

std::vector<int> gExits;

void RecordExit(int code) { gExits.push_back(code); }

std::filesystem::path MakeFreshFolder() {
    std::random_device random;
    for (;;) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("terrox_app_test_" + std::to_string(random()) + std::to_string(random()));
        // False means the name is already taken, so another is drawn; other failures throw.
        if (std::filesystem::create_directory(path))
            return path;
    }
}

} // namespace

void AppTestFolder::SetUp() {
    ErrorFixture::SetUp();
    folder_ = MakeFreshFolder();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    platform::SyncCurrentDriveWithHost();
    platform::SetWindowsFolder((folder_ / "windows").string());
    gExits.clear();
    SetSettingsExitHook(RecordExit);
    ResetInstallPaths();
}

void AppTestFolder::TearDown() {
    ResetInstallPaths();
    SetSettingsExitHook(nullptr);
    std::filesystem::current_path(previous_);
    platform::SyncCurrentDriveWithHost();
    platform::SetWindowsFolder("");
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing and skipping
    // ErrorFixture::TearDown.
    std::filesystem::remove_all(folder_, ignored);
    ErrorFixture::TearDown();
}

void AppTestFolder::MakeFolders(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        std::filesystem::create_directories(folder_ / name);
}

void AppTestFolder::MakeDefaultFolders() const { MakeFolders({"dibs", "sounds", "stats", "avi", "help", "chunks"}); }

void AppTestFolder::WriteSettings(const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the caller goes on.
    std::ofstream(folder_ / "tx97_95.log", std::ios::binary) << text;
}

std::string AppTestFolder::Setting(const char* section, const char* key) {
    char buffer[512] = {};
    GetPrivateProfileString(section, key, "<missing>", buffer, sizeof buffer, kSettingsFile);
    return buffer;
}

const std::vector<int>& AppTestFolder::Exits() { return gExits; }
