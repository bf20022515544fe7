/*
 * Puts the quiz on the main window by drawing into the window's background bitmap and copying the
 * changed parts across. The clean copy, taken before the first drawing, is the source from which
 * earlier drawings are wiped. drawnRegion remembers what lies on the background bitmap;
 * commentRegion remembers the value and the comment, which paint draws over the window only. A
 * region must therefore be restored before it is emptied or set anew, or its old contents can no
 * longer be found. Long drawings block in wait, which repaints but leaves input in the queue.
 */
#include "app/QuizScreen.h"

#include "app/QuizDrawing.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/MenuPaths.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/Pumps.h"
#include "game/GameRandom.h"
#include "game/PlayerNameDialog.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/DIB.h"
#include "imaging/PictureFiles.h"
#include "media/pictures/POSTCARD/PostcardText.h"
#include "media/player/SoundPlayer.h"
#include "platform/kernel.h"

#include <algorithm>
#include <cstdio>
#include <random>

using namespace quiz;

namespace {

constexpr int kQuizCountryNames = 27105;
constexpr int kMiniFlagWidths = 27106;
constexpr PlaceType kCountryPlace = 3;

// Entry i of a table of little-endian 16-bit values; -1 past its end.
int TableEntry(const std::vector<char>& table, int i) {
    // Entry i takes bytes 2i and 2i + 1, low byte first: 0x2C 0x01 is 300. The unsigned casts keep
    // a byte such as 0xE1 at 225 instead of a negative number, and an odd byte at the end counts
    // as no entry.
    const std::size_t at = static_cast<std::size_t>(i) * 2;
    if (i < 0 || at + 1 >= table.size())
        return -1;
    return static_cast<unsigned char>(table[at]) | (static_cast<unsigned char>(table[at + 1]) << 8);
}

// Tries to open the file, so one that is there but cannot be read counts as missing.
bool FileExists(const std::string& path) {
    if (path.empty())
        return false;
    std::FILE* f = platform::WinFopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

std::string MacToAnsiText(const std::string& text) {
    // MacToAnsi works in place on a terminated string, so it gets its own buffer with a closing
    // zero; the result ends at the first zero.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    MacToAnsi(buffer.data());
    return buffer.data();
}

} // namespace

// Copies the resource, whose memory belongs to the module and is not freed here. A resource that
// cannot be found or loaded gives an empty vector, and TableEntry then answers -1 for every index,
// which sends the callers to their fallbacks.
std::vector<char> GameResource(int id) {
    HINSTANCE instance = GetAppInstance();
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return {};
    return std::vector<char>(bytes, bytes + SizeofResource(instance, found));
}

// ---- QuizScreen

QuizScreen::QuizScreen(TerroxWin& win)
    : win(win), countryNames(GameResource(kQuizCountryNames)), flagWidths(GameResource(kMiniFlagWidths)),
      postcardDirectory(GameResource(media::kPostcardDirectory)) {
    // A negative height asks for that character height without the font's internal leading. If the
    // font cannot be made, showExplodingText uses the bold text font.
    const int height = smallScreen ? -40 : -50;
    explodingFont = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    if (!explodingFont)
        Error(3005, 1, "GameObject::createPlayerButtonFont failed to create exploding font.");
}

QuizScreen::~QuizScreen() {
    releaseMouse();
    // Locks may still be nested here. Setting the count to 1 lets a single unlockMenus release the
    // menus, whether one lock or three were open.
    if (IsWindow(win.getHwnd()) && menuLocks > 0) {
        menuLocks = 1;
        unlockMenus();
    }
    if (IsWindow(win.getHwnd()))
        removeButtons();
    if (clean)
        DeleteObject(clean);
    deleteExplodingFont();
}

void QuizScreen::deleteExplodingFont() {
    if (explodingFont)
        DeleteObject(explodingFont);
    explodingFont = nullptr;
}

// Turns a y of the 640x480 layout into a window y: with an offset of 50, 422 becomes 372.
int QuizScreen::Y(int layoutY) const { return layoutY - win.screenOffset(); }

bool QuizScreen::modeIsGame() { return win.currentMode() == kQuizMode; }

int QuizScreen::screenOffset() { return win.screenOffset(); }

void QuizScreen::wait(int milliseconds) {
    // Sleeps in short slices and keeps repainting, so the window stays alive.
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::max(milliseconds, 0));
    MSG msg;
    // The signed difference keeps the comparison right when the tick count wraps past 32 bits
    // during the wait.
    while (static_cast<std::int32_t>(GetTickCount() - end) < 0) {
        // Only paint messages are taken, so keys and clicks stay queued for later. Windows gives
        // WM_PAINT again until the window is validated, so a paint handler that does not validate
        // would keep this inner loop running.
        while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessage(&msg);
        // If the end passes between the test and this line, the difference wraps to a huge number
        // and min cuts the sleep to 10 ms.
        Sleep(std::min<DWORD>(10, end - GetTickCount()));
    }
}

