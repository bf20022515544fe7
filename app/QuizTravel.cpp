// The end of a quiz turn, the game movies and the travel over the game globe.
#include "app/QuizDrawing.h"
#include "app/QuizScreen.h"

#include "app/StartupGlobals.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeRecord.h"
#include "globe/geometry/VectorMath.h"
#include "media/player/MciMovie.h"
#include "media/player/SoundPlayer.h"

#include <cmath>
#include <cstring>
#include <numbers>

using namespace quiz;

namespace {

// A point line of the trail, in the layout the globe's line drawing reads.
std::vector<std::uint8_t> TrailLine(const std::vector<game::GlobePoint>& trail) {
    const auto count = static_cast<std::int16_t>(std::min<std::size_t>(trail.size(), 32767));
    std::vector<std::uint8_t> bytes(2 + static_cast<std::size_t>(count) * 8);
    std::memcpy(bytes.data(), &count, 2);
    for (std::int16_t i = 0; i < count; ++i) {
        const game::GlobePoint& p = trail[static_cast<std::size_t>(i)];
        std::memcpy(bytes.data() + 2 + static_cast<std::size_t>(i) * 8, &p.latitude, 4);
        std::memcpy(bytes.data() + 6 + static_cast<std::size_t>(i) * 8, &p.longitude, 4);
    }
    return bytes;
}

double Radians(BinaryAngle a) { return static_cast<double>(a) * std::numbers::pi / 2147483648.0; }
BinaryAngle FromRadians(double r) {
    return static_cast<BinaryAngle>(std::llround(r * 2147483648.0 / std::numbers::pi));
}

// The colours the background shows on an 8-bit screen, the program's palette, as the
// colour table of a one-pixel 8-bit picture.
std::vector<std::uint8_t> BackgroundColours() {
    std::vector<std::uint8_t> bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 1;
    header->biHeight = 1;
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biClrUsed = 256;
    PALETTEENTRY entries[256] = {};
    const UINT count = AppPaletteHandle() ? GetPaletteEntries(AppPaletteHandle(), 0, 256, entries) : 0;
    auto* colours = reinterpret_cast<RGBQUAD*>(bytes.data() + sizeof(BITMAPINFOHEADER));
    for (UINT i = 0; i < count && i < 256; ++i)
        colours[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return bytes;
}

} // namespace

// ---- Movies.

void QuizScreen::playMovie(const std::string& name, int width, int height) {
    const std::string path = resolve("game\\movies\\" + name);
    if (path.empty()) {
        reportMissing("the movie " + name);
        return;
    }
    const int x = kMovieCentre.x - width / 2;
    const int y = Y(kMovieCentre.y) - height / 2;
    soundPlayer.stop();
    soundPlayer.clearQueue();
    {
        const NestedCapture capture;
        MciMovie movie(win.getHwnd(), POINT{x, y}, path.c_str(), 0, width, height);
        movie.seek(0);
        wait(kMovieStartMs);
        movie.play(1);
    }
    drawnRegion.set(RECT{x - 1, y - 1, x + width + 1, y + height + 1});
}

// ---- The end of a turn and the travel.

void QuizScreen::showTurnEnd(const game::GamePlayer&, const std::string& comment, const std::string& movie) {
    restore(drawnRegion);
    copyToWindow(commentRegion);
    commentRegion.empty();
    hideButtons();
    {
        BitmapDC back(win.backgroundBitmap());
        commentRegion.set(drawWrapped(back.get(), comment, kQuestionText.x, Y(kQuestionText.y), kWhite));
    }
    copyToWindow(commentRegion);
    playMovie(movie, 240, 180);
}

void QuizScreen::turnGlobeToPlayers(const std::vector<game::GamePlayer>& players) {
    if (!gCurrentGlobe || players.empty())
        return;
    // The globe turns to the mean direction of where the markers are and where they go.
    double x = 0, y = 0, z = 0;
    for (const game::GamePlayer& p : players)
        for (const game::GlobePoint& at : {p.position, p.next}) {
            const CartesianPoint c = SphericalToCartesian({1.0, Radians(at.longitude), Radians(at.latitude)});
            x += c.x;
            y += c.y;
            z += c.z;
        }
    const SphericalPoint mean = CartesianToSpherical(x, y, z);
    MoveGlobeToLatLong(gCurrentGlobe, FromRadians(mean.latitude), FromRadians(mean.longitude));
    win.currentFrame = gCurrentGlobe->frameIndex;
}

void QuizScreen::drawGlobeWithTrails(const std::vector<game::GamePlayer>& players) {
    AviFrameCursor* frames = win.frameCursor;
    if (!frames || !gCurrentGlobe)
        return;
    // Trails are drawn into the frame, so each picture starts from a clean decode.
    invalidateAVIFrame(frames);
    win.getModeSpecificAVIFrame(frames, win.currentFrame);
    if (!frames->frame)
        return;
    if (screenBitsPerPixel <= 8 && frames->frame->biBitCount == 8) {
        const std::vector<std::uint8_t> background = BackgroundColours();
        globeColours.match(frames->frame, reinterpret_cast<const BITMAPINFOHEADER*>(background.data()));
    }
    for (const game::GamePlayer& p : players) {
        if (p.trail.empty())
            continue;
        const std::vector<std::uint8_t> line = TrailLine(p.trail);
        DrawPointLine(frames, gCurrentGlobe, reinterpret_cast<const PointLine*>(line.data()), p.trailColour);
    }
    WindowDC window(win.getHwnd());
    win.drawGlobeWithoutLabels(window.get());
}

void QuizScreen::drawTravelTexts(const std::vector<game::GamePlayer>& players) {
    struct Line {
        std::string text;
        COLORREF colour;
    };
    std::vector<Line> lines;
    for (const game::GamePlayer& p : players) {
        lines.push_back({p.name, p.textColour});
        lines.push_back({"Miles this round: " + std::to_string(p.roundMiles), p.textColour});
        lines.push_back({"Current mileage: " + std::to_string(p.miles), p.textColour});
    }
    HBITMAP back = win.backgroundBitmap();
    if (!back)
        return;
    BitmapDC backDC(back);
    HGDIOBJ old = SelectObject(backDC.get(), win.terroxB11Font());
    const int top = Y(kQuestionText.y);
    int bottom = top;
    for (std::size_t i = 0; i < lines.size(); ++i)
        bottom += TextSize(backDC.get(), lines[i].text).cy + (i ? kLineSpacing : 0);
    SelectObject(backDC.get(), old);
    const RECT box{kQuestionText.x, top, kScreenWidth, bottom};
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    HDC screen = GetDC(nullptr);
    HBITMAP scratch = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    {
        BitmapDC work(scratch);
        BitBlt(work.get(), 0, 0, w, h, backDC.get(), box.left, box.top, SRCCOPY);
        HGDIOBJ oldFont = SelectObject(work.get(), win.terroxB11Font());
        SetBkMode(work.get(), TRANSPARENT);
        int y = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i)
                y += kLineSpacing;
            SetTextColor(work.get(), lines[i].colour);
            TextOut(work.get(), 0, y, lines[i].text.c_str(), static_cast<int>(lines[i].text.size()));
            y += TextSize(work.get(), lines[i].text).cy;
        }
        SelectObject(work.get(), oldFont);
        WindowDC window(win.getHwnd());
        BitBlt(window.get(), box.left, box.top, w, h, work.get(), 0, 0, SRCCOPY);
    }
    DeleteObject(scratch);
    const RECT globe{kGlobeSquare.left, Y(kGlobeSquare.top), kGlobeSquare.right, Y(kGlobeSquare.bottom)};
    drawnRegion.set(Union(globe, box));
}

bool QuizScreen::showTravelStep(const std::vector<game::GamePlayer>& players, int step) {
    if (step == 0) {
        copyToWindow(drawnRegion);
        restore(commentRegion);
        commentRegion.empty();
        turnGlobeToPlayers(players);
    }
    drawGlobeWithTrails(players);
    drawTravelTexts(players);
    return !userCutShort();
}
