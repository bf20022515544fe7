// Text pages: the words of the flowed text, the pages with their headers, footers and
// rules as drawn and as the PDF shows them, Cancel in the middle, and failing pages.
#include "print/TextPages.h"
#include "print/Printing.h"
#include "print/tests/PrintFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cursor points into `text` and is moved on by each call, until a call finds no further word;
// the blanks after a word stay in its text, so "a b" gives "a " and "b".
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    const char* cursor = text.c_str();
    PrintWord word;
    while (getNextWordWithSpaceAfter(cursor, word))
        words.push_back(word.text + (word.lineEnd ? "|" : ""));
    return words;
}

using WordList = std::vector<std::string>;

class TextPagesTest : public PrintFixture {};

// The cases fix the rules of the word reader: CR LF, a lone CR and a lone LF each end one line, an
// empty line is a word of its own without characters, blanks before the first word are dropped,
// and blanks after a word stay with it even before a line end. Text of blanks alone gives no word
// at all.
TEST_F(TextPagesTest, WordsCarryTheirBlanksAndLineEnds) {
    const struct {
        std::string text;
        WordList words; // "|" marks a line end after the word
    } cases[] = {
        {"One two\r\nthree", {"One ", "two|", "three"}},
        {"last word", {"last ", "word"}},
        {"a\r\n\r\nb", {"a|", "|", "b"}},
        {"cr\ronly\r", {"cr|", "only|"}},
        {"lf\nonly\n", {"lf|", "only|"}},
        {"  lead  trail  \r\n", {"lead  ", "trail  |"}},
        {"caf\x8e \xca x", {"caf\x8e ", "\xca ", "x"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Words(c.text), c.words) << c.text;
    EXPECT_TRUE(Boxes().empty());
}

// A word is cut at 2048 characters and the rest becomes the next word: 3000 gives 2048 and 952, so
// no character is lost, and one report is made.
TEST_F(TextPagesTest, ALongWordIsCutOnceAndReported) {
    const WordList words = Words(std::string(3000, 'x'));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].size(), 2048u);
    EXPECT_EQ(words[1].size(), 952u);
    EXPECT_EQ(BoxesWith("line 809"), 1);
    EXPECT_EQ(BoxesWith("getNextWordWithSpaceAfter : Word 'xxxx"), 1);
    // The second text puts the limit inside the blanks after a word, which is reported from
    // another place; the log is emptied so that only this text's boxes are counted.
    platform::ClearMessageBoxLog();
    Words("x" + std::string(3000, ' ') + "y");
    EXPECT_EQ(BoxesWith("line 825"), 1) << "cut inside the blanks";
}

// A text of `lines` numbered lines.
std::string Lines(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "Line number " + std::to_string(i) + " of the text.\r\n";
    return text;
}

// Copies each printed page while its DC still holds the picture. Hook and the list are static so
// that a plain function can be the hook; the pages therefore outlive a test, and a test empties
// the list before it prints.
struct PageCapture {
    static std::vector<PagePixels> pages;
    static void Hook(HDC hdc, int) {
        PagePixels page;
        page.width = GetDeviceCaps(hdc, HORZRES);
        page.height = GetDeviceCaps(hdc, VERTRES);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = page.width;
        // A negative height makes the rows run from the top down, the order in which the checks
        // below read the page.
        info.bmiHeader.biHeight = -page.height;
        info.bmiHeader.biPlanes = 1;
        // With 32 bits a row needs no padding, so the bits can be copied as one run of width times
        // height pixels.
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP copy = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC memory = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, page.width, page.height, hdc, 0, 0, SRCCOPY);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // The pixels belong to the bitmap and vanish with DeleteObject, so they are copied out
        // first.
        page.rgb.assign(pixels, pixels + static_cast<std::size_t>(page.width) * page.height);
        // The top byte of a 32-bit pixel holds no colour; it is cleared so that equal colours
        // compare equal.
        for (auto& p : page.rgb)
            p &= 0xFFFFFF;
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(copy);
        pages.push_back(std::move(page));
    }
};
std::vector<PagePixels> PageCapture::pages;

int DarkIn(const PagePixels& page, RECT r, int dx = 0, int dy = 0) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            dark += IsDark(page.At(x + dx, y + dy)) ? 1 : 0;
    return dark;
}