// Gives the full path, or an empty string when the file cannot be opened; MovieFrames takes the
// empty path as a movie of length 0.
std::string QuizScreen::resolve(const std::string& bare) {
    const std::string path = FileName(bare);
    return FileExists(path) ? path : std::string();
}

// Goes in two steps, from the quiz's country number to a name index and from that to a folder; a
// failure in either gives an empty string.
std::string QuizScreen::postcardFolder(int quizCountry) {
    const int nameIndex = TableEntry(countryNames, quizCountry);
    if (nameIndex < 0)
        return {};
    const auto* bytes = reinterpret_cast<const BYTE*>(postcardDirectory.data());
    return media::FindPostcardDir(std::span<const BYTE>(bytes, postcardDirectory.size()), nameIndex).value_or("");
}

std::string QuizScreen::countryName(int quizCountry) {
    const int index = TableEntry(countryNames, quizCountry);
    if (index >= 0)
        if (const char* name = GetPlaceName(GetAppInstance(), index, kCountryPlace))
            return name;
    return GameScreen::countryName(quizCountry);
}

int QuizScreen::miniFlagWidth(int quizCountry) {
    const int width = TableEntry(flagWidths, quizCountry);
    // Both -1, for no entry, and a stored 0 fall back to the base class's width.
    return width > 0 ? width : GameScreen::miniFlagWidth(quizCountry);
}

void QuizScreen::reportMissing(const std::string& what) {
    // Each missing file is told once a game; the quiz goes on without it.
    if (reported.insert(what).second)
        Error(3005, 1, "The quiz cannot find %s; it goes on without it.", what.c_str());
}

// ---- Surfaces and regions.

void QuizScreen::ensureCleanCopy() {
    // The copy is made once and must come before anything is drawn on the background bitmap, since
    // whatever is there at that moment is later taken for clean. Without a background bitmap a
    // later call tries again.
    if (clean || !win.backgroundBitmap())
        return;
    BITMAP info{};
    GetObject(win.backgroundBitmap(), sizeof info, &info);
    HDC screen = GetDC(nullptr);
    clean = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    ReleaseDC(nullptr, screen);
    BitmapDC from(win.backgroundBitmap());
    BitmapDC to(clean);
    BitBlt(to.get(), 0, 0, info.bmWidth, info.bmHeight, from.get(), 0, 0, SRCCOPY);
}

void QuizScreen::restoreOnBack(const game::GameRegion& region) {
    ensureCleanCopy();
    if (!clean || !win.backgroundBitmap() || region.isEmpty())
        return;
    // The whole bounding box is wiped, including the gaps between the parts of the region, whereas
    // copyToWindow passes on the region itself.
    const RECT box = region.box();
    BitmapDC from(clean);
    BitmapDC to(win.backgroundBitmap());
    BitBlt(to.get(), box.left, box.top, box.right - box.left, box.bottom - box.top, from.get(), box.left, box.top,
           SRCCOPY);
}

void QuizScreen::copyToWindow(const game::GameRegion& region) {
    if (region.isEmpty() || !win.backgroundBitmap())
        return;
    CopyBmpRegionOntoWindow(region.get(), win.getHwnd(), win.backgroundBitmap());
}

void QuizScreen::restore(game::GameRegion& region) {
    restoreOnBack(region);
    copyToWindow(region);
}

