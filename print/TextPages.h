// Text pages: a plain text flowed word by word in 12-point Times New Roman between a
// header and a footer on every page. Header and footer strings may hold "%p", the page
// number.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <string>

// The strings of a text job; any may be null but the text. The text (CR LF, CR or LF line
// ends) is converted in place from Mac OS Roman to Windows ANSI before it is printed.
struct PrintTextJob {
    char* text = nullptr;
    const char* headerLeft = nullptr;
    const char* headerCentre = nullptr;
    const char* headerRight = nullptr;
    const char* footerLeft = nullptr;
    const char* footerCentre = nullptr;
    const char* footerRight = nullptr;
};

// Device-unit rectangles of one page.
struct PageLayout {
    RECT header{};
    RECT footer{};
    RECT body{};
};

// Longest word printed as one; longer ones are cut (and reported) into pieces.
constexpr std::size_t kMaxPrintWord = 2048;

// One word of the flowed text: its letters with the blanks after them, and whether a
// line end follows it. An empty word with a line end is a blank line.
struct PrintWord {
    std::string text;
    bool lineEnd = false;
};

// The next word from `cursor`, which moves past it; false at the end of the text.
bool getNextWordWithSpaceAfter(const char*& cursor, PrintWord& word);

// Prints the job through the print dialog with the kept set-up. 1 when all of the text
// went out, or the user cancelled (the dialog, the output file or the job); 0 when the
// job or one of its pages failed.
int layoutAndPrintBuffer(HWND owner, PrintTextJob& job, const char* documentName);

// Draws the header and footer of the current page, fills `layout` and adds 1 to
// `pageNumber`. Returns 1.
int printHeaderAndFooter(HDC hdc, const PrintTextJob& job, PageLayout& layout, int& pageNumber);

// Print Data... in the country view: the postcard set's text file printed as text pages
// under the document name "Country Profile". An empty path (the set has no text file) or
// a file that cannot be opened or read is reported (continuable); result 0.
int PrintCountryProfile(HWND owner, const std::string& textPath);
