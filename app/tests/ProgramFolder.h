// A fresh working folder that reads the test data set in place: its folders and files are
// linked, and the settings file, which the program writes, is a copy. The end-to-end
// tests and the main window's benchmark run the program in one.
#pragma once

#include "app/TerroxWin.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>

class ProgramFolder {
public:
    explicit ProgramFolder(const std::filesystem::path& data, const char* prefix = "terrox_program_") {
        std::random_device random;
        do {
            folder_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        } while (!std::filesystem::create_directory(folder_));
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(data)) {
            const std::filesystem::path target = folder_ / entry.path().filename();
            if (entry.path().filename() == "tx97_95.log")
                std::filesystem::copy_file(entry.path(), target);
            else if (entry.is_directory())
                std::filesystem::create_directory_symlink(entry.path(), target);
            else
                std::filesystem::create_symlink(entry.path(), target);
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder((folder_ / "windows").string());
    }
    ~ProgramFolder() {
        std::filesystem::current_path(previous_);
        platform::SyncCurrentDriveWithHost();
        platform::SetWindowsFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// The test data set: TERROX_TEST_DATA when set, else the folder the build's fixture makes.
inline std::filesystem::path TestDataFolder() {
    if (const char* env = std::getenv("TERROX_TEST_DATA"); env && *env)
        return env;
#ifdef TERROX_TEST_DATA
    return TERROX_TEST_DATA;
#else
    return {};
#endif
}

// Where a test keeps its screenshots: `sub` of the build's screenshot folder.
inline std::filesystem::path TestScreenshotFolder(const char* sub) {
#ifdef TERROX_SCREENSHOT_DIR
    return std::filesystem::path(TERROX_SCREENSHOT_DIR) / sub;
#else
    return std::filesystem::temp_directory_path() / sub;
#endif
}

// A client point of the main window on the screen.
inline POINT MainWindowPointOnScreen(HWND mainWindow, int x, int y) {
    POINT p{x, y};
    ClientToScreen(mainWindow, &p);
    return p;
}

// The main window's background picture's colour at a client point, as the screen shows it.
inline COLORREF MainBackgroundPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, theTerroxWin->backgroundBitmap());
    const COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colour;
}

// The distinct colours on a grid of points, every `step` pixels from `margin` inside the
// edges, over a client rectangle of the main window: a panel drawn with real content has
// many, an empty one a single colour.
inline int ColoursInClientRect(const RECT& r, int step, int margin) {
    std::set<COLORREF> colours;
    for (int y = r.top + margin; y < r.bottom - margin; y += step)
        for (int x = r.left + margin; x < r.right - margin; x += step) {
            const POINT p = MainWindowPointOnScreen(hMainWindow, x, y);
            colours.insert(platform::ScreenPixel(p.x, p.y));
        }
    return static_cast<int>(colours.size());
}