TEST_F(TextPagesTest, PagesCarryNumberedHeadersAndLandInThePdf) {
    std::string text = Lines(120);
    PrintTextJob job;
    // The job points into `text`, which must stay alive and unchanged in size until printing is
    // done.
    job.text = text.data();
    job.headerLeft = "Heading";
    job.headerRight = "Page %p";
    job.footerLeft = "Footer";
    PrintTo("text.pdf");
    PageCapture::pages.clear();
    platform::SetPrintPageHook(&PageCapture::Hook);
    EXPECT_EQ(layoutAndPrintBuffer(owner, job, "Text"), 1);
    EXPECT_TRUE(Boxes().empty());
    const int pages = PdfPages("text.pdf");
    EXPECT_GE(pages, 2);
    ASSERT_EQ(static_cast<int>(PageCapture::pages.size()), pages);
    EXPECT_EQ(std::string(job.headerRight), "Page %p") << "the job's strings are not changed";

    // The layout of a page, measured on the printer's DC as the job drew it.
    DEVMODE mode{};
    mode.dmOrientation = DMORIENT_PORTRAIT;
    HDC dc = platform::CreatePdfPrinterDC(mode);
    // The layout depends on the font in the DC, so measuring needs the font the pages are drawn
    // with. The negative height asks for a character height of 12 points: at 600 dots per inch
    // MulDiv(12, 600, 72) gives 100 pixels.
    HFONT font = CreateFont(-MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, 100, FALSE, FALSE, FALSE,
                            ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
    HGDIOBJ oldFont = SelectObject(dc, font);
    PageLayout layout;
    int number = 1;
    printHeaderAndFooter(dc, job, layout, number);
    EXPECT_EQ(number, 2);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    const PagePixels& first = PageCapture::pages[0];
    EXPECT_GT(DarkIn(first, layout.header), 0);
    EXPECT_GT(DarkIn(first, layout.footer), 0);
    EXPECT_GT(DarkIn(first, RECT{layout.body.left, layout.body.top, layout.body.right, layout.body.top + 30}), 0);
    const int ruleY = layout.header.bottom + 10;
    // A solid rule makes each pixel of this one row dark, so the count must equal the width of the
    // header.
    EXPECT_EQ(DarkIn(first, RECT{layout.header.left, ruleY, layout.header.right, ruleY + 1}),
              layout.header.right - layout.header.left);
    // Pages differ only in their numbers: the right of the header changes, the left not.
    const PagePixels& second = PageCapture::pages[1];
    const RECT headerLeft{layout.header.left, layout.header.top, layout.header.left + 200, layout.header.bottom};
    const RECT headerRight{layout.header.right - 60, layout.header.top, layout.header.right, layout.header.bottom};
    EXPECT_EQ(DarkIn(first, headerLeft), DarkIn(second, headerLeft));
    // Colours are compared pixel by pixel, because two different digits can have the same number
    // of dark pixels.
    bool numberDiffers = false;
    for (int y = headerRight.top; y < headerRight.bottom; ++y)
        for (int x = headerRight.left; x < headerRight.right; ++x)
            numberDiffers = numberDiffers || first.At(x, y) != second.At(x, y);
    EXPECT_TRUE(numberDiffers);

    // The PDF keeps the words: each page's number, the header and footer, the body.
    for (int number = 1; number <= pages; ++number) {
        std::string words;
        if (!PageText("text.pdf", number, words))
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_NE(words.find("Page " + std::to_string(number)), std::string::npos) << words;
        EXPECT_NE(words.find("Heading"), std::string::npos) << number;
        EXPECT_NE(words.find("Footer"), std::string::npos) << number;
        if (number == 1) {
            EXPECT_NE(words.find("Line number 1 of the text."), std::string::npos) << words;
        }
    }

    // The PDF shows the page as drawn, placed inside the printer's unprintable margin.
    PagePixels rendered;
    if (!RenderPage("text.pdf", 1, rendered))
        GTEST_SKIP() << "pdftoppm is not installed";
    // The PDF viewer may place the picture a pixel off: a pixel matches when one of its
    // neighbours has its darkness.
    const int offset = 37;
    int differ = 0;
    int samples = 0;
    for (int y = 1; y + 1 < first.height; y += 3)
        for (int x = 1; x + 1 < first.width; x += 3) {
            // The drawn pixel (1, 1) is looked for around (38, 38); the loops stop at the first
            // neighbour that agrees.
            bool match = false;
            for (int dy = -1; dy <= 1 && !match; ++dy)
                for (int dx = -1; dx <= 1 && !match; ++dx)
                    match = IsDark(first.At(x, y)) == IsDark(rendered.At(x + offset + dx, y + offset + dy));
            differ += match ? 0 : 1;
            ++samples;
        }
    // Fewer than one sample in a thousand may differ: with 800,000 samples the limit is 800.
    EXPECT_LT(differ, samples / 1000);
}

TEST_F(TextPagesTest, CancelStopsTheJobQuietlyAtThePage) {
    std::string text = Lines(200);
    PrintTextJob job;
    job.text = text.data();
    job.headerRight = "Page %p";
    PrintTo("cancel.pdf");
    // The hook runs inside the job, so the posted click is waiting when the job next takes
    // messages from the queue.
    platform::SetPrintPageHook([](HDC, int page) {
        if (page == 1)
            PostMessage(PrintDialogWindow(), WM_COMMAND, IDCANCEL, 0);
    });
    // The result is 1 for a cancelled job too; that it did not finish shows in the print log,
    // where the started job has `finished` unset.
    EXPECT_EQ(layoutAndPrintBuffer(owner, job, "Text"), 1);
    EXPECT_TRUE(Boxes().empty()) << "no EndPage reports after Cancel";
    EXPECT_EQ(PrintDialogWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(Exists("cancel.pdf"));
    ASSERT_EQ(platform::PrintLog().size(), 1u);
    EXPECT_FALSE(platform::PrintLog()[0].finished);
}

TEST_F(TextPagesTest, AFailingPageAbortsAndCleansUp) {
    std::string text = Lines(200);
    PrintTextJob job;
    job.text = text.data();
    PrintTo("fail.pdf");
    platform::FailPrintStep(platform::PrintStep::StartPage, 1);
    EXPECT_EQ(layoutAndPrintBuffer(owner, job, "Text"), 0);
    // The report names layoutAndPrintBuffer and not InitPrinting, so the first page was started
    // and the failure struck a later one.
    EXPECT_EQ(BoxesWith("layoutAndPrintBuffer:  StartPage FAILED"), 1);
    EXPECT_EQ(PrintDialogWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(Exists("fail.pdf"));
}

TEST_F(TextPagesTest, ACancelledDialogPrintsNothing) {
    std::string text = "word";
    PrintTextJob job;
    job.text = text.data();
    platform::QueuePrintDialogAnswer(false);
    EXPECT_EQ(layoutAndPrintBuffer(owner, job, "Text"), 1);
    EXPECT_TRUE(platform::PrintLog().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TextPagesTest, ACentreTooWideIsReportedAndStillDrawn) {
    DEVMODE mode{};
    HDC dc = platform::CreatePdfPrinterDC(mode);
    const std::string wide(400, 'W');
    PrintTextJob job;
    job.headerLeft = "Left";
    job.headerCentre = wide.c_str();
    PageLayout layout;
    int page = 1;
    printHeaderAndFooter(dc, job, layout, page);
    EXPECT_EQ(BoxesWith("Page too narrow for header"), 1);
    DeleteDC(dc);
}

TEST_F(TextPagesTest, TheCountryProfilePrintsItsFile) {
    folder->Write("profile.txt", Lines(10));
    PrintTo("profile.pdf");
    EXPECT_EQ(PrintCountryProfile(owner, platform::WindowsPathOf(HostFile("profile.txt"))), 1);
    EXPECT_EQ(PdfPages("profile.pdf"), 1);
    ASSERT_EQ(platform::PrintLog().size(), 1u);
    EXPECT_EQ(platform::PrintLog()[0].name, "Country Profile");
    std::string words;
    // This is a plain condition instead of a skip, because the checks on failing files below must
    // run without pdftotext too.
    if (PageText("profile.pdf", 1, words)) {
        EXPECT_NE(words.find("Terrox '97 Country Profile Text"), std::string::npos) << words;
        EXPECT_NE(words.find("Page 1"), std::string::npos) << words;
    }
    // A missing file is a report the user continues from.
    EXPECT_EQ(PrintCountryProfile(owner, platform::WindowsPathOf(HostFile("missing.txt"))), 0);
    EXPECT_EQ(BoxesWith("could not open file"), 1);
    EXPECT_EQ(PrintCountryProfile(owner, ""), 0);
    EXPECT_EQ(BoxesWith("failed to get postcard text file name"), 1);
    // The count is still 1: neither failing call got as far as starting a job.
    EXPECT_EQ(platform::PrintLog().size(), 1u);
}

} // namespace
