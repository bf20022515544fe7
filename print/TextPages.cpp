/*
 * Prints a plain text as word-wrapped pages with a header and footer on each one.
 * PrintCountryProfile reads a file into memory and hands it as a job to layoutAndPrintBuffer,
 * which opens the printer, selects the font and pulls one word at a time from
 * getNextWordWithSpaceAfter. A word that crosses the body's right edge moves to the next line, and
 * one that crosses its bottom starts a new page. printHeaderAndFooter measures with whatever font
 * the DC holds, so the font must be selected before it runs; it also sets the body rectangle and
 * advances the page number.
 */
#include "print/TextPages.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "print/Printing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr char kSource[] = "PRINT";
constexpr int kEdge = 20;      // pixels from the page's left and top (and the bottom)
constexpr int kRightEdge = 40; // pixels from the page's right
constexpr int kRuleGap = 10;   // from the header or footer text to its rule
constexpr int kBodyGap = 20;   // from the header or footer text to the body
constexpr int kBodyPoints = 12;
constexpr int kBodyWeight = 100;

// The cast matters: isspace is undefined for negative values, and a plain char above 127, such as
// an accented letter in ANSI text, may be negative.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Moves past one line end: CR LF, CR or LF.
void SkipLineEnd(const char*& p) {
    if (*p == '\r')
        ++p;
    if (*p == '\n')
        ++p;
}

std::string WithPageNumber(const char* text, int page) {
    std::string out(text);
    const std::string number = std::to_string(page);
    // The search resumes behind the inserted number, so a string may hold several "%p". "Page %p"
    // on page 12 becomes "Page 12".
    for (auto at = out.find("%p"); at != std::string::npos; at = out.find("%p", at + number.size()))
        out.replace(at, 2, number);
    return out;
}

SIZE Extent(HDC hdc, const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void DrawLine(HDC hdc, const std::string& text, RECT rect, UINT align) {
    // DT_NOPREFIX prints an ampersand as itself instead of underlining the next letter; DT_NOCLIP
    // lets text run past a rectangle that is too small.
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &rect, align | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
}

// One band of the page: the header (growing down from its top) or the footer (growing up
// from its bottom), with its three strings.
struct Band {
    const char* left;
    const char* centre;
    const char* right;
    bool any() const { return left || centre || right; }
};

void MeasureBand(HDC hdc, const Band& band, RECT& rect, bool growsUp, int pageWidth, int page) {
    // The band takes the height of its tallest string, as the edge only ever moves outwards. A
    // header at top 20 with text 50 high gets bottom 70.
    auto grow = [&](const std::string& text) {
        const int height = Extent(hdc, text).cy;
        if (growsUp)
            rect.top = std::min<LONG>(rect.top, rect.bottom - height);
        else
            rect.bottom = std::max<LONG>(rect.bottom, rect.top + height);
    };
    int room = pageWidth;
    for (const char* side : {band.left, band.right})
        if (side) {
            const std::string text = WithPageNumber(side, page);
            grow(text);
            // A centred text has the same space on both sides, so the wider side string is counted
            // twice. On a page 1200 wide with left edge 20 and a side text of 300, 1200 - 40 - 600
            // = 560 remain for the centre.
            room = std::min(room, static_cast<int>(pageWidth - 2 * rect.left - 2 * Extent(hdc, text).cx));
        }
    if (band.centre) {
        const std::string text = WithPageNumber(band.centre, page);
        if (Extent(hdc, text).cx > room)
            Error(3005, 1, "Page too narrow for header");
        else
            grow(text);
    }
}

void DrawBand(HDC hdc, const Band& band, const RECT& rect, int page) {
    if (band.left)
        DrawLine(hdc, WithPageNumber(band.left, page), rect, DT_LEFT);
    if (band.centre)
        DrawLine(hdc, WithPageNumber(band.centre, page), rect, DT_CENTER);
    if (band.right)
        DrawLine(hdc, WithPageNumber(band.right, page), rect, DT_RIGHT);
}

void Rule(HDC hdc, int left, int right, int y) {
    // The pen is a stock object, so it is put back but not deleted.
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_PEN));
    MoveToEx(hdc, left, y, nullptr);
    LineTo(hdc, right, y);
    SelectObject(hdc, old);
}

