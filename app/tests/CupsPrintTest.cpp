// Printing to the system's printers as a user does it, headless on the test data set with
// a private CUPS server: a statistics chart, the screen and a country profile go to the
// default printer as PDF jobs titled with the document's name; a stopped printer and a
// server that dies in the middle of a job fail with the cancel box gone and the window
// usable again; Cancel cancels the job at the server; with no server the dialog lists
// only "PDF file" and a file is printed as before.
#include "app/ModeTables.h"
#include "app/TerroxWin.h"
#include "app/tests/RunningProgram.h"
#include "framework/widgets/ListBoxes.h"
#include "media/pictures/Picons.h"
#include "platform/print/tests/PdfFile.h"
#include "platform/print/tests/PrivateCupsServer.h"
#include "platform/user.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/printing.h"
#include "platform/winuser/session.h"
#include "print/Printing.h"
#include "stats/charts/StatChart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 200;       // the private server's printer
constexpr int kOffsetX = 50;    // its margins: 18 points at the sides
constexpr int kOffsetY = 100;   // and 36 points at the top and bottom
constexpr int kIppCanceled = 7; // IPP job-state

PrivateCupsServer* gServer = nullptr;

void KillServer(HDC, int) { gServer->Kill(); }
void PressCancel(HDC, int) { SendMessage(PrintDialogWindow(), WM_COMMAND, IDCANCEL, 0); }

