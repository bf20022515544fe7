/*
 * Opens an AVI's video and sound streams and plays them in a loop of its own that blocks the
 * caller. play() works out from the clock which frame is due, draws it with DrawDib and dispatches
 * at most one ordinary message a frame, which is how a pause command reaches stop(). beginDraw and
 * endDraw bracket the device context and DrawDib handle that showFrame and play share; they stay
 * open between frames and hold the sizes of the zoom they were opened with. currentFrame and
 * audioStartSample carry the position from one play or seek to the next.
 */
#include "media/player/MoviePlayer.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "imaging/AviFrames.h"
#include "imaging/DibTypes.h"
#include "media/player/AviAudio.h"
#include "media/player/AviErrorText.h"
#include "media/player/MovieControlBar.h"
#include "media/player/VideoTrack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Set when a press on the bar's play or pause button ended a play. That press can still reach the
// button and return as a play command, so play() uses up the flag and returns once instead of
// starting again. All players share it.
bool barClickStop = false;
// A movie wider than this at its zoom fills the window from its corner.
constexpr int kCornerWidth = 320;
// Limits the wave messages handled at one thumb update, so they cannot hold up the next frame.
constexpr int kWaveMessagesPerPump = 4;

} // namespace

MoviePlayer::MoviePlayer(HWND window, POINT point, const char* file, int withBar, int zoom, int w, int h)
    : x(point.x), y(point.y), width(w), height(h), fileName(file ? file : ""), zoom(zoom), window(window) {
    HRESULT result =
        AVIStreamOpenFromFile(&videoStream, fileName.c_str(), streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr);
    if (result != AVIERR_OK) {
        videoStream = nullptr;
        Error(3005, 0, "Video Error: %s\nFile: %s", AviErrorText(result), fileName.c_str());
        return;
    }
    if (AVIStreamOpenFromFile(&audioStream, fileName.c_str(), streamtypeAUDIO, 0, OF_SHARE_DENY_WRITE, nullptr) !=
        AVIERR_OK)
        audioStream = nullptr; // a silent movie
    AVISTREAMINFO info{};
    AVIStreamInfo(videoStream, &info, sizeof(info));
    rate = info.dwRate;
    // A zero scale would divide by zero in the next line. The quotient is cut to whole frames, so
    // 30000 / 1001 gives 29; exact timing uses rate and scale.
    scale = info.dwScale != 0 ? info.dwScale : 1;
    framesPerSecond = static_cast<int>(rate / scale);
    frameCount = static_cast<int>(info.dwLength);
    // The stream's own size replaces the one passed in, and the bar below is laid out from it.
    width = info.rcFrame.right - info.rcFrame.left;
    height = info.rcFrame.bottom - info.rcFrame.top;
    if (withBar) {
        const int W = zoom * width, H = zoom * height;
        auto bar =
            std::make_unique<MovieControlBar>(this, WindowRect(x, y + H, W, 16), WindowRect(x + W, y, 16, H + 16));
        if (bar->create(window))
            controls = std::move(bar);
    }
    frameDecoder = AVIStreamGetFrameOpen(videoStream, nullptr);
    if (frameDecoder == nullptr)
        Error(3005, 1, "Cannot open movie %s", fileName.c_str());
}

// The decoder reads from the video stream and the playback from the sound stream, so both end
// before the streams are released.
MoviePlayer::~MoviePlayer() {
    if (frameDecoder)
        AVIStreamGetFrameClose(frameDecoder);
    endDraw();
    if (audioStream)
        AviAudioStop();
    if (audioStream)
        AVIStreamRelease(audioStream);
    if (videoStream)
        AVIStreamRelease(videoStream);
    controls.reset();
}

RECT MoviePlayer::movieRect() const { return RECT{x, y, x + zoom * width, y + zoom * height}; }

DWORD MoviePlayer::frameMilliseconds() const { return FrameMilliseconds(rate, scale); }

// Samples per second times n * scale / rate seconds: at 22050 Hz and 15 frames a second, frame 30
// is sample 44100. The product is taken in 64 bits because a large scale would overflow 32. A zero
// rate gives -1.
LONG MoviePlayer::sampleAtFrame(long long n) const {
    if (rate == 0)
        return -1;
    return static_cast<LONG>(static_cast<long long>(AviAudioSampleRate()) * n * scale / rate);
}

// Does nothing when drawing is already open, so the sizes given to DrawDibBegin remain those of
// the earlier zoom until endDraw. A failure closes whatever was opened and returns 0.
int MoviePlayer::beginDraw() {
    if (drawDibBegun)
        return 1;
    dc = GetDC(window);
    drawDib = DrawDibOpenAndSetPalette(GetAppPalette());
    if (frameDecoder == nullptr) {
        Error(3005, 1, "Cannot load PGETFRAME from AviFile");
        endDraw();
        return 0;
    }
    // The first frame sets the format: a movie of one frame has no frame 1.
    auto* frame = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(frameDecoder, 0));
    if (frame == nullptr) {
        Error(3005, 1, "Cannot load movie %s", fileName.c_str());
        endDraw();
        return 0;
    }
    DrawDibBegin(drawDib, dc, zoom * width, zoom * height, frame, width, height, 0);
    drawDibBegun = 1;
    return 1;
}