RECT QuizScreen::drawWrapped(HDC dc, const std::string& text, int x, int y, COLORREF colour) const {
    // The whole box is returned, even for an empty text, so the caller's region covers the text
    // however its lines wrap.
    RECT box{x, y, kTextRight, y + kTextBoxHeight};
    if (text.empty())
        return box;
    HGDIOBJ old = SelectObject(dc, win.terroxB11Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    return RECT{x, y, kTextRight, y + kTextBoxHeight};
}

RECT QuizScreen::drawStatusNumbers(HDC dc, const game::GamePlayer& player, int round, int number) const {
    const std::array<std::string, 4> texts{std::to_string(round), std::to_string(number),
                                           std::to_string(player.roundMiles), player.name};
    HGDIOBJ old = SelectObject(dc, win.terroxB11Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kWhite);
    RECT all{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const SIZE size = TextSize(dc, texts[i]);
        const int top = Y(kStatusY);
        TextOut(dc, kStatusX[i], top, texts[i].c_str(), static_cast<int>(texts[i].size()));
        all = Union(all, RECT{kStatusX[i], top, kStatusX[i] + size.cx, top + size.cy});
    }
    SelectObject(dc, old);
    return all;
}

// ---- The player choice, "Get Ready!" and the end texts.

void QuizScreen::flushInput() { FlushInputMessages(); }

void QuizScreen::lockMenus() {
    // Locks are counted: only the first one greys the menus and only the last unlock frees them,
    // so showValue and showComment can lock inside a caller's own lock. An unlock with no lock
    // open is ignored.
    if (menuLocks++ > 0)
        return;
    lockTopLevelMenus(menuBarOf(&win));
    DrawMenuBar(win.getHwnd());
}

void QuizScreen::unlockMenus() {
    if (menuLocks == 0 || --menuLocks > 0)
        return;
    unlockTopLevelMenus(menuBarOf(&win));
    DrawMenuBar(win.getHwnd());
}

void QuizScreen::captureMouse() {
    if (mouseCaptured)
        return;
    mouseCaptured = true;
    SetCaptureNested();
}

void QuizScreen::releaseMouse() {
    if (!mouseCaptured)
        return;
    mouseCaptured = false;
    ReleaseCaptureNested();
}

void QuizScreen::takeFocus() {
    HWND window = win.getHwnd();
    HWND focus = GetFocus();
    // The framework answers WM_ACTIVATE itself, so nothing gives the main window the focus
    // back when the name dialog or a message box closes: with no focus at all the digits
    // would reach nobody, so the game takes it then too.
    const HWND active = GetActiveWindow();
    const bool nobody = !focus && (!active || active == window);
    // Focus on a child, such as an answer button, is moved up to the main window too; focus in any
    // other window is left there.
    if (nobody || (focus && (focus == window || IsChild(window, focus))))
        SetFocus(GetAppWindow());
}

void QuizScreen::introEnded() {
    enableMenuPopupByPath("&Contents", menuBarOf(&win));
    DrawMenuBar(win.getHwnd());
}

void QuizScreen::showPlayerChoice(game::HiScore& table) {
    restore(drawnRegion);
    // The clean copy must exist before the table is drawn, because the table goes onto the
    // background bitmap as well.
    ensureCleanCopy();
    table.drawHiScoreTableOnBitmapAndWindow(win.getHwnd(), win.backgroundBitmap());
    RECT rect;
    table.getRect(&rect);
    rect.right += 4;
    drawnRegion.set(rect);
    // The buttons come before the texts, since refreshButtons takes texts only when all three
    // buttons exist.
    if (!buttonsExist())
        createButtons();
    refreshButtons(nullptr, {"New 1-Player Game", "New 2-Player Game", "New 3-Player Game"});
}

void QuizScreen::hidePlayerChoice() {
    restore(drawnRegion);
    drawnRegion.empty();
    hideButtons();
}

bool QuizScreen::askPlayerName(int number, std::string& name) {
    return game::AskPlayerName(win.getHwnd(), GetAppInstance(), win.terroxB11Font(), number, name);
}

void QuizScreen::showGetReady(const game::GamePlayer& player) {
    restore(commentRegion);
    commentRegion.empty();
    restore(drawnRegion);
    drawnRegion.empty();
    // The returned region belongs to the caller and is deleted after its bounding box is read. The
    // box replaces drawnRegion, which is why the old one was restored first.
    HRGN shown =
        showExplodingText({player.name, "Get Ready!"}, kExplodingX, kExplodingY, kExplodingWidth, player.textColour);
    RECT box{};
    GetRgnBox(shown, &box);
    DeleteObject(shown);
    drawnRegion.set(box);
}

void QuizScreen::showEndTexts(const std::vector<std::string>& lines, COLORREF colour) {
    hideButtons();
    restore(drawnRegion);
    HRGN shown = showExplodingText(lines, kExplodingX, kExplodingY, kExplodingWidth, colour);
    RECT box{};
    GetRgnBox(shown, &box);
    DeleteObject(shown);
    drawnRegion.set(box);
}

// True while the left button is down or a key press or click waits in the queue. The messages are
// only looked at, not removed, so one key press also cuts short the lines that follow in the same
// text, until something flushes or reads the queue.
bool QuizScreen::userCutShort() const {
    MSG msg;
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ||
           PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) ||
           PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
}

