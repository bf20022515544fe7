/*
 * Plays one of three sets of frames in a single AVI as an endless loop on the main window, with a
 * date bar that follows the frame. PlayOzoneMovie holds the loop: it draws a frame, then takes
 * messages until the frame's time is up and lets Judge decide whether each is dropped, dispatched
 * or posted again to end the play. Two flags work together: ozonePlaying says the loop is active,
 * `running` that the movie is meant to play, so a loop ended by a set button leaves `running` set
 * and ChooseSet starts it again.
 */
#include "media/player/OzoneMovie.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/Pumps.h"
#include "framework/WObj.h"
#include "framework/widgets/MainWindowLink.h"
#include "imaging/DibTypes.h"
#include "imaging/ImagingHost.h"

#include <algorithm>
#include <array>
#include <cstdint>

OzoneMovie* ozoneMovie = nullptr;

namespace {

constexpr const char* kOzoneMovieFile = "tlpozone.avi";
// One date fewer than the frames of a full set, so the last two frames share the last date.
constexpr int kDateCount = 148;
// The last frame of a set: the sets hold 149 frames, the third one 148.
constexpr int kLastFrame = 148;
constexpr int kLastFrameOfThirdSet = 147;
constexpr POINT kFrameCorner{44, 108};
constexpr int kPlayButton = 17, kNarrationButton = 16;
constexpr int kSetButtons[3] = {11, 10, 12};

OzoneMovieLink link;
// Added to a frame number to find the frame in the AVI. It belongs to no object, so the chosen set
// outlives a deleted movie.
int ozoneSetOffset = 0;
int ozonePlaying = 0;

int SmallScreenOffset() { return link.smallScreenOffset ? link.smallScreenOffset() : 0; }

// Falls back on the main window when the link names no window.
HWND ClickWindow() {
    const HWND w = link.clickWindow ? link.clickWindow() : nullptr;
    return w ? w : framework::MainWindow();
}

HWND ControlWindow(int id) {
    const Base_WObj* control = framework::MainWindowControl(id);
    return control ? control->getHwnd() : nullptr;
}

// BM_SETSTATE changes only the button's look and sends no click, so this cannot start or stop a
// play.
void SetPlayButton(HWND button, int pushed) {
    if (button == nullptr)
        return;
    SendMessage(button, BM_SETSTATE, static_cast<WPARAM>(pushed), 0);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Wraps to 0 after the set's last frame: 148 is followed by 0, in the third set 147 is.
int NextFrame(int i) {
    return i + 1 > (ozoneSetOffset == kOzoneSetOffsets[2] ? kLastFrameOfThirdSet : kLastFrame) ? 0 : i + 1;
}

// Keeps the position and changes the set under it. If a play loop is still active, PlayOzoneMovie
// returns at once and that loop takes up the new offset with its next frame.
void ChooseSet(int offset) {
    ozoneSetOffset = offset;
    if (ozoneMovie == nullptr)
        return;
    ozoneMovie->drawFrame(ozoneMovie->currentFrame, nullptr);
    if (ozoneMovie->running)
        PlayOzoneMovie();
}

// What one message does to the play loop.
enum class Turn { Go, End };

// Turn::End stops the loop, and the message that caused it is usually posted again, so it is
// handled after the loop has returned. Control windows are looked up for every message.
Turn Judge(const MSG& msg, HWND clickWindow, HWND clickPlayButton) {
    const HWND playButton = ControlWindow(kPlayButton);
    const HWND narrationButton = ControlWindow(kNarrationButton);
    auto isControl = [&](HWND w, int id) { return w != nullptr && w == ControlWindow(id); };
    auto isPlayButton = [&](HWND w) { return w != nullptr && (w == playButton || w == clickPlayButton); };
    switch (msg.message) {
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUIT:
    case WM_SYSCOMMAND:
        PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return Turn::End;
    case WM_COMMAND:
        if (framework::IsModeCommand(LOWORD(msg.wParam))) {
            PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return Turn::End;
        }
        break;
    case WM_LBUTTONDOWN: {
        if (msg.hwnd == clickWindow) {
            // A press that pressCounts turns down is swallowed and the movie plays on.
            const POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            if (link.pressCounts && !link.pressCounts(at))
                return Turn::Go; // dropped
        }
        // The narration and set buttons end the loop but leave `running` set; any other press
        // clears it too.
        const bool keepsRunning =
            msg.hwnd != nullptr && (msg.hwnd == narrationButton || isControl(msg.hwnd, kSetButtons[0]) ||
                                    isControl(msg.hwnd, kSetButtons[1]) || isControl(msg.hwnd, kSetButtons[2]));
        if (!keepsRunning && ozoneMovie)
            ozoneMovie->running = 0;
        // A press on the play button means stop. Posted again, it would click the button and could
        // start the movie anew.
        if (!isPlayButton(msg.hwnd))
            PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return Turn::End;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // Releases on these windows are dropped, so the second half of a click does not end the
        // play.
        if (msg.hwnd == clickWindow || isPlayButton(msg.hwnd) || (narrationButton && msg.hwnd == narrationButton))
            return Turn::Go; // dropped
        if (ozoneMovie)
            ozoneMovie->running = 0;
        PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return Turn::End;
    default:
        break;
    }
    // Everything else is handled during the play, so windows go on painting.
    DispatchMessage(&msg);
    return Turn::Go;
}

} // namespace

void SetOzoneMovieLink(OzoneMovieLink newLink) { link = std::move(newLink); }

// Starts at 1 June and counts 148 days: the 122 days of June to September, then up to 26 October.
// Entry 0 of the table is unused, so the month number is the index.
std::vector<DayMonth> OzoneDates() {
    static constexpr std::array<int, 13> kDaysIn = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<DayMonth> dates;
    for (int month = 6, day = 1; static_cast<int>(dates.size()) < kDateCount;) {
        dates.emplace_back(day, month);
        if (++day > kDaysIn[static_cast<std::size_t>(month)]) {
            day = 1;
            ++month;
        }
    }
    return dates;
}

OzoneMovie::OzoneMovie() : dateBar(&bar), bar(OzoneDates().data(), kDateCount, 0, 1) {
    bar.setId(kOzoneDateBarId);
    bar.CreateW(framework::MainWindow(), 247, 434 - SmallScreenOffset(), 168, 25);
    // Set only once the window exists, and cleared in the destructor before it goes, so the bar
    // does not call an object that is half built or half gone.
    bar.listener = this;
    if (bar.getHwnd())
        ShowWindow(bar.getHwnd(), SW_SHOW);

    track.open(imaging::DataFileName(kOzoneMovieFile).c_str(), kOzoneMovieFile);
}

OzoneMovie::~OzoneMovie() {
    bar.listener = nullptr;
    bar.DestroyW();
}

void OzoneMovie::setFrame(int index) {
    if (index < 0 || index > kLastFrame)
        return;
    currentFrame = index;
    drawFrame(index, nullptr);
}

// The result says whether a play may go on, not whether anything was drawn: a frame out of range
// or outside the clip gives true, a closed track or an unreadable frame false.
bool OzoneMovie::drawFrame(int i, const RECT* clip) {
    if (i < 0 || i > kLastFrame)
        return true;
    if (!track.isOpen() || track.drawDib == nullptr)
        return false;
    BITMAPINFOHEADER* dib = track.frame(i + ozoneSetOffset);
    if (dib == nullptr) {
        ozonePlaying = 0;
        return false;
    }
    const int w = static_cast<int>(dib->biWidth), h = static_cast<int>(dib->biHeight);
    const RECT frame{kFrameCorner.x, kFrameCorner.y - SmallScreenOffset(), kFrameCorner.x + w,
                     kFrameCorner.y - SmallScreenOffset() + h};
    RECT area = frame;
    if (clip != nullptr && !IntersectRect(&area, &frame, clip))
        return true;
    const HWND mainWindow = framework::MainWindow();
    HDC dc = GetDC(mainWindow);
    if (dc == nullptr)
        return true;
    HRGN region = CreateRectRgnIndirect(&area);
    SelectClipRgn(dc, region);
    DeleteObject(region);
    DrawDibDraw(track.drawDib, dc, frame.left, frame.top, w, h, dib, DibBits(dib), 0, 0, w, h, 0);
    ReleaseDC(mainWindow, dc);
    return true;
}

void CreateOzoneMovie() {
    if (ozoneMovie == nullptr)
        ozoneMovie = new OzoneMovie;
}

void DeleteOzoneMovie() {
    delete ozoneMovie;
    ozoneMovie = nullptr;
}

void DrawOzoneMovieFrame(const RECT* clip) {
    if (ozoneMovie)
        ozoneMovie->drawFrame(ozoneMovie->currentFrame, clip);
}

void PlayOzoneMovie() {
    if (ozoneMovie == nullptr || ozonePlaying)
        return;
    PumpMessages();
    OzoneMovie& movie = *ozoneMovie;
    const DWORD frameTime = movie.frameMilliseconds();
    ozonePlaying = 1;
    movie.running = 1;
    const HWND playButton = ControlWindow(kPlayButton);
    SetPlayButton(playButton, 1);
    const HWND clickWindow = ClickWindow();
    const HWND clickPlayButton = GetDlgItem(clickWindow, kPlayButton);

    // The loop has no end of its own. It counts with i, so a setFrame during the play lasts only
    // until the next turn.
    for (int i = movie.currentFrame;; i = NextFrame(i)) {
        const DWORD started = GetTickCount();
        movie.currentFrame = i;
        // Frame 148 has no date of its own and shows the last one, 147.
        movie.bar.setIndex(std::min(i, kDateCount - 1));
        if (movie.bar.getHwnd())
            RedrawWindow(movie.bar.getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // A frame that cannot be drawn (or a movie that never opened) ends the play.
        if (!movie.drawFrame(i, nullptr) || !ozonePlaying)
            break;
        bool ended = false;
        MSG msg{};
        // The signed difference survives the tick counter's wrap: with the end at 5 and the clock
        // at 0xFFFFFFFB it is -10, still waiting. Drawing time counts as part of the frame's time,
        // but late frames are not skipped.
        while (!ended && static_cast<std::int32_t>(GetTickCount() - (started + frameTime)) < 0) {
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                Sleep(1);
                continue;
            }
            ended = Judge(msg, clickWindow, clickPlayButton) == Turn::End;
        }
        // A dispatched message may have deleted the movie, so the global pointer is compared
        // before `movie` is touched again.
        if (ended || ozoneMovie != &movie)
            break;
    }
    ozonePlaying = 0;
    // With `running` still set the button stays pushed, ready for the play to be resumed.
    if (ozoneMovie == &movie && !movie.running)
        SetPlayButton(playButton, 0);
}

void OzoneShowFirstSet() { ChooseSet(kOzoneSetOffsets[0]); }
void OzoneShowSecondSet() { ChooseSet(kOzoneSetOffsets[1]); }
void OzoneShowThirdSet() { ChooseSet(kOzoneSetOffsets[2]); }

// Can be 1 while no loop is active, between a set button's press and the resumed play;
// OzonePlaying tells about the loop itself.
int OzoneMovieIsRunning() { return ozoneMovie ? ozoneMovie->running : 0; }
int OzoneSetOffset() { return ozoneSetOffset; }
int OzonePlaying() { return ozonePlaying; }
