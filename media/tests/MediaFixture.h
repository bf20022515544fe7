// The fixture of the sound and movie tests: a fresh folder of this test made the current
// one, the virtual clock,
// a main window whose MCI notifications the test catches, the error handler set up to
// return, and small WAV and AVI files written into the folder.
#pragma once

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include "platform/win.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class MediaFixture : public ErrorFixture {
public:
    struct Posted {
        HWND hwnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Sets up the window framework: appInstance, its two classes and an empty registry.
    void startFramework();
    // Moves the virtual clock on and posts what falls due.
    void advance(std::uint64_t ms);
    // A path in the test's folder.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A mono 8-bit 8000 Hz wave file lasting `ms` milliseconds.
    std::string writeWave(const std::string& name, int ms) const;
    // An 8-bit movie of `frames` frames of w x h at `fps` frames per second, frame f filled
    // with palette index value(f), by default 16 (f + 1). Index i shows as RGB(0, i, i).
    std::string writeMovie(const std::string& name, int frames, int w, int h, int fps,
                           const std::function<BYTE(int)>& value = {}) const;
    // A movie of 8 x 8 frames at `rate` / `scale` frames a second.
    std::string writeMovieAtRate(const std::string& name, int frames, DWORD rate, DWORD scale) const;
    static COLORREF IndexColour(BYTE i) { return RGB(0, i, i); }

    // The MM_MCINOTIFY codes posted since the last call, then forgets them.
    std::vector<WPARAM> notifications();
    // Every message the layer posted, oldest first.
    std::vector<Posted> posted;
    // MM_MCINOTIFY and WM_COMMAND messages the main window received.
    std::vector<Posted> mainMessages;
    HWND main = nullptr;

private:
    std::filesystem::path dir_;
    std::string previousFolder_;
};