HRGN QuizScreen::showExplodingText(const std::vector<std::string>& lines, int x, int layoutY, int width,
                                   COLORREF colour) {
    ensureCleanCopy();
    const NestedCapture capture;
    HBITMAP back = win.backgroundBitmap();
    BITMAP info{};
    // Even with nothing to draw on, a real, empty region is returned, so callers can read and
    // delete it without a test.
    if (!back || !GetObject(back, sizeof info, &info))
        return CreateRectRgn(0, 0, 0, 0);
    HDC screen = GetDC(nullptr);
    HBITMAP work = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    ReleaseDC(nullptr, screen);
    RECT shown{std::max(0, x - 5), Y(layoutY), 0, Y(layoutY)};
    {
        BitmapDC workDC(work);
        BitmapDC backDC(back);
        HFONT font = explodingFont ? explodingFont : win.terroxB11Font();
        HGDIOBJ oldWork = SelectObject(workDC.get(), font);
        HGDIOBJ oldBack = SelectObject(backDC.get(), font);
        SetBkMode(workDC.get(), TRANSPARENT);
        SetBkMode(backDC.get(), TRANSPARENT);
        SetTextColor(workDC.get(), colour);
        WindowDC windowDC(win.getHwnd());
        int top = Y(layoutY);
        // The counter makes two texts started within the same tick scatter differently.
        std::minstd_rand letters(letterSeed++ + GetTickCount());
        std::uniform_int_distribution<int> scatter(0, 2 * kLetterScatter);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each line lies further below the one before: y, y + 50, y + 150.
            top += static_cast<int>(i) * kExplodingLineStep;
            const std::string& line = lines[i];
            const SIZE lineSize = TextSize(workDC.get(), line);
            const int lineX = std::max(kExplodingMinX, x + (width - lineSize.cx) / 2);
            struct Letter {
                int x, y, dx, dy;
            };
            std::vector<Letter> placed;
            for (std::size_t c = 0; c < line.size(); ++c) {
                // A letter's place is the width of the text before it, so the letters meet exactly
                // where the finished line is drawn.
                const int offset = TextSize(workDC.get(), line.substr(0, c)).cx;
                const int dx = scatter(letters) - kLetterScatter;
                const int dy = scatter(letters) - kLetterScatter;
                // Each letter starts 19 steps from its place and moves one step after each frame,
                // so the last of the 20 frames shows it in place. With dx = 10 it is drawn 190
                // pixels to the right, then 180, and 0 in frame 20. Steps range from -30 to 30.
                placed.push_back({lineX + offset + 19 * dx, top + 19 * dy, dx, dy});
            }
            DWORD frameStart = GetTickCount();
            for (int frame = 0; frame < kExplodingFrames && !userCutShort(); ++frame) {
                // Copying the back bitmap wipes the letters of the previous frame; lines already
                // finished are part of it and stay visible.
                BitBlt(workDC.get(), 0, 0, info.bmWidth, info.bmHeight, backDC.get(), 0, 0, SRCCOPY);
                for (std::size_t c = 0; c < line.size(); ++c)
                    TextOut(workDC.get(), placed[c].x, placed[c].y, &line[c], 1);
                BitBlt(windowDC.get(), 0, 0, info.bmWidth, info.bmHeight, workDC.get(), 0, 0, SRCCOPY);
                // Drawing time counts towards the 50 ms of a frame: after 20 ms of drawing only 30
                // are waited, so an uncut line takes about a second.
                const DWORD passed = GetTickCount() - frameStart;
                if (passed < static_cast<DWORD>(kExplodingFrameMs))
                    wait(static_cast<int>(kExplodingFrameMs - passed));
                frameStart = GetTickCount();
                for (Letter& letter : placed) {
                    letter.x -= letter.dx;
                    letter.y -= letter.dy;
                }
            }
            // The finished line, with its shadow, becomes part of the back bitmap.
            SetTextColor(backDC.get(), kBlack);
            // The shadow goes first, 2 pixels right and down, so that the coloured text lies over
            // it.
            TextOut(backDC.get(), lineX + 2, top + 2, line.c_str(), static_cast<int>(line.size()));
            SetTextColor(backDC.get(), colour);
            TextOut(backDC.get(), lineX, top, line.c_str(), static_cast<int>(line.size()));
            BitBlt(windowDC.get(), 0, 0, info.bmWidth, info.bmHeight, backDC.get(), 0, 0, SRCCOPY);
            // The right edge only grows, so the widest line decides it; the extra 3 pixels take in
            // the shadow.
            shown.right = std::max<LONG>(shown.right, lineX + lineSize.cx + 3);
            shown.bottom = top + lineSize.cy + 1;
        }
        SelectObject(workDC.get(), oldWork);
        SelectObject(backDC.get(), oldBack);
    }
    // The inner block has ended by now, so the bitmap is no longer selected in a device context
    // and can be deleted.
    DeleteObject(work);
    return CreateRectRgnIndirect(&shown);
}

