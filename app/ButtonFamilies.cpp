// The picture buttons around the globe: blended over the background from the pictures of
// the button chunk file, one maker per family placing its button for the current mode.
#include "app/MenuPaths.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/BlendButton.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/city/CityMap.h"

namespace {

constexpr const char* kButtonUrl = "qortp://terrox97/buttons";
constexpr DWORD kButtonStyle = 0x4000000B;

// Both ends belong to the range: 2104 and 2108 each pass InRange(mode, 2104, 2108).
bool InRange(int mode, int first, int last) { return mode >= first && mode <= last; }

// The button moves with the mode to leave room for its neighbours: 2105 gives 107, 2103 gives 92
// and a mode outside both groups gives 240.
int SuperplayX(int mode) {
    if (mode == kAtmosphereMode || InRange(mode, 2104, 2108))
        return 107;
    if (mode == kContinentalDriftMode || mode == 2103 || InRange(mode, 2701, 2707))
        return 92;
    return 240;
}

// Keeps the ear clear of the superplay button in the same mode: 2103 puts superplay at 92 and the
// ear at 132, 2105 puts them at 107 and 144. In 2403 the ear takes 92 and PlayX puts the play
// button at 132.
int EarX(int mode) {
    if (mode == kContinentalDriftMode || mode == 2103 || InRange(mode, 2701, 2707))
        return 132;
    if (InRange(mode, 2104, 2108))
        return 144;
    if (InRange(mode, 2402, 2404) || mode == 2406)
        return 92;
    return 240;
}

// Mode 2405 lies outside the test, so its play button stands at 172 while 2404 and 2406 use 132.
int PlayX(int mode) { return InRange(mode, 2402, 2404) || mode == 2406 ? 132 : 172; }

// Does nothing for a control that is absent or has no window yet, so modes without zoom buttons
// can pass through here.
void ShowEnabled(Control* button, bool enabled) {
    if (!button || !button->getHwnd())
        return;
    // The state changes while the button is hidden, so that showing it again paints it with the
    // new state.
    ShowWindow(button->getHwnd(), SW_HIDE);
    EnableWindow(button->getHwnd(), enabled);
    ShowWindow(button->getHwnd(), SW_SHOW);
}

} // namespace

// The face id passed is the family's first 8-bit face; deeper screens use the three after.
static int FaceForScreen(int faceId) { return screenBitsPerPixel == 8 ? faceId : faceId + 3; }

BlendButton* TerroxWin::makeBlendButton(int id, int faceId, int maskId, int x, int y, int keepPictures) {
    // Callers give y for the full window layout; the screen offset is taken off once, here. With
    // an offset of 20, a y of 422 would become 402.
    y -= screenOffset();
    auto* button = new BlendButton(id, chunkManager, kButtonUrl, FaceForScreen(faceId), maskId, background, x, y,
                                   GetAppPalette(), getHwnd(), GetAppInstance(), 0, keepPictures);
    // Registered under its command id, which is how controlAt finds the button later.
    addControl(button, id);
    button->CreateW(getHwnd(), kButtonStyle, x, y);
    return button;
}

BlendToggleButton* TerroxWin::makeToggleButton(int id, int state, int faceId, int maskId, int x, int y) {
    // The same shift as in makeBlendButton, so callers must not subtract the offset themselves.
    y -= screenOffset();
    auto* button = new BlendToggleButton(state, id, chunkManager, kButtonUrl, FaceForScreen(faceId), maskId, background,
                                         x, y, GetAppPalette(), getHwnd(), GetAppInstance(), 0, 0);
    addControl(button, id);
    button->CreateW(getHwnd(), kButtonStyle, x, y);
    return button;
}

BlendButton* TerroxWin::makeNewPinButton(int faceId, int maskId) {
    return makeBlendButton(3, faceId, maskId, 126, 422, 0);
}

BlendButton* TerroxWin::makeBackButton(int faceId, int maskId) {
    // The back button sits lower than the 422 row, and further right in mode 2406.
    return makeBlendButton(6, faceId, maskId, currentMode() == 2406 ? 501 : 476, 450, 0);
}

BlendButton* TerroxWin::makeInfoButton(int faceId, int maskId) {
    return makeBlendButton(13, faceId, maskId, 40, 430, 0);
}

BlendButton* TerroxWin::makeSuperplayButton(int faceId, int maskId) {
    return makeBlendButton(14, faceId, maskId, SuperplayX(currentMode()), 422, 0);
}

BlendButton* TerroxWin::makeGroupButton(int faceId, int maskId) {
    return makeBlendButton(15, faceId, maskId, 136, 422, 0);
}

BlendToggleButton* TerroxWin::makeEarButton(int faceId, int maskId) {
    // The pointer is kept because the command code reads the button's state through it; the first
    // state follows narrationOn.
    earButton = makeToggleButton(16, narrationOn ? 1 : 0, faceId, maskId, EarX(currentMode()), 422);
    return earButton;
}

BlendToggleButton* TerroxWin::makePlayButton(int faceId, int maskId) {
    return makeToggleButton(17, 0, faceId, maskId, PlayX(currentMode()), 422);
}

BlendButton* TerroxWin::makeMovieButton(int faceId, int maskId) {
    return makeBlendButton(18, faceId, maskId, 240, 422, 0);
}

int TerroxWin::makeZoomButtons(int inFaceId, int inMaskId, int outFaceId, int outMaskId) {
    const bool statistics = currentMode() == kStatisticsMode;
    makeBlendButton(4, inFaceId, inMaskId, statistics ? 132 : 204, 422, 1);
    makeBlendButton(5, outFaceId, outMaskId, statistics ? 92 : 166, 422, 1);
    // Must come after both buttons are registered, since it looks them up by ids 4 and 5.
    updateZoomButtons();
    return 1;
}

void TerroxWin::updateZoomButtons() {
    Control* in = controlAt(4);
    Control* out = controlAt(5);
    bool canIn = gCurrentGlobe && gCurrentGlobe->canZoomIn;
    bool canOut = gCurrentGlobe && gCurrentGlobe->canZoomOut;
    // An open city map overrules the globe for the buttons; a neighbour level of -1 means there is
    // none in that direction.
    if (cityMap && cityMap->view()) {
        canIn = cityMap->view()->level().zoomIn != -1;
        canOut = cityMap->view()->level().zoomOut != -1;
    }
    ShowEnabled(in, canIn);
    ShowEnabled(out, canOut);
    resetZoomMenuItems(menuBarOf(this), gCurrentGlobe && gCurrentGlobe->canZoomIn,
                       gCurrentGlobe && gCurrentGlobe->canZoomOut);
}