struct FontDeleter {
    void operator()(HFONT font) const {
        if (font)
            DeleteObject(font);
    }
};

} // namespace

// Given "ab  cd", a line end, another line end and "ef", successive calls yield "ab  ", "cd" with
// lineEnd, an empty word with lineEnd, "ef", and then false. Blanks stay with the word before
// them, so their width counts in the layout.
bool getNextWordWithSpaceAfter(const char*& p, PrintWord& word) {
    word = PrintWord{};
    // Blanks in front of a word are dropped, which removes indentation at the start of a line. A
    // line end found among them is returned at once, so blank lines survive.
    while (*p && IsBlank(*p)) {
        if (IsLineEnd(*p)) {
            SkipLineEnd(p);
            word.lineEnd = true;
            return true;
        }
        ++p;
    }
    if (!*p)
        return false;
    const char* start = p;
    bool inBlanks = false;
    while (*p && !IsLineEnd(*p)) {
        const bool blank = IsBlank(*p);
        if (inBlanks && !blank)
            break;
        inBlanks = inBlanks || blank;
        // Reached only when a further character follows the 2048 taken. The cursor stays on that
        // character, so the next call carries on from it and no letter is lost; a word of exactly
        // 2048 before a line end passes whole.
        if (static_cast<std::size_t>(p - start) == kMaxPrintWord) {
            word.text.assign(start, p);
            ErrorReport(kSource, inBlanks ? 825 : 809, "getNextWordWithSpaceAfter : Word '%s' longer than %d found.",
                        word.text.c_str(), static_cast<int>(kMaxPrintWord));
            return true;
        }
        ++p;
    }
    word.text.assign(start, p);
    if (IsLineEnd(*p)) {
        SkipLineEnd(p);
        word.lineEnd = true;
    }
    return true;
}

int printHeaderAndFooter(HDC hdc, const PrintTextJob& job, PageLayout& layout, int& pageNumber) {
    const int width = GetDeviceCaps(hdc, HORZRES);
    const int height = GetDeviceCaps(hdc, VERTRES);
    // Both bands start with no height and stay so without strings. The rules are drawn even then:
    // with the header bottom at 20, the rule is at 30 and the body starts at 40.
    layout.header = RECT{kEdge, kEdge, width - kRightEdge, kEdge};
    layout.footer = RECT{kEdge, height - kEdge, width - kRightEdge, height - kEdge};
    const Band header{job.headerLeft, job.headerCentre, job.headerRight};
    const Band footer{job.footerLeft, job.footerCentre, job.footerRight};
    if (header.any())
        MeasureBand(hdc, header, layout.header, false, width, pageNumber);
    if (footer.any())
        MeasureBand(hdc, footer, layout.footer, true, width, pageNumber);
    DrawBand(hdc, header, layout.header, pageNumber);
    DrawBand(hdc, footer, layout.footer, pageNumber);
    Rule(hdc, layout.header.left, layout.header.right, layout.header.bottom + kRuleGap);
    Rule(hdc, layout.footer.left, layout.footer.right, layout.footer.top - kRuleGap);
    layout.body = RECT{kEdge, layout.header.bottom + kBodyGap, width - kRightEdge, layout.footer.top - kBodyGap};
    ++pageNumber;
    return 1;
}