// ---- Questions.

bool QuizScreen::drawPostcardFrame(HDC dc, int quizCountry, RECT& drawn) {
    const std::string folder = postcardFolder(quizCountry);
    const std::string bare = "postcard\\" + (folder.empty() ? std::to_string(quizCountry) : folder) + "\\postcard.avi";
    // A country without a folder gives an empty path and so a length of 0, which puts it on the
    // same reporting path as a missing file. The number in the name then serves only the report.
    MovieFrames movie(folder.empty() ? std::string() : resolve(bare));
    if (movie.length() <= 0) {
        reportMissing(bare);
        return false;
    }
    const BITMAPINFOHEADER* frame = movie.frame(game::RandomInRange(0, movie.length() - 1));
    if (!frame) {
        reportMissing(bare);
        return false;
    }
    drawn = DrawCentred(dc, frame, Y(kPictureCentre.y), GlobeSquare(screenOffset()));
    return true;
}

bool QuizScreen::drawFlagPicture(HDC dc, int quizCountry, RECT& drawn) {
    const std::string folder = postcardFolder(quizCountry);
    const std::string base = "postcard\\" + (folder.empty() ? std::to_string(quizCountry) : folder) + "\\flag";
    HDIB picture = nullptr;
    if (!folder.empty())
        picture = imaging::ReadPictureFile(FileName(base + ".jpg"), imaging::kJpegThenBmp, 8);
    if (!picture) {
        reportMissing(base + ".jpg");
        return false;
    }
    {
        // The lock lives in its own block so that it ends before GlobalFree. If it fails, drawn
        // stays empty as the caller passed it, and the result is false.
        DibLock lpbi(picture);
        if (lpbi) {
            const RECT r = DrawCentred(dc, lpbi.get(), Y(kPictureCentre.y), GlobeSquare(screenOffset()));
            drawn = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
            DrawOutline(dc, drawn);
        }
    }
    GlobalFree(picture);
    return !IsRectEmpty(&drawn);
}

