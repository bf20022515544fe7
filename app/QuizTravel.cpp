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

// One line of the travel's texts where it stands on the window.
struct TravelLine {
    std::string text;
    COLORREF colour;
    POINT at;
    SIZE size;
    RECT rect() const { return RECT{at.x, at.y, at.x + size.cx, at.y + size.cy}; }
};

constexpr int kPanelLineSpacing = 2;

// The travel's texts, measured with the font selected into dc: each player's name, his
// miles of this round and his mileage, in his colour. They stand in the question's box
// from (475, 77), 5 pixels apart, when they end above the first answer button; several
// players' lines do not, and then each player's lines go into the answer box beside the
// button of his number, so that no line runs over a button or another player's lines.
std::vector<TravelLine> LayTravelTexts(HDC dc, const std::vector<game::GamePlayer>& players, int screenOffset) {
    std::vector<TravelLine> lines;
    for (const game::GamePlayer& p : players) {
        for (const std::string& text : {p.name, "Miles this round: " + std::to_string(p.roundMiles),
                                        "Current mileage: " + std::to_string(p.miles)})
            lines.push_back({text, p.textColour, {}, TextSize(dc, text)});
    }
    int y = kQuestionText.y - screenOffset;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            y += kLineSpacing;
        lines[i].at = POINT{kQuestionText.x, y};
        y += lines[i].size.cy;
    }
    if (y <= kButtonPlaces[0].y - screenOffset || players.size() > kAnswerTops.size())
        return lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t player = i / 3;
        if (i % 3 == 0)
            y = kAnswerTops[player] - screenOffset;
        else
            y += kPanelLineSpacing;
        lines[i].at = POINT{kButtonPanel.left, y};
        y += lines[i].size.cy;
    }
    return lines;
}

// The value a trail's palette index is drawn into the frame with: the index in an 8-bit
// frame, the palette's colour of it in a deeper one, where the frame holds colours.
int TrailColour(const BITMAPINFOHEADER* frame, int index) {
    const PALETTEENTRY* palette = AppPaletteEntries();
    if (frame->biBitCount == 8 || !palette)
        return index;
    const PALETTEENTRY& entry = palette[index & 0xFF];
    return static_cast<int>(RGB(entry.peRed, entry.peGreen, entry.peBlue));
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
        DrawPointLine(frames, gCurrentGlobe, reinterpret_cast<const PointLine*>(line.data()),
                      TrailColour(frames->frame, p.trailColour));
    }
    WindowDC window(win.getHwnd());
    win.drawGlobeWithoutLabels(window.get());
}

void QuizScreen::drawTravelTexts(const std::vector<game::GamePlayer>& players) {
    HBITMAP back = win.backgroundBitmap();
    if (!back)
        return;
    BitmapDC backDC(back);
    HGDIOBJ old = SelectObject(backDC.get(), win.terroxB11Font());
    const std::vector<TravelLine> lines = LayTravelTexts(backDC.get(), players, win.screenOffset());
    SelectObject(backDC.get(), old);
    if (lines.empty()) {
        drawnRegion.set(GlobeSquare(win.screenOffset()));
        return;
    }
    RECT box = lines.front().rect();
    for (const TravelLine& line : lines) {
        const RECT r = line.rect();
        UnionRect(&box, &box, &r);
    }
    box.right = kScreenWidth;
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
        for (const TravelLine& line : lines) {
            SetTextColor(work.get(), line.colour);
            TextOut(work.get(), line.at.x - box.left, line.at.y - box.top, line.text.c_str(),
                    static_cast<int>(line.text.size()));
        }
        SelectObject(work.get(), oldFont);
        WindowDC window(win.getHwnd());
        BitBlt(window.get(), box.left, box.top, w, h, work.get(), 0, 0, SRCCOPY);
    }
    DeleteObject(scratch);
    drawnRegion.set(Union(GlobeSquare(win.screenOffset()), box));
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
