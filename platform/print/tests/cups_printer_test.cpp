// The system's printers on a private CUPS server: the print dialog's list, a printer DC's
// page from the destination, a job's title and options, and a server that does not answer.
#include "platform/kernel/tests/TempFolder.h"
#include "platform/print/tests/PdfFile.h"
#include "platform/print/tests/PrivateCupsServer.h"
#include "platform/win.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/printing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

class CupsPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ClearPrintScript();
        platform::ClearCommonDialogScript();
        platform::UseSystemPrinters();
    }
    void TearDown() override {
        platform::ClearPrintScript();
        platform::ClearCommonDialogScript();
    }
    // The print dialog answered OK; its DC (null when none) and the printers it listed.
    static HDC Dialog(short orientation = DMORIENT_PORTRAIT, const std::string& printer = "", int copies = 0) {
        platform::QueuePrintDialogAnswer(true, orientation, printer, copies);
        PRINTDLG pd{};
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDC;
        const BOOL ok = PrintDlg(&pd);
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            GlobalFree(pd.hDevNames);
        return ok ? pd.hDC : nullptr;
    }
    static int Print(HDC dc, const char* title, int pages) {
        DOCINFO info{sizeof(DOCINFO), title, nullptr, nullptr, 0};
        if (StartDoc(dc, &info) <= 0)
            return -1;
        for (int i = 0; i < pages; ++i) {
            if (StartPage(dc) <= 0)
                return -2;
            Rectangle(dc, 0, 0, 100, 100);
            if (EndPage(dc) <= 0)
                return -3;
        }
        return EndDoc(dc);
    }

    TempFolder folder;
};

TEST_F(CupsPrinterTest, TheDialogListsTheServersPrintersDefaultFirst) {
    PrivateCupsServer server;
    ASSERT_TRUE(server.Started()) << server.Log();
    HDC dc = Dialog();
    ASSERT_NE(dc, nullptr);
    const std::vector<std::string> expected = {"tray", "offline", "tray/twice", "PDF file"};
    EXPECT_EQ(platform::PrintDialogPrinters(), expected);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 200) << "the default printer's DC";
    DeleteDC(dc);
}

// The PPD's A4 sheet at 200 dpi with margins of 18 points left and right, 36 points top
// and bottom; landscape turns the sheet a quarter turn.
TEST_F(CupsPrinterTest, APrinterDCHasTheDestinationsPage) {
    PrivateCupsServer server;
    ASSERT_TRUE(server.Started()) << server.Log();
    const struct {
        short orientation;
        int width, height, offsetX, offsetY;
    } cases[] = {
        {DMORIENT_PORTRAIT, 1653, 2339, 50, 100},
        {DMORIENT_LANDSCAPE, 2339, 1653, 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        HDC dc = Dialog(c.orientation, "tray");
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 200);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 200);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offsetX);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), c.offsetY);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width - 2 * c.offsetX);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height - 2 * c.offsetY);
        DeleteDC(dc);
    }
}

// A job carries the document's name as its title, the dialog's orientation and copies, and
// an instance's own options; the document is the PDF of the pages.
TEST_F(CupsPrinterTest, AJobCarriesItsTitleCopiesAndOrientation) {
    PrivateCupsServer server;
    ASSERT_TRUE(server.Started()) << server.Log();
    const struct {
        const char* printer;
        short orientation;
        int copies;
        int keptCopies;
        const char* orientationOption;
    } cases[] = {
        {"tray", DMORIENT_PORTRAIT, 1, 1, "orientation-requested=3"},
        {"tray", DMORIENT_LANDSCAPE, 3, 3, "orientation-requested=4"},
        {"tray/twice", DMORIENT_PORTRAIT, 1, 2, "orientation-requested=3"},
    };
    std::size_t kept = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.copies));
        HDC dc = Dialog(c.orientation, c.printer, c.copies);
        ASSERT_NE(dc, nullptr);
        ASSERT_EQ(Print(dc, "Caf\xE9 pages", 2), 1) << platform::PrinterErrorText();
        DeleteDC(dc);
        const auto jobs = server.WaitForKeptJobs(++kept);
        ASSERT_EQ(jobs.size(), kept) << server.Log();
        const auto& job = jobs.back();
        EXPECT_EQ(job.id, platform::PrintLog().back().cupsJob);
        EXPECT_EQ(job.title, "Caf\xC3\xA9 pages");
        EXPECT_EQ(job.copies, c.keptCopies) << job.options;
        EXPECT_NE(job.options.find(c.orientationOption), std::string::npos) << job.options;
        EXPECT_EQ(PdfPageCount(job.document), 2);
        EXPECT_TRUE(platform::PrintLog().back().finished);
    }
}

// A server that takes the connection and never answers: the dialog lists only "PDF file"
// and a job fails, each within a few of the printer's waits.
TEST_F(CupsPrinterTest, AServerThatDoesNotAnswerFailsSoon) {
    const std::string path = folder.Path() + "/silent.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    const char* previous = std::getenv("CUPS_SERVER");
    const std::string kept = previous ? previous : "";
    setenv("CUPS_SERVER", path.c_str(), 1);
    platform::SetPrinterTimeout(200);

    const auto start = std::chrono::steady_clock::now();
    HDC dc = Dialog();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(platform::PrintDialogPrinters(), std::vector<std::string>{"PDF file"});
    DeleteDC(dc);
    DEVMODE mode{};
    mode.dmOrientation = DMORIENT_PORTRAIT;
    dc = platform::CreatePrinterDC(mode, "tray");
    ASSERT_NE(dc, nullptr) << "a DC on a Letter page; the job fails";
    EXPECT_EQ(Print(dc, "Silent", 1), -1);
    EXPECT_FALSE(platform::PrinterErrorText().empty());
    DeleteDC(dc);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    platform::SetPrinterTimeout(3000);
    setenv("CUPS_SERVER", kept.c_str(), 1);
    ::close(listener);
}

} // namespace
