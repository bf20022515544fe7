/*
 * Shades the globe's frame with day and night for the clock's chosen time. DrawWorldClockFrame
 * opens the night movie on first use, builds a shade map from the globe's camera and the sun's
 * direction, and mixes the matching night frame into the day frame in place. One file-wide state
 * holds the movie, the settings and the last frame drawn, which UpdateClockFromPanel fetches again
 * when the time changes.
 */
#include "globe/clock/WorldClockFrames.h"

#include "Generic/Utils/ERROR/Error.h"
#include "globe/GlobeErrors.h"
#include "imaging/AppPalette.h"
#include "imaging/AviFrames.h"
#include "imaging/ImagingHost.h"
#include "platform/kernel.h"
#include "platform/vfw.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// While `ready` is set, the movie handles and the shade map exist. lastFrame is borrowed from the
// caller and must stay valid until FreeWorldClock or the next draw replaces it.
struct ClockState {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PGETFRAME decoder = nullptr;
    AviFrameCursor night{};
    std::unique_ptr<ShadeMap> shade;
    bool ready = false;
    ClockSettings settings;
    int clockTime = 0;
    int zoneOffset = 0;
    AviFrameCursor* lastFrame = nullptr;
    std::int32_t lastIndex = -1;
};
ClockState gClock;
BlendTables gBlends;

void ReleaseMovie() {
    releaseAVIFrameCursorRows(&gClock.night);
    gClock.night = AviFrameCursor{};
    if (gClock.decoder)
        AVIStreamGetFrameClose(gClock.decoder);
    if (gClock.stream)
        AVIStreamRelease(gClock.stream);
    if (gClock.file)
        AVIFileRelease(gClock.file);
    // Cleared handles make a repeated call harmless and let InitWorldClock start afresh after a
    // failure.
    gClock.decoder = nullptr;
    gClock.stream = nullptr;
    gClock.file = nullptr;
}

} // namespace

int InitWorldClock() {
    // Each draw calls this, so success must return early; after a failure the next draw tries
    // again.
    if (gClock.ready)
        return 1;
    const std::string path = imaging::DataFileName("gnight.avi");
    if (AVIFileOpen(&gClock.file, path.c_str(), OF_READ, nullptr) != 0) {
        gClock.file = nullptr;
        GlobeError(false, "World clock cannot find movie file %s", path.c_str());
        return 0;
    }
    if (AVIFileGetStream(gClock.file, &gClock.stream, streamtypeVIDEO, 0) != 0) {
        gClock.stream = nullptr;
        GlobeError(false, "World clock cannot find stream in movie file %s", path.c_str());
        ReleaseMovie();
        return 0;
    }
    // The night frames are mixed pixel for pixel with the globe's: anything but the
    // clock's square is refused here rather than read past its rows later.
    AVISTREAMINFO info{};
    AVIStreamInfo(gClock.stream, &info, sizeof info);
    if (info.rcFrame.right - info.rcFrame.left != kClockFrameSize ||
        info.rcFrame.bottom - info.rcFrame.top != kClockFrameSize) {
        GlobeError(false, "World clock cannot access movie file %s", path.c_str());
        ReleaseMovie();
        return 0;
    }
    gClock.decoder = QOR_AVIStreamOpenFrame(gClock.stream, -1);
    if (!gClock.decoder) {
        GlobeError(false, "World clock cannot access movie file %s", path.c_str());
        ReleaseMovie();
        return 0;
    }
    initAVIFrameCursor(&gClock.night, gClock.decoder, gClock.stream);
    gClock.shade = std::make_unique<ShadeMap>();
    // Set last, so that a half-opened movie never counts as ready.
    gClock.ready = true;
    return 1;
}

void FreeWorldClock() {
    if (!gClock.ready)
        return;
    ReleaseMovie();
    gClock.shade.reset();
    gClock.ready = false;
    // Forgetting the frame stops UpdateClockFromPanel from fetching into it after the clock is
    // gone. The settings, time and zone offset are kept.
    gClock.lastFrame = nullptr;
    gClock.lastIndex = -1;
    gBlends = BlendTables{};
}

bool WorldClockReady() { return gClock.ready; }