int layoutAndPrintBuffer(HWND owner, PrintTextJob& job, const char* documentName) {
    HDC hdc = GetPrinterDC(owner, PrinterDevMode(), PrinterDevNames());
    if (!hdc)
        return 1;
    // A negative height asks for the character height without internal leading. At 600 dots per
    // inch, 12 points give 12 * 600 / 72 = 100, passed as -100.
    std::unique_ptr<HFONT__, FontDeleter> font(CreateFont(-MulDiv(kBodyPoints, GetDeviceCaps(hdc, LOGPIXELSY), 72), 0,
                                                          0, 0, kBodyWeight, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                                                          VARIABLE_PITCH | FF_ROMAN, "Times New Roman"));
    HGDIOBJ oldFont = SelectObject(hdc, font.get());
    int result = 0;
    if (InitPrinting(hdc, owner, reinterpret_cast<HINSTANCE>(GetWindowLongPtr(owner, GWLP_HINSTANCE)), documentName)) {
        result = 1;
        int page = 1;
        PageLayout layout;
        // The first page gets its header directly after InitPrinting; PrintStartPage is called
        // here only for the pages that follow.
        printHeaderAndFooter(hdc, job, layout, page);
        const RECT body = layout.body;
        int x = body.left;
        int y = body.top;
        // This changes the caller's buffer, so printing the same buffer twice would convert it
        // twice. It must come before the first word is measured.
        MacToAnsi(job.text);
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
        const char* cursor = job.text;
        PrintWord word;
        bool running = true;
        while (running && getNextWordWithSpaceAfter(cursor, word)) {
            SIZE size = Extent(hdc, word.text);
            size.cy = std::max<LONG>(size.cy, tm.tmHeight);
            // Wrapping is settled before the page check below, so that check sees the line the
            // word will really be on. With the right edge at 1160, a word 80 wide at x 1100 would
            // end at 1180 and wraps.
            if (x + size.cx > body.right) {
                x = body.left;
                y += lineHeight;
            }
            if (y + size.cy > body.bottom) {
                if (PrintEndPage(hdc) && !PrintCancelled())
                    ErrorShow(3007, 2, "layoutAndPrintBuffer:  EndPage FAILED");
                // Cancel stops the job quietly at the page it was pressed on.
                if (PrintCancelled())
                    break;
                SelectObject(hdc, font.get());
                if (PrintStartPage(hdc)) {
                    ErrorShow(3007, 2, "layoutAndPrintBuffer:  StartPage FAILED");
                    // The job is given up here, and clearing running keeps TermPrinting from being
                    // called on it afterwards.
                    AbandonPrinting(hdc);
                    result = 0;
                    running = false;
                    break;
                }
                printHeaderAndFooter(hdc, job, layout, page);
                x = body.left;
                y = body.top;
            }
            RECT rect{x, y, x + size.cx, y + size.cy};
            DrawLine(hdc, word.text, rect, DT_LEFT);
            x += size.cx;
            if (word.lineEnd) {
                x = body.left;
                y += lineHeight;
            }
        }
        if (running)
            TermPrinting(hdc);
    } else if (PrintCancelled())
        result = 1;
    // GDI does not delete a font that is still selected in a DC, so the old one goes back first.
    SelectObject(hdc, oldFont);
    font.reset();
    DeleteDC(hdc);
    return result;
}

int PrintCountryProfile(HWND owner, const std::string& textPath) {
    if (textPath.empty()) {
        ErrorReport(kSource, 378, "TerroxWin::MenuPrint() - failed to get postcard text file name");
        return 0;
    }
    std::FILE* file = platform::WinFopen(textPath.c_str(), "rb");
    if (!file) {
        Error(3005, 1, "TerroxWin::MenuPrint() - could not open file %s.", textPath.c_str());
        return 0;
    }
    std::vector<char> text;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        // The zero bytes behind the text give the word reader its end mark. An empty file is
        // accepted too and yields a page with only header and footer.
        text.assign(static_cast<std::size_t>(length) + 1024, '\0');
        ok = std::fread(text.data(), 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    }
    std::fclose(file);
    if (!ok) {
        Error(3005, 2, "Failed to read file %s.", textPath.c_str());
        return 0;
    }
    PrintTextJob job;
    job.text = text.data();
    job.headerLeft = "Terrox '97 Country Profile Text";
    job.headerRight = "Page %p";
    job.footerLeft = "Terrox '97 \251 its makers. All rights reserved.";
    return layoutAndPrintBuffer(owner, job, "Country Profile");
}