bool QuizScreen::drawMiniFlags(HDC dc, const game::AskedQuestion& q, RECT& drawn) {
    MovieFrames movie(resolve("game\\miniflag.avi"));
    auto flags = std::make_unique<game::MiniFlagPictures>();
    // All three copies are made before any flag is drawn, so a missing one leaves the bitmap
    // untouched. The country number is also the frame number in the movie.
    for (int slot = 0; slot < 3; ++slot) {
        const RECT& r = q.flagRects[static_cast<std::size_t>(slot)];
        if (!flags->makeFlagCopy(slot, movie.frame(q.countries[static_cast<std::size_t>(slot)]), r.right - r.left)) {
            reportMissing(movie.length() ? "a flag of game\\miniflag.avi" : "game\\miniflag.avi");
            return false;
        }
    }
    for (int slot = 0; slot < 3; ++slot) {
        const RECT& r = q.flagRects[static_cast<std::size_t>(slot)];
        CopyDIBOntoDC(r.left, r.top, dc, AppPaletteHandle(), flags->flag(slot));
        DrawOutline(dc, r);
        drawn = Union(drawn, Widened(r, 1));
    }
    // The pictures and their places are kept only after full success; highlightFlag and flashFlag
    // need them later and do nothing without them.
    miniFlags = std::move(flags);
    flagRects = q.flagRects;
    return true;
}

// Returns false only when the question's picture cannot be shown; in that case the text and the
// buttons are not set up. A missing background bitmap counts as success, as there is nothing to
// draw on.
bool QuizScreen::showQuestion(const game::AskedQuestion& q, const game::GamePlayer& player, int round, int number) {
    ensureCleanCopy();
    if (!win.backgroundBitmap())
        return true;
    // Wipes the old question on the back bitmap only; the window keeps showing it until the new
    // one is copied over in one go.
    restoreOnBack(drawnRegion);
    miniFlags.reset();
    questionKind = q.kind;
    RECT picture{};
    {
        BitmapDC back(win.backgroundBitmap());
        bool shown = true;
        if (!q.withoutPicture) {
            if (q.kind == game::kPostcard)
                shown = drawPostcardFrame(back.get(), q.countries[static_cast<std::size_t>(q.correctSlot)], picture);
            else if (q.kind == game::kFlagPicture)
                shown = drawFlagPicture(back.get(), q.countries[static_cast<std::size_t>(q.correctSlot)], picture);
            else if (q.kind == game::kWhichFlag)
                shown = drawMiniFlags(back.get(), q, picture);
        }
        if (!shown) {
            restore(drawnRegion);
            return false;
        }
        const RECT text = drawWrapped(back.get(), MacToAnsiText(q.text), kQuestionText.x, Y(kQuestionText.y), kWhite);
        const RECT status = drawStatusNumbers(back.get(), player, round, number);
        // The new area is added to the old one rather than replacing it, so the copy to the window
        // also erases parts of the last question that the new one does not cover.
        drawnRegion.add(Union(Union(text, status), picture));
    }
    copyToWindow(drawnRegion);
    std::array<std::string, 3> texts;
    // With the three flags on screen the answers have no text, and paint skips empty ones.
    // Otherwise an answer is cut to 256 bytes before it is converted.
    for (std::size_t i = 0; i < 3; ++i)
        texts[i] = q.kind == game::kWhichFlag && !q.withoutPicture ? std::string()
                                                                   : MacToAnsiText(q.answers[i].substr(0, 256));
    createButtons();
    refreshButtons(&q, texts);
    return true;
}

// ---- Comments: drawn on the window over the back bitmap, and again at each paint.

void QuizScreen::drawComments() {
    if (commentRegion.isEmpty() || !win.backgroundBitmap())
        return;
    const RECT box = commentRegion.box();
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    HDC screen = GetDC(nullptr);
    HBITMAP scratch = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    {
        BitmapDC back(win.backgroundBitmap());
        BitmapDC work(scratch);
        BitBlt(work.get(), 0, 0, w, h, back.get(), box.left, box.top, SRCCOPY);
        // paint draws in window coordinates, so the origin is moved to bring the box to the
        // bitmap's corner: with a box at (532, 394), text drawn there lands at (0, 0). Anything
        // outside the box falls off the bitmap.
        SetViewportOrgEx(work.get(), -box.left, -box.top, nullptr);
        paint(work.get());
        // The origin must go back first, or the copy below would read its source from (-left,
        // -top) instead of the corner.
        SetViewportOrgEx(work.get(), 0, 0, nullptr);
        WindowDC window(win.getHwnd());
        BitBlt(window.get(), box.left, box.top, w, h, work.get(), 0, 0, SRCCOPY);
    }
    DeleteObject(scratch);
}