bool LoadBlendTables() {
    const std::string path = imaging::DataFileName("blends.sts");
    std::FILE* f = platform::WinFopen(path.c_str(), "rb");
    if (!f) {
        GlobeError(false, "Missing data file (%s)", path.c_str());
        return false;
    }
    std::string problem;
    const bool ok = gBlends.load(f, problem);
    std::fclose(f);
    if (!ok)
        GlobeError(true, "%s", problem.c_str());
    return ok;
}

void UpdateClockFromPanel(const ClockSettings& settings) {
    gClock.settings = settings;
    gClock.clockTime = ClockTimeFromSettings(settings);
    // With no zone chosen, the former offset stays in force.
    if (settings.zone != kNoTimeZone)
        gClock.zoneOffset = TimeZoneOffset(settings.zone);
    // Fetched only after the time and offset are stored, so shading done during the fetch uses the
    // new values.
    if (gClock.lastFrame && theMainWindow)
        theMainWindow->getModeSpecificAVIFrame(gClock.lastFrame, gClock.lastIndex);
}

const ClockSettings& CurrentClockSettings() { return gClock.settings; }
int ClockTime() { return gClock.clockTime; }
int ClockTimeZoneOffset() { return gClock.zoneOffset; }

void DrawWorldClockFrame(AviFrameCursor* dayFrame, std::int32_t frameIndex, int pixelDoubled) {
    if (!dayFrame || !dayFrame->frame || !InitWorldClock())
        return;
    gClock.lastFrame = dayFrame;
    gClock.lastIndex = frameIndex;
    GlobeRecord* globe = gCurrentGlobe;
    if (!globe)
        return;
    RECT saved = globe->globeRect;
    // The doubled view draws from a frame of the clock's own size, so the camera is worked out for
    // a square at the origin, not for the window rectangle.
    if (pixelDoubled)
        SetGlobeScreenRect(globe, RECT{0, 0, kClockFrameSize, kClockFrameSize});
    if (globe->cameraDirty)
        UpdateGlobeCamera(globe);
    Vector3 sun{};
    // Widened before the addition so that the sum can't overflow an int.
    SunDirection(static_cast<std::int64_t>(gClock.clockTime) + gClock.zoneOffset, &sun);
    BuildShadeMap(*gClock.shade, globe->camera, sun);
    // The same index as the day frame, so that both show the globe from the same position.
    getAVIFrame(&gClock.night, frameIndex);
    if (pixelDoubled) {
        SetGlobeScreenRect(globe, saved);
        // The camera was built for the temporary square, so it must be worked out again for the
        // restored rectangle.
        globe->cameraDirty = 1;
    }
    AviFrameCursor* night = &gClock.night;
    const BITMAPINFOHEADER* d = dayFrame->frame;
    const BITMAPINFOHEADER* n = night->frame;
    // Both frames must be the clock's square at the same depth; anything else is left
    // as fetched rather than read past its rows.
    if (!n || !night->rows || !dayFrame->rows || d->biWidth != kClockFrameSize || d->biHeight != kClockFrameSize ||
        n->biWidth != d->biWidth || n->biHeight != d->biHeight || n->biBitCount != d->biBitCount)
        return;
    // Frame rows are in memory order (bottom first); the shade map is indexed from the
    // top: pair each frame row with the shade of the screen row it shows.
    std::vector<const std::uint8_t*> shadeRows(kClockFrameSize);
    // Frame row 0 is the bottom of the picture and takes the last shade row; the last frame row
    // takes shade row 0.
    for (int i = 0; i < kClockFrameSize; ++i)
        shadeRows[static_cast<std::size_t>(i)] = gClock.shade->row(kClockFrameSize - 1 - i);
    if (d->biBitCount == 8) {
        // Only the palette path reads the mix tables; a 24-bit display never needs them.
        if (!gBlends.loaded())
            LoadBlendTables();
        // The mix works on a copy of the day frame's 256 colours, which follow its header.
        std::vector<RGBQUAD> palette(DibColours(d), DibColours(d) + 256);
        BlendDayNight8(dayFrame->rows, night->rows, shadeRows.data(), gBlends, palette.data());
    } else if (d->biBitCount == 24) {
        BlendDayNight24(dayFrame->rows, night->rows, shadeRows.data());
    }
    // The day rows now hold mixed pixels, so the cursor must not go on treating them as the
    // movie's own frame.
    invalidateAVIFrame(dayFrame);
}
