// The PDF printer: documents become files with one page per EndPage, aborted documents
// leave nothing (and keep an older file), scripted steps fail.
#include "platform/kernel/tests/TempFolder.h"
#include "platform/win.h"
#include "platform/winuser/printing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Counts page objects by scanning the raw bytes, which works only while those dictionaries are
// written uncompressed with exactly this spacing. The tree node "/Type /Pages" also contains the
// key, so a match followed by 's' is passed over. A file that can't be opened reads as empty and
// gives 0.
int PdfPages(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int pages = 0;
    const std::string key = "/Type /Page";
    for (auto at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
        if (at + key.size() < bytes.size() && bytes[at + key.size()] != 's')
            ++pages;
    return pages;
}

class PrinterTest : public ::testing::Test {
protected:
    // Scripted failures and queued dialog answers are global to the process, so both are cleared
    // here or a test could meet what an earlier one left behind.
    void SetUp() override {
        platform::ClearPrintScript();
        platform::ClearCommonDialogScript();
        DEVMODE mode{};
        mode.dmOrientation = DMORIENT_PORTRAIT;
        dc = platform::CreatePdfPrinterDC(mode);
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override {
        DeleteDC(dc);
        platform::ClearPrintScript();
    }
    std::string Out(const char* name) const { return platform::WindowsPathOf(folder.Path() + "/" + name); }
    // Prints a whole document and tells by its result which step failed: -1 for StartDoc, -2 for
    // StartPage, -3 for EndPage, otherwise what EndDoc returned. SP_ERROR is -1 too, so a failed
    // EndDoc looks like a failed StartDoc. After a failure the document is left as it is, and the
    // caller has to call AbortDoc.
    int Print(const std::string& output, int pages) {
        // An empty output name becomes a null lpszOutput, which makes StartDoc ask for the file.
        DOCINFO info{sizeof(DOCINFO), "Test", output.empty() ? nullptr : output.c_str(), nullptr, 0};
        if (StartDoc(dc, &info) <= 0)
            return -1;
        for (int i = 0; i < pages; ++i) {
            if (StartPage(dc) <= 0)
                return -2;
            Rectangle(dc, 100, 100, 200, 200);
            if (EndPage(dc) <= 0)
                return -3;
        }
        return EndDoc(dc);
    }

    TempFolder folder;
    HDC dc = nullptr;
};

TEST_F(PrinterTest, ReportsAPagePrinterAndAnswersNoBanding) {
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
    // At 150 dots per inch, 1275 by 1650 dots is 8.5 by 11 inches. The printable area loses 37
    // dots on both sides, so the width is 1275 - 74 = 1201.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1275 - 2 * 37);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1650 - 2 * 37);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 37);
    for (int escape : {NEXTBAND, BANDINFO}) {
        // QUERYESCSUPPORT takes the number of the escape as its input data. The answer 0 means
        // unsupported, which tells a program to draw whole pages instead of bands.
        EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 0);
        EXPECT_EQ(Escape(dc, escape, 0, nullptr, nullptr), 0);
    }
    DEVMODE landscape{};
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    HDC wide = platform::CreatePdfPrinterDC(landscape);
    // Turning the paper swaps its sides, so the landscape width equals the portrait height.
    EXPECT_EQ(GetDeviceCaps(wide, HORZRES), GetDeviceCaps(dc, VERTRES));
    DeleteDC(wide);
}

TEST_F(PrinterTest, WritesOnePdfPageForEachPage) {
    ASSERT_EQ(Print(Out("three.pdf"), 3), 1);
    EXPECT_EQ(PdfPages(folder.Path() + "/three.pdf"), 3);
    // SetUp cleared the log, so the document just printed is its only record.
    ASSERT_EQ(platform::PrintLog().size(), 1u);
    EXPECT_TRUE(platform::PrintLog()[0].finished);
    EXPECT_EQ(platform::PrintLog()[0].pages, 3);
    // The same DC prints a second document.
    ASSERT_EQ(Print(Out("one.pdf"), 1), 1);
    EXPECT_EQ(PdfPages(folder.Path() + "/one.pdf"), 1);
}

TEST_F(PrinterTest, AsksForTheFileWhenTheDocumentNamesNone) {
    platform::QueueFileDialogAnswer(Out("chosen.pdf"));
    ASSERT_EQ(Print("", 2), 1);
    EXPECT_EQ(PdfPages(folder.Path() + "/chosen.pdf"), 2);
    // Cancelling the file choice is the user's abort.
    platform::QueueFileDialogCancel();
    DOCINFO info{sizeof(DOCINFO), "Test", nullptr, nullptr, 0};
    // No answer may remain queued from the first half, or StartDoc would take that name instead of
    // the cancel.
    EXPECT_EQ(StartDoc(dc, &info), SP_USERABORT);
}

TEST_F(PrinterTest, AnAbortedDocumentLeavesTheOldFile) {
    folder.Write("keep.pdf", "old");
    DOCINFO info{sizeof(DOCINFO), "Test", nullptr, nullptr, 0};
    const std::string out = Out("keep.pdf");
    info.lpszOutput = out.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    EXPECT_EQ(AbortDoc(dc), 1);
    EXPECT_EQ(folder.Read("keep.pdf"), "old");
    // Output goes to a ".part" file beside the target until the document ends, and an abort has to
    // remove that too.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/keep.pdf.part"));
    EXPECT_EQ(AbortDoc(dc), SP_ERROR) << "no document";
}

// Lets printing go on while the newest log record has no finished page and returns FALSE from the
// first one on. It reads the last record, so a document must have been started before it is
// called.
BOOL CALLBACK StopAtSecondPage(HDC, int) { return platform::PrintLog().back().pages < 1; }

TEST_F(PrinterTest, TheAbortProcedureStopsTheDocument) {
    ASSERT_EQ(SetAbortProc(dc, &StopAtSecondPage), 1);
    // The procedure's refusal comes back through EndPage, hence -3.
    EXPECT_EQ(Print(Out("stopped.pdf"), 3), -3);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/stopped.pdf"));
    EXPECT_EQ(AbortDoc(dc), 1) << "the stopped document is dropped quietly";
}

TEST_F(PrinterTest, ScriptedStepsFailOnce) {
    // Each case names the step to fail, how many calls of it succeed first, and what Print then
    // returns. StartPage with 1 lets page one through and fails on page two of the two printed,
    // giving -2.
    const struct {
        platform::PrintStep step;
        int succeedFirst;
        int result;
    } cases[] = {
        {platform::PrintStep::StartDoc, 0, -1},
        {platform::PrintStep::StartPage, 1, -2},
        {platform::PrintStep::EndPage, 0, -3},
        {platform::PrintStep::EndDoc, 0, SP_ERROR},
    };
    for (const auto& c : cases) {
        platform::FailPrintStep(c.step, c.succeedFirst);
        EXPECT_EQ(Print(Out("fail.pdf"), 2), c.result) << static_cast<int>(c.step);
        // The result is ignored because a failed StartDoc may leave no document to abort.
        AbortDoc(dc);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/fail.pdf"));
        EXPECT_EQ(Print(Out("fine.pdf"), 1), 1) << "the failure was once";
    }
    platform::FailPrintStep(platform::PrintStep::SetAbortProc);
    EXPECT_EQ(SetAbortProc(dc, &StopAtSecondPage), SP_ERROR);
}

} // namespace