SIZE QuizScreen::measureText(const std::string& text) const {
    WindowDC window(win.getHwnd());
    HGDIOBJ old = SelectObject(window.get(), win.terroxB11Font());
    const SIZE size = TextSize(window.get(), text);
    SelectObject(window.get(), old);
    return size;
}

void QuizScreen::showValue(int value) {
    lockMenus();
    valueText = std::to_string(value);
    const SIZE size = measureText(valueText);
    // The region only grows until clearComment, so when 1000 becomes 999 the wider area is still
    // redrawn and no old digit is left.
    commentRegion.add(RECT{kValueText.x, Y(kValueText.y), kValueText.x + size.cx, Y(kValueText.y) + size.cy});
    drawComments();
    // The value is drawn again and again while the player answers; dropping input here
    // would lose the answer key typed between two of its steps.
    unlockMenus();
}

void QuizScreen::showComment(const std::string& text) {
    lockMenus();
    commentText = text;
    const SIZE size = measureText(commentText);
    const int x = game::CentreTextX(size.cx, 0);
    commentRegion.add(RECT{x, Y(kCommentY), x + size.cx, Y(kCommentY) + size.cy});
    drawComments();
    // Unlike showValue this drops waiting input; endComment also releases the lock taken above.
    endComment();
}

void QuizScreen::endComment() {
    if (!IsIconic(win.getHwnd()))
        FlushInputMessages();
    unlockMenus();
}

void QuizScreen::clearComment() {
    // The texts are cleared first so that a later paint does not draw them again, and the region
    // is restored while it still says where they were.
    valueText.clear();
    commentText.clear();
    restore(commentRegion);
    commentRegion.empty();
}

// Draws the answers, the value and the comment from the stored strings, so it can be repeated at
// any time. The font and text colour are put back at the end, because the device context belongs
// to the caller.
void QuizScreen::paint(HDC dc) const {
    SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, win.terrox10Font());
    SetTextColor(dc, kWhite);
    for (std::size_t i = 0; i < 3; ++i) {
        if (answerTexts[i].empty())
            continue;
        RECT box{kButtonPanel.left, Y(kAnswerTops[i]), kButtonPanel.left + kAnswerWidth,
                 Y(kAnswerTops[i]) + kTextBoxHeight};
        DrawText(dc, answerTexts[i].c_str(), static_cast<int>(answerTexts[i].size()), &box,
                 DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    }
    SelectObject(dc, win.terroxB11Font());
    if (!valueText.empty())
        TextOut(dc, kValueText.x, Y(kValueText.y), valueText.c_str(), static_cast<int>(valueText.size()));
    if (!commentText.empty()) {
        SetTextColor(dc, kOrange);
        const SIZE size = TextSize(dc, commentText);
        const int x = game::CentreTextX(size.cx, 0);
        TextOut(dc, x, Y(kCommentY), commentText.c_str(), static_cast<int>(commentText.size()));
    }
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
}

// ---- Sounds, the menu and questions to the user.

void QuizScreen::playSound(const std::string& name) {
    if (IsIconic(win.getHwnd()))
        return;
    // A sound that cannot be found is skipped silently; unlike a missing picture it is not
    // reported.
    const std::string path = resolve("game\\sounds\\" + name);
    if (!path.empty())
        soundPlayer.playSoundNow(path.c_str(), 0, 0, 0);
}

void QuizScreen::setPauseItem(bool enabled, bool paused) {
    HMENU bar = menuBarOf(&win);
    const char* text = paused ? "&Resume Game" : "&Pause Game";
    // The item is found by its text, which may be either of the two at this point, so both paths
    // are tried. After that the item carries the new text, and the path for enabling or greying is
    // built from it.
    setMenuItemTextByPath("&Game\n&Pause Game", text, bar);
    setMenuItemTextByPath("&Game\n&Resume Game", text, bar);
    const std::string path = std::string("&Game\n") + text;
    if (enabled)
        enableMenuItemByPath(path.c_str(), bar);
    else
        greyMenuItemByPath(path.c_str(), bar);
    DrawMenuBar(win.getHwnd());
}

bool QuizScreen::confirm(const std::string& question) {
    return MessageBox(win.getHwnd(), question.c_str(), "Question :", MB_YESNO | MB_ICONQUESTION) == IDYES;
}