// Tests each handle separately, so it also clears up after a beginDraw that failed halfway.
void MoviePlayer::endDraw() {
    if (dc)
        ReleaseDC(window, dc);
    dc = nullptr;
    if (drawDib)
        DrawDibClose(drawDib);
    drawDib = nullptr;
    drawDibBegun = 0;
}

void MoviePlayer::drawCurrent(int n) {
    auto* frame = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(frameDecoder, n));
    if (frame == nullptr) {
        Error(3005, 1, "Cannot load movie %s", fileName.c_str());
        return;
    }
    // A movie 240 wide at zoom 2 makes 480 and goes to the corner; one 160 wide makes 320 and
    // stays at x, y.
    const bool corner = width * zoom > kCornerWidth;
    DrawDibDraw(drawDib, dc, corner ? 0 : x, corner ? 0 : y, zoom * width, zoom * height, frame, DibBits(frame), 0, 0,
                width, height, DDF_SAME_DRAW);
}

void MoviePlayer::showFrame(int n) { showFrameClipped(n, movieRect()); }

// Moves currentFrame as well as drawing, and puts it back if drawing cannot be opened.
void MoviePlayer::showFrameClipped(int n, const RECT& rect) {
    const RECT movie = movieRect();
    RECT area{};
    if (playing || frameCount <= 0 || !IntersectRect(&area, &movie, &rect))
        return;
    const int previous = currentFrame;
    currentFrame = std::clamp(n, 0, frameCount - 1);
    if (!beginDraw()) {
        currentFrame = previous;
        return;
    }
    // SelectClipRgn copies the region, so it can be deleted at once. The clip stays on the open
    // device context until play() removes it.
    HRGN region = CreateRectRgnIndirect(&rect);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    drawCurrent(currentFrame);
    // Sound will start with the frame after the one shown; on the last frame there is none, hence
    // -1.
    audioStartSample = framesPerSecond > 0 && currentFrame != frameCount - 1 ? sampleAtFrame(currentFrame + 1) : -1;
}

void MoviePlayer::play() {
    if (barClickStop) {
        barClickStop = false;
        return;
    }
    // Reopened so that DrawDib matches the present zoom.
    endDraw();
    if (!beginDraw() || frameCount <= 0)
        return;
    SelectClipRgn(dc, nullptr);
    if (controls)
        controls->showPlayButton(false);
    playing = 1;
    keepPlaying = 1;
    if (controls)
        controls->playBegins();
    const DWORD frameTime = frameMilliseconds();
    if (audioStream)
        AviAudioPlay(window, audioStream, audioStartSample, -1);
    if (currentFrame == frameCount - 1)
        currentFrame = 0;
    GetAsyncKeyState(VK_LBUTTON); // forget presses made before the play
    GetAsyncKeyState(VK_RBUTTON);
    const DWORD t0 = GetTickCount();
    const int f0 = currentFrame;
    FlushInputMessages();
    int missed = 0;
    // The slider follows every two seconds of movie.
    const int thumbEvery = std::max(2 * framesPerSecond, 1);
    while (currentFrame < frameCount && keepPlaying) {
        if (controls && currentFrame % thumbEvery == 0) {
            controls->drawThumb(currentFrame, 1);
            MSG wave{};
            for (int i = 0;
                 i < kWaveMessagesPerPump && PeekMessage(&wave, nullptr, MM_WOM_OPEN, MM_WOM_DONE, PM_REMOVE); ++i)
                DispatchMessage(&wave);
        }
        drawCurrent(currentFrame);
        int target = currentFrame;
        // Waits until a later frame is due. At 100 ms a frame, starting from 0, a loop on frame 3
        // sleeps until 400 ms; if drawing took until 620 ms the target is 6, and frames 4 and 5
        // count as missed.
        while ((target = f0 + static_cast<int>((GetTickCount() - t0) / frameTime)) <= currentFrame)
            Sleep(1);
        missed += std::max(target - currentFrame - 1, 0);
        currentFrame = target;
        MSG msg{};
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Posted again and carried out by the caller's message loop once play() has returned.
            if (IsBlockedMessage(&msg)) {
                PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
                break;
            }
            DispatchMessage(&msg);
        }
        // 0x8000 means the button is down now, 1 that it was pressed since the last call, so a
        // quick click between two frames also counts.
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8001) {
            POINT cursor{};
            GetCursorPos(&cursor);
            if (controls && controls->isOverPlayButton(cursor))
                barClickStop = true;
            break;
        }
    }
    // Cleared before playEnded, whose showFrame is ignored during a play.
    playing = 0;
    currentFrame = std::max(currentFrame - 1, 0);
    if (currentFrame == frameCount - 1)
        currentFrame = 0; // a movie that ran to its end starts again next time
    audioStartSample = sampleAtFrame(currentFrame);
    AviAudioStop();
    if (controls)
        controls->playEnded();
    missedFrames = missed;
    char text[64];
    std::snprintf(text, sizeof(text), "Missed frames: %d/%d", missed, frameCount);
    MessageBox(framework::MainWindow(), text, "Movie player", MB_TASKMODAL | MB_ICONERROR | MB_OK);
}

// Only asks: the loop in play() sees keepPlaying at its next test and then does the closing work
// itself.
void MoviePlayer::stop() {
    if (controls)
        controls->showPlayButton(true);
    keepPlaying = 0;
}