void Pump() {
    MSG msg;
    for (int i = 0; i < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void Command(int id) {
    SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
}

std::string Boxes() {
    std::string all;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        all += box.caption + ": " + box.text + "\n";
    return all;
}

// The box the cancel box's job left behind: gone, and the main window usable.
void ExpectCleanedUp() {
    EXPECT_EQ(PrintDialogWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hMainWindow));
}

// The smallest rectangle holding every dark-enough pixel of a page.
RECT InkBox(const PagePixels& page) {
    RECT box{page.width, page.height, -1, -1};
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if ((page.At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

class CupsPrintTest : public RunningProgramTest {
protected:
    explicit CupsPrintTest(int mode = 0) : RunningProgramTest("terrox_cups_", "cups", mode) {}

    void SetUp() override {
        server_ = std::make_unique<PrivateCupsServer>();
        gServer = server_.get();
        ASSERT_TRUE(server_->Started()) << server_->Log();
        RunningProgramTest::SetUp();
        platform::ClearPrintScript();
    }
    void TearDown() override {
        platform::ClearPrintScript();
        RunningProgramTest::TearDown();
        gServer = nullptr;
        server_.reset();
    }

    // The next print dialog chooses the printer.
    static void PrintOn(const char* printer, short orientation = DMORIENT_PORTRAIT, int copies = 0) {
        platform::QueuePrintDialogAnswer(true, orientation, printer, copies);
    }
    // The one job the printer kept, checked against the program's last document.
    PrivateCupsServer::KeptJob KeptJob(const char* title) const {
        const auto jobs = server_->WaitForKeptJobs(1);
        if (jobs.size() != 1) {
            ADD_FAILURE() << "kept " << jobs.size() << " jobs\n" << server_->Log();
            return {};
        }
        EXPECT_EQ(jobs[0].title, title);
        EXPECT_FALSE(platform::PrintLog().empty());
        if (!platform::PrintLog().empty()) {
            EXPECT_EQ(jobs[0].id, platform::PrintLog().back().cupsJob);
            EXPECT_TRUE(platform::PrintLog().back().finished);
        }
        // A copy for a reviewer, under the test's name.
        std::error_code ignored;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::copy_file(jobs[0].document, TestScreenshotFolder("cups") / (test + ".pdf"),
                      fs::copy_options::overwrite_existing, ignored);
        return jobs[0];
    }

    std::unique_ptr<PrivateCupsServer> server_;
};

class CupsChartPrintTest : public CupsPrintTest {
protected:
    CupsChartPrintTest() : CupsPrintTest(2003) {}

    // The population shown on the globe chart, chosen in its lists as a user does.
    static void ShowPopulation() {
        HWND categories = GetDlgItem(hMainWindow, kCategoryListControl);
        ASSERT_NE(categories, nullptr);
        const LRESULT people =
            SendMessage(categories, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("People"));
        ASSERT_GE(people, 0);
        SendMessage(categories, CB_SETCURSEL, static_cast<WPARAM>(people), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(kCategoryListControl, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(categories));
        Pump();
        HWND stats = GetDlgItem(hMainWindow, kStatListControl);
        const LRESULT row =
            SendMessage(stats, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Population - Total"));
        ASSERT_GE(row, 0);
        SendMessage(stats, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(kStatListControl, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(stats));
        Pump();
        ASSERT_EQ(statChartHasData, 1);
    }
};

// File > Print Data... prints the chart to the default printer: one page with the chart's
// title and its footer. The printer chosen in Print Setup... is kept: the next Print Data
// prints on its DC without a dialog, and the print dialog starts on it.
TEST_F(CupsChartPrintTest, AChartGoesToThePrinter) {
    ShowPopulation();
    PrintOn("tray");
    Command(218);
    EXPECT_EQ(Boxes(), "");
    const auto job = KeptJob("Terrox '97");
    EXPECT_EQ(PdfPageCount(job.document), 1);
    std::string text;
    ASSERT_TRUE(PdfPageText(job.document, 1, text));
    EXPECT_NE(text.find("Population"), std::string::npos) << text;
    EXPECT_NE(text.find("Printed from Terrox"), std::string::npos) << text;
    EXPECT_NE(job.options.find("orientation-requested=3"), std::string::npos) << job.options;
    ExpectCleanedUp();

    PrintOn("tray/twice", DMORIENT_LANDSCAPE);
    Command(106);
    EXPECT_EQ(PrinterOrientation(), DMORIENT_LANDSCAPE);
    const int dialogs = platform::PrintDialogCount();
    Command(218);
    EXPECT_EQ(platform::PrintDialogCount(), dialogs) << "the kept printer, without a dialog";
    Command(107); // the dialog answers OK on what it shows
    EXPECT_EQ(Boxes(), "");
    const auto jobs = server_->WaitForKeptJobs(3);
    ASSERT_EQ(jobs.size(), 3u) << server_->Log();
    for (std::size_t i = 1; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].copies, 2) << "the instance's copies";
        EXPECT_NE(jobs[i].options.find("orientation-requested=4"), std::string::npos) << jobs[i].options;
    }
    EXPECT_EQ(platform::PrintLog().back().printer, "tray/twice");
}

// File > Print Screen... puts the window's picture on one landscape page of the printer,
// half an inch inside its printable area, with two copies asked for.
TEST_F(CupsChartPrintTest, TheScreenGoesToThePrinter) {
    ShowPopulation();
    PrintOn("tray", DMORIENT_LANDSCAPE, 2);
    Command(107);
    EXPECT_EQ(Boxes(), "");
    const auto job = KeptJob("Terrox '97");
    EXPECT_EQ(job.copies, 2);
    EXPECT_NE(job.options.find("orientation-requested=4"), std::string::npos) << job.options;
    ASSERT_EQ(PdfPageCount(job.document), 1);
    PagePixels page;
    ASSERT_TRUE(RenderPdfPage(job.document, 1, kDpi, page));
    ASSERT_GT(page.width, page.height) << "a landscape page";
    // Landscape: the sheet's 36-point margin is at the left, its 18-point one at the top.
    const RECT ink = InkBox(page);
    EXPECT_NEAR(ink.left, kOffsetY + kDpi / 2, 3);
    EXPECT_NEAR(ink.top, kOffsetX + kDpi / 2, 3);
    // The picture ends half an inch inside the printable width less its offsets, as the
    // page rectangle of the screen print is set.
    const int printableWidth = page.width - 2 * kOffsetY;
    EXPECT_NEAR(ink.right, kOffsetY + printableWidth - 2 * kOffsetY - kDpi / 2, 3);
    EXPECT_GT(ink.bottom, page.height / 2);
    ExpectCleanedUp();
}

// A stopped printer refuses at the start: the user reads the printer's words, and the
// window is usable again with the cancel box gone.
TEST_F(CupsChartPrintTest, AStoppedPrinterFailsAtTheStart) {
    PrintOn("offline");
    Command(107);
    const std::string boxes = Boxes();
    EXPECT_NE(boxes.find("InitPrinting:  StartDoc FAILED"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("\"offline\" is stopped"), std::string::npos) << boxes;
    ExpectCleanedUp();
    EXPECT_TRUE(server_->KeptJobs().empty());
}

// The server dies while the page is drawn: the job fails at its end with the server's
// words, and the program is usable again.
TEST_F(CupsChartPrintTest, AServerThatDiesInTheJobFailsIt) {
    platform::SetPrintPageHook(&KillServer);
    PrintOn("tray");
    Command(107);
    const std::string boxes = Boxes();
    EXPECT_NE(boxes.find("TermPrinting:  EndDoc FAILED"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("\"tray\""), std::string::npos) << boxes;
    ExpectCleanedUp();
    ASSERT_FALSE(platform::PrintLog().empty());
    EXPECT_FALSE(platform::PrintLog().back().finished);
}

// Cancel in the cancel box cancels the job at the server: nothing is printed or reported.
TEST_F(CupsChartPrintTest, CancelCancelsTheJobAtTheServer) {
    platform::SetPrintPageHook(&PressCancel);
    PrintOn("tray");
    Command(107);
    EXPECT_EQ(Boxes(), "");
    ExpectCleanedUp();
    ASSERT_FALSE(platform::PrintLog().empty());
    const int id = platform::PrintLog().back().cupsJob;
    ASSERT_GT(id, 0);
    EXPECT_EQ(server_->WaitForJobState(id, kIppCanceled), kIppCanceled);
    EXPECT_TRUE(server_->KeptJobs().empty());
}

// File > Print Data... in a country's view prints its profile as text pages with their
// header and footer.
TEST_F(CupsPrintTest, ACountryProfileGoesToThePrinter) {
    TerroxWin& win = *theTerroxWin;
    win.getCategoryList().setCurSel(2); // countries
    win.ProcessPlaceKindCommand(WM_COMMAND, MAKEWPARAM(1, CBN_SELCHANGE), 0);
    HWND places = win.getPlaceList().getHwnd();
    const int rows = static_cast<int>(SendMessage(places, LB_GETCOUNT, 0, 0));
    int row = 0;
    for (; row < rows; ++row) {
        const int place = static_cast<int>(SendMessage(places, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) & 0xFFFF);
        if (media::GetPiconRecord(media::kPlacePiconTable, place, nullptr) && FindModeSetup(place))
            break;
    }
    ASSERT_LT(row, rows) << "the data has a country with postcards";
    SendMessage(places, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(2, LBN_SELCHANGE), reinterpret_cast<LPARAM>(places));
    SendMessage(hMainWindow, WM_COMMAND, MAKEWPARAM(2, LBN_DBLCLK), reinterpret_cast<LPARAM>(places));
    Pump();
    ASSERT_EQ(win.currentMode(), 2006);
    platform::ClearMessageBoxLog();

    PrintOn("tray");
    Command(218);
    EXPECT_EQ(Boxes(), "");
    const auto job = KeptJob("Country Profile");
    ASSERT_FALSE(platform::PrintLog().empty());
    const int pages = platform::PrintLog().back().pages;
    EXPECT_GE(pages, 1);
    EXPECT_EQ(PdfPageCount(job.document), pages);
    for (int page = 1; page <= pages; ++page) {
        std::string text;
        ASSERT_TRUE(PdfPageText(job.document, page, text));
        EXPECT_NE(text.find("Terrox '97 Country Profile Text"), std::string::npos) << text;
        EXPECT_NE(text.find("Page " + std::to_string(page)), std::string::npos) << text;
        EXPECT_NE(text.find("All rights reserved."), std::string::npos) << text;
    }
    ExpectCleanedUp();
}

// With no server the dialog lists only "PDF file", says nothing, and the screen goes into
// the file chosen as it always did.
class NoPrintServerTest : public RunningProgramTest {
protected:
    NoPrintServerTest() : RunningProgramTest("terrox_nocups_", "cups") {}
};

TEST_F(NoPrintServerTest, OnlyThePdfFileIsListedAndPrintingToAFileWorks) {
    const std::string nowhere = (fs::current_path() / "nowhere" / "cups.sock").string();
    const char* previous = std::getenv("CUPS_SERVER");
    const std::string kept = previous ? previous : "";
    setenv("CUPS_SERVER", nowhere.c_str(), 1);
    const fs::path pdf = fs::current_path() / "screen.pdf";
    platform::QueuePrintDialogAnswer(true);
    platform::QueueFileDialogAnswer(platform::WindowsPathOf(pdf.string()));
    Command(107);
    EXPECT_EQ(platform::PrintDialogPrinters(), std::vector<std::string>{"PDF file"});
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(PdfPageCount(pdf.string()), 1);
    ExpectCleanedUp();
    setenv("CUPS_SERVER", kept.c_str(), 1);
}

} // namespace
