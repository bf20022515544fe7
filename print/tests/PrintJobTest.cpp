// Print jobs: the cancel box and its owner, every failing step cleaned up and reported,
// Cancel and spooler errors, and the kept printer set-up.
#include "print/PrintCommands.h"
#include "print/PrintIds.h"
#include "print/Printing.h"
#include "print/tests/PrintFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A test that calls Printer() queues its dialog answers first, because getting the DC is what uses
// up the print dialog's answer, and it deletes the DC itself after the job.
class PrintJobTest : public PrintFixture {
protected:
    HDC Printer() {
        HDC dc = GetPrinterDC(owner, PrinterDevMode(), PrinterDevNames());
        EXPECT_NE(dc, nullptr);
        return dc;
    }
    // A job disables its owner window while the cancel box is up, so a path that forgets to enable
    // it again would leave the user with a dead main window.
    void ExpectCleanedUp() {
        EXPECT_EQ(PrintDialogWindow(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
};

TEST_F(PrintJobTest, AJobShowsTheCancelBoxAndWritesItsPages) {
    PrintTo("job.pdf");
    HDC dc = Printer();
    ASSERT_EQ(InitPrinting(dc, owner, instance, "My Document"), 1);
    // The handle is kept because PrintDialogWindow() gives null once the job has ended, and the
    // later IsWindow check needs the old handle.
    const HWND box = PrintDialogWindow();
    ASSERT_NE(box, nullptr);
    char caption[64] = {};
    GetWindowText(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "My Document");
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_TRUE(GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED)
        << "the box cannot be closed from its system menu";
    // InitPrinting has already started the first page, so ending it and starting another, which
    // TermPrinting ends, makes the two pages counted below.
    ASSERT_EQ(PrintEndPage(dc), 0);
    ASSERT_EQ(PrintStartPage(dc), 0);
    EXPECT_EQ(TermPrinting(dc), 1);
    ExpectCleanedUp();
    EXPECT_FALSE(IsWindow(box));
    DeleteDC(dc);
    EXPECT_EQ(PdfPages("job.pdf"), 2);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrintJobTest, EveryFailingStepIsReportedAndCleanedUp) {
    const struct {
        platform::PrintStep step;
        bool inTerm; // fails in TermPrinting rather than InitPrinting
        const char* report;
    } cases[] = {
        {platform::PrintStep::SetAbortProc, false, "InitPrinting:  SetAbortProc FAILED"},
        {platform::PrintStep::StartDoc, false, "InitPrinting:  StartDoc FAILED"},
        {platform::PrintStep::StartPage, false, "InitPrinting:  StartPage FAILED"},
        {platform::PrintStep::EndPage, true, "TermPrinting:  EndPage FAILED"},
        {platform::PrintStep::EndDoc, true, "TermPrinting:  EndDoc FAILED"},
    };
    for (const auto& c : cases) {
        // The log is emptied for each case, so that the count of exactly one report is not met by
        // a box from an earlier case.
        platform::ClearMessageBoxLog();
        PrintTo("fail.pdf");
        HDC dc = Printer();
        // The failure is set after the DC exists and before InitPrinting, which runs the first
        // three steps; EndPage and EndDoc are first reached in TermPrinting.
        platform::FailPrintStep(c.step);
        const int started = InitPrinting(dc, owner, instance, "Doc");
        EXPECT_EQ(started, c.inTerm ? 1 : 0) << c.report;
        if (started) {
            EXPECT_EQ(TermPrinting(dc), 0) << c.report;
        }
        EXPECT_EQ(BoxesWith(c.report), 1) << c.report;
        ExpectCleanedUp();
        EXPECT_FALSE(Exists("fail.pdf")) << c.report;
        DeleteDC(dc);
        // A step that fails early can leave queued dialog answers unused, and these would
        // otherwise answer the dialogs of the next case.
        platform::ClearPrintScript();
        platform::ClearCommonDialogScript();
    }
}

TEST_F(PrintJobTest, CancelAndEnterStopTheJobQuietly) {
    for (int button : {IDC_PRINT_CANCEL, IDOK}) {
        PrintTo("cancel.pdf");
        HDC dc = Printer();
        ASSERT_EQ(InitPrinting(dc, owner, instance, "Doc"), 1);
        // The click is only posted, so nothing happens until PrintAbortProc takes messages from
        // the queue.
        PostMessage(PrintDialogWindow(), WM_COMMAND, button, 0);
        EXPECT_FALSE(PrintAbortProc(dc, 0)) << "the abort procedure pumps the click and stops";
        EXPECT_EQ(PrintCancelled(), 1);
        ExpectCleanedUp();
        EXPECT_EQ(TermPrinting(dc), 0);
        DeleteDC(dc);
        EXPECT_FALSE(Exists("cancel.pdf"));
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrintJobTest, ASpoolerErrorStopsTheJobAndIsReported) {
    PrintTo("spool.pdf");
    HDC dc = Printer();
    ASSERT_EQ(InitPrinting(dc, owner, instance, "Doc"), 1);
    EXPECT_TRUE(PrintAbortProc(dc, 0));
    // An error code of 0 lets the job go on; SP_OUTOFDISK stops it, and the single report counted
    // below covers both this call and TermPrinting.
    EXPECT_FALSE(PrintAbortProc(dc, SP_OUTOFDISK));
    EXPECT_EQ(TermPrinting(dc), 0);
    ExpectCleanedUp();
    EXPECT_EQ(BoxesWith("the printer stopped the job"), 1);
    DeleteDC(dc);
    EXPECT_FALSE(Exists("spool.pdf"));
}

TEST_F(PrintJobTest, CancellingTheFileChoiceIsNoFailure) {
    platform::QueuePrintDialogAnswer(true);
    platform::QueueFileDialogCancel();
    HDC dc = Printer();
    // The file is chosen inside InitPrinting, so it returns 0 as on a failure, and
    // PrintCancelled() is what tells the two apart.
    EXPECT_EQ(InitPrinting(dc, owner, instance, "Doc"), 0);
    EXPECT_EQ(PrintCancelled(), 1);
    ExpectCleanedUp();
    EXPECT_TRUE(Boxes().empty());
    DeleteDC(dc);
}

TEST_F(PrintJobTest, TheSetUpIsKeptWithItsPrinterDC) {
    EXPECT_EQ(PrinterOrientation(), kPrinterPortrait);
    platform::QueuePrintDialogAnswer(false);
    PrinterSetupDialog(owner);
    EXPECT_EQ(PeekKeptPrinterDC(), nullptr);
    platform::QueuePrintDialogAnswer(true, DMORIENT_LANDSCAPE);
    PrinterSetupDialog(owner);
    EXPECT_EQ(PrinterOrientation(), kPrinterLandscape);
    const int dialogs = platform::PrintDialogCount();
    HDC kept = KeptPrinterDC(owner);
    ASSERT_NE(kept, nullptr);
    EXPECT_GT(GetDeviceCaps(kept, HORZRES), GetDeviceCaps(kept, VERTRES));
    EXPECT_EQ(KeptPrinterDC(owner), kept);
    EXPECT_EQ(platform::PrintDialogCount(), dialogs) << "later print-data commands print without a dialog";
    // Without a set-up the first print-data command asks.
    ReleasePrinterDC();
    platform::QueuePrintDialogAnswer(false);
    EXPECT_EQ(KeptPrinterDC(owner), nullptr);
    EXPECT_EQ(platform::PrintDialogCount(), dialogs + 1);
}

TEST_F(PrintJobTest, PrintDataAsksForThePrinterOnce) {
    int calls = 0;
    std::vector<HDC> dcs;
    auto chart = [&](HDC dc) {
        dcs.push_back(dc);
        // The result is the number of the call, which shows that PrintChartData hands back the
        // chart's own return value: 1, 2, then 3.
        return ++calls;
    };
    platform::QueuePrintDialogAnswer(false);
    EXPECT_EQ(PrintChartData(owner, chart), 0) << "cancelled: the chart is not asked";
    EXPECT_EQ(calls, 0);
    // The cancelled dialog left no DC to keep, so this call opens a second dialog, and the next
    // call uses the DC it gave.
    EXPECT_EQ(PrintChartData(owner, chart), 1);
    EXPECT_EQ(PrintChartData(owner, chart), 2);
    EXPECT_EQ(platform::PrintDialogCount(), 2);
    ASSERT_EQ(dcs.size(), 2u);
    EXPECT_EQ(dcs[0], dcs[1]);
    // The set-up dialog replaces the kept DC.
    platform::QueuePrintDialogAnswer(true, DMORIENT_LANDSCAPE);
    PrintSetup(owner);
    EXPECT_EQ(PrintChartData(owner, chart), 3);
    EXPECT_GT(GetDeviceCaps(dcs[2], HORZRES), GetDeviceCaps(dcs[2], VERTRES));
    EndPrinting();
    EXPECT_EQ(PeekKeptPrinterDC(), nullptr);
    EXPECT_EQ(*PrinterDevMode(), nullptr);
}

} // namespace
