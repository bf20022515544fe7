/*
 * Shows a country's postcards: text pages, photographs from a movie and flags, all composed in the
 * host's back bitmap and then copied to the screen. Opening a set checks its folder, builds the
 * page list, opens the movie and paints the title band. After that a page change goes through one
 * function that checks the number, tells the host and draws; the back bitmap is rebuilt only when
 * the page differs from the last one drawn. Each page starts from a saved copy of the background,
 * which the set owns.
 */
#include "media/pictures/POSTCARD/Postcards.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AviFrames.h"
#include "imaging/BLEND.h"
#include "imaging/DIB.h"
#include "imaging/DibCache.h"

#include "platform/vfw.h"
#include "platform/win.h"

namespace media {

namespace {

constexpr int kGlobeX = 0, kGlobeY = 108, kGlobeW = 416, kGlobeH = 312;
constexpr int kBandX = 6, kBandY = 57, kBandW = 430, kBandH = 44;

// Ties the window's DC to a scope, so that early returns release it too.
struct ScreenDC {
    explicit ScreenDC(HWND w) : window(w), dc(GetDC(w)) {}
    ~ScreenDC() {
        if (dc)
            ReleaseDC(window, dc);
    }
    HWND window;
    HDC dc;
};

int DibWidth(HDIB dib) {
    DibLock l(dib);
    return l ? l->biWidth : 0;
}
// The height of a DIB is negative when its rows run from the top down, hence abs. A picture that
// cannot be locked gives 0, which FitRect turns into an empty rectangle.
int DibHeight(HDIB dib) {
    DibLock l(dib);
    return l ? std::abs(l->biHeight) : 0;
}

// Draws a 4-bit coverage picture in `colour` over what the back bitmap holds at (x, y).
void DrawCoverage(const PostcardHost& host, HDIB picture, int colour, int x, int y, int firstRow, int rows) {
    DibLock text(picture);
    if (!text)
        return;
    const int w = text->biWidth, h = std::abs(text->biHeight);
    // The pixels now under the picture are copied out at its size, because the blend needs them as
    // its background. Whatever should show through must therefore be in the back bitmap before
    // this call.
    HBITMAP under = CopyBitmapRect(host.backBitmap, x, y, w, h);
    if (!under)
        return;
    HDIB background = DibFromBitmap(under, BI_RGB, 0, host.palette, DIB_RGB_COLORS);
    DeleteObject(under);
    if (!background)
        return;
    {
        // The inner scope ends the lock and gives back the DC before the background is freed.
        DibLock back(background);
        ScreenDC screen(host.window);
        DrawBlendedText(screen.dc, colour, text.get(), host.backBitmap, back.get(), host.palette, x, y, firstRow, rows);
    }
    GlobalFree(background);
}

void DrawOutline(HBITMAP bitmap, const RECT& r, COLORREF colour) {
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(memory, &r, brush);
    DeleteObject(brush);
    // The bitmap is taken out of the memory DC before that is deleted; a bitmap can be selected
    // into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace

// The copy belongs to the caller, who can hand it on to Open. No background gives null, which Open
// accepts.
HDIB CopyPostcardGlobeArea(HDIB background) {
    return background ? CopyDibRect(background, kGlobeX, kGlobeY, kGlobeW, kGlobeH) : nullptr;
}
HDIB CopyPostcardBand(HDIB background) {
    return background ? CopyDibRect(background, kBandX, kBandY, kBandW, kBandH) : nullptr;
}

// Takes over both handles, also on failure: band is freed before each return, and globeArea by the
// set's destructor, which runs as well when the set is dropped for a missing flag. A missing movie
// or title does not stop the set from opening.
std::unique_ptr<PostcardSet> PostcardSet::Open(const std::string& dir, int placeId, const PostcardHost& host,
                                               HDIB globeArea, HDIB band) {
    std::unique_ptr<PostcardSet> set(new PostcardSet());
    set->host_ = host;
    set->globeArea_ = globeArea;
    set->placeId_ = placeId;
    set->dir_ = dir;
    set->folder_ = MakePostcardDirPath(dir);
    auto resolve = [&](const std::string& name) {
        const std::string bare = set->folder_ + name;
        return host.resolve ? host.resolve(bare) : bare;
    };
    // Loaded only to test that the folder has its required picture, and freed at once; the pages
    // load it again when they draw it.
    HDIB flag = set->loadPicture("flag.bmp");
    if (!flag) {
        if (band)
            GlobalFree(band);
        Error(3005, 1, "Could not load required bitmap %s.", resolve("flag.bmp").c_str());
        return nullptr;
    }
    GlobalFree(flag);

    for (int s = 1100; s <= 1102; ++s) {
        static const char* const kNames[] = {"Country Statistics", "Introduction & History", "Geography & Tourism"};
        set->pageNames_.push_back(kNames[s - 1100]);
    }
    const std::vector<std::string> captions = ReadPostcardList(resolve("caplist.txt"));
    const std::vector<std::string> flags = ReadPostcardList(resolve("flgnames.txt"));
    // The lengths of the two lists fix the number of pages. Four captions and two flags make nine
    // pages, 0 to 8.
    set->pages_ = {static_cast<int>(captions.size()), static_cast<int>(flags.size())};
    // The order text, photographs, flags must match the page numbers, since a name's index is its
    // page.
    set->pageNames_.insert(set->pageNames_.end(), captions.begin(), captions.end());
    set->pageNames_.insert(set->pageNames_.end(), flags.begin(), flags.end());
    // The host gets the names before page 0 is selected, so the selection refers to a filled list.
    if (host.setPageNames)
        host.setPageNames(set->pageNames_);
    if (host.selectPage)
        host.selectPage(0);

    const std::string movie = resolve("postcard.avi");
    if (AVIStreamOpenFromFile(&set->movieStream, movie.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr) == AVIERR_OK) {
        set->movieFrames = QOR_AVIStreamOpenFrame(set->movieStream, 8);
        const LONG length = AVIStreamLength(set->movieStream);
        // A difference is only reported: the caption list still decides how many photograph pages
        // there are.
        if (length != set->pages_.captionCount)
            ErrorReport("Postcard.cpp", 1014, "Number of short captions (%d) doesn't match size of postcard movie (%d)",
                        set->pages_.captionCount, static_cast<int>(length));
    } else {
        set->movieStream = nullptr;
    }

    // The title band: the country's name in two colours over the band's background.
    if (band) {
        HDIB title = DibFromFile(resolve(dir + ".bm0").c_str());
        if (title) {
            ScreenDC screen(host.window);
            DibLock b(band);
            // The band goes into the back bitmap first, because DrawCoverage blends with what it
            // finds there.
            StretchDibOntoBitmap(screen.dc, host.backBitmap, b.get(), kBandX, kBandY, kBandW, kBandH, host.palette);
            const int rows = DibHeight(title);
            // The title is coloured in two parts split at row 26: of 40 rows, 0 to 25 get the
            // first colour and the remaining 14 the second.
            DrawCoverage(host, title, 0x0063FF, kBandX, kBandY, 0, std::min(rows, 26));
            if (rows > 26)
                DrawCoverage(host, title, 0xD08144, kBandX, kBandY, 26, rows - 26);
            GlobalFree(title);
        }
        GlobalFree(band);
    }
    return set;
}

PostcardSet::~PostcardSet() {
    // The frame decoder is closed before the stream it reads from.
    if (movieFrames)
        AVIStreamGetFrameClose(movieFrames);
    if (movieStream)
        AVIStreamRelease(movieStream);
    if (globeArea_)
        GlobalFree(globeArea_);
}

// The caller frees the returned picture with GlobalFree and must expect null.
HDIB PostcardSet::loadPicture(const std::string& name) {
    const std::string bare = folder_ + name;
    const std::string path = host_.resolve ? host_.resolve(bare) : bare;
    return LoadCachePicture(path.c_str(), 0);
}

// Wipes the previous page by putting the saved background back. The page painters call it first,
// since text is blended over it and fitted pictures may leave margins uncovered.
void PostcardSet::restoreGlobeArea() {
    if (!globeArea_)
        return;
    ScreenDC screen(host_.window);
    DibLock area(globeArea_);
    StretchDibOntoBitmap(screen.dc, host_.backBitmap, area.get(), kGlobeX, kGlobeY, kGlobeW, kGlobeH, host_.palette);
}

void PostcardSet::drawTextPage() {
    restoreGlobeArea();
    // Pages 0 to 2 use the endings .bm1 to .bm3; .bm0 is the title that Open draws.
    const std::string bare = folder_ + dir_ + ".bm" + std::to_string(page_ + 1);
    HDIB text = DibFromFile((host_.resolve ? host_.resolve(bare) : bare).c_str());
    if (text) {
        DrawCoverage(host_, text, 0xFFFFFF, kGlobeX, kGlobeY, 0, DibHeight(text));
        GlobalFree(text);
    }
    if (page_ != 0)
        return;
    HDIB flag = loadPicture("flag.bmp");
    if (!flag)
        return;
    // The flag is fitted into a 160 x 80 box on the first page and drawn after the text, so it
    // covers any text there.
    const RECT r = FitRect(160, 80, DibWidth(flag), DibHeight(flag), 247, 133);
    {
        ScreenDC screen(host_.window);
        DibLock f(flag);
        StretchDibOntoBitmap(screen.dc, host_.backBitmap, f.get(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                             host_.palette);
    }
    GlobalFree(flag);
}

void PostcardSet::drawPhotograph() {
    // Without the movie the page shows the background: there is no frame to draw.
    restoreGlobeArea();
    if (!movieFrames)
        return;
    // The first photograph page, 3, takes frame 0. The frame belongs to the decoder and is not
    // freed.
    const auto* frame = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(movieFrames, pages_.movieFrame(page_)));
    if (!frame)
        return;
    const RECT r = FitRect(kGlobeW, kGlobeH, frame->biWidth, std::abs(frame->biHeight), kGlobeX, kGlobeY);
    ScreenDC screen(host_.window);
    StretchDibOntoBitmap(screen.dc, host_.backBitmap, frame, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         host_.palette);
}

void PostcardSet::drawFlag() {
    restoreGlobeArea();
    HDIB flag = loadPicture(pages_.flagPicture(page_));
    if (!flag)
        return;
    // The box runs from (16, 136) to (400, 392), inside the globe area that draw copies to the
    // screen.
    const RECT r = FitRect(384, 256, DibWidth(flag), DibHeight(flag), 16, kGlobeY + 28);
    {
        ScreenDC screen(host_.window);
        DibLock f(flag);
        StretchDibOntoBitmap(screen.dc, host_.backBitmap, f.get(), r.left, r.top, r.right - r.left, r.bottom - r.top,
                             host_.palette);
    }
    GlobalFree(flag);
    // The outline lies one pixel outside the flag on each side. A flag filling the box gets the
    // frame (15, 135, 401, 393), whose right and bottom edges are exclusive.
    DrawOutline(host_.backBitmap, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, RGB(79, 144, 194));
}

void PostcardSet::showCaption() {
    if (!host_.showInfoText)
        return;
    // Flag pages have no caption, so the text of the page before is cleared.
    if (pages_.kind(page_) == PostcardPageKind::Flag) {
        host_.showInfoText("");
        return;
    }
    const std::string bare = folder_ + "caption.txt";
    if (auto caption = ReadCaptionLine(host_.resolve ? host_.resolve(bare) : bare, page_ + 1))
        host_.showInfoText(*caption);
}

// Repainting the same page only copies the finished area again. With a null dc the back bitmap is
// still brought up to date, but nothing reaches the screen.
void PostcardSet::draw(HDC dc) {
    if (page_ != lastDrawnPage_) {
        switch (pages_.kind(page_)) {
        case PostcardPageKind::Text:
            drawTextPage();
            break;
        case PostcardPageKind::Photograph:
            drawPhotograph();
            break;
        case PostcardPageKind::Flag:
            drawFlag();
            break;
        }
        lastDrawnPage_ = page_;
    }
    if (dc) {
        HDC memory = CreateCompatibleDC(dc);
        if (memory) {
            HGDIOBJ old = SelectObject(memory, host_.backBitmap);
            BitBlt(dc, kGlobeX, kGlobeY, kGlobeW, kGlobeH, memory, kGlobeX, kGlobeY, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    showCaption();
}

void PostcardSet::show(int page, HDC dc) {
    // A number out of range changes nothing: page, host selection and screen stay as they are.
    if (page < 0 || page > pages_.lastPage())
        return;
    page_ = page;
    if (host_.selectPage)
        host_.selectPage(page_);
    draw(dc);
}

// Stepping wraps around: after the last page comes page 0, and before page 0 the last one.
void PostcardSet::next(HDC dc) { show(pages_.next(page_), dc); }
void PostcardSet::previous(HDC dc) { show(pages_.previous(page_), dc); }

// Returns 1 when the key was used and 0 when the caller may handle it otherwise.
int PostcardSet::keyUp(int key, HDC dc) {
    if (key == VK_LEFT)
        previous(dc);
    else if (key == VK_RIGHT)
        next(dc);
    else
        return 0;
    return 1;
}

std::string PostcardSet::narrationFile() const {
    const std::string bare = folder_ + "country.wav";
    return host_.resolve ? host_.resolve(bare) : bare;
}

// An empty string means that the click missed the band; nothing is played here, the caller gets
// only the file name.
std::string PostcardSet::bandClick(POINT point) const {
    return PtInRect(&kPostcardBand, point) ? narrationFile() : std::string();
}

std::string PostcardSet::textFileName() const {
    const std::string bare = folder_ + dir_ + ".txt";
    return host_.resolve ? host_.resolve(bare) : bare;
}

} // namespace media
