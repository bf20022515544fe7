/*
 * Gives print tests an owner window, scripted dialog answers and ways to inspect the resulting
 * PDF. SetUp clears old scripts, creates a temporary folder and shows a window painted in two
 * colours. A test then queues its answers with PrintTo, runs the print code and examines the file
 * by page count, pixels or text. TearDown releases the printer state and clears the scripts again,
 * so that nothing carries over.
 */
#include "print/tests/PrintFixture.h"

#include "print/Printing.h"

#include <cstdlib>
#include <filesystem>

namespace {

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        RECT left = client;
        left.right = client.right / 2;
        RECT right = client;
        // Both halves share this edge, so an odd width leaves no unpainted column.
        right.left = left.right;
        HBRUSH red = CreateSolidBrush(kOwnerLeft);
        HBRUSH blue = CreateSolidBrush(kOwnerRight);
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

bool IsDark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128; }

// The two values order their bytes differently: rgb has red in the high byte, a COLORREF in the
// low one. A channel may differ by up to 39, so 216 passes for 255 and 215 does not.
bool Near(std::uint32_t rgb, COLORREF colour) {
    auto close = [](int a, int b) { return std::abs(a - b) < 40; };
    return close((rgb >> 16) & 0xFF, GetRValue(colour)) && close((rgb >> 8) & 0xFF, GetGValue(colour)) &&
           close(rgb & 0xFF, GetBValue(colour));
}

void PrintFixture::SetUp() {
    ErrorFixture::SetUp();
    platform::ResetDesktop();
    ChooseDesktop();
    platform::ClearPrintScript();
    platform::ClearCommonDialogScript();
    folder = std::make_unique<TempFolder>();
    instance = HandleFromIndex<HINSTANCE>(1);
    WNDCLASS wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.hInstance = instance;
    wc.lpszClassName = "PrintTestOwner";
    RegisterClass(&wc);
    owner = CreateWindowEx(0, "PrintTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 640, 480, nullptr,
                           nullptr, instance, nullptr);
    // A failure here skips the test body but not TearDown, which therefore checks owner before
    // destroying it.
    ASSERT_NE(owner, nullptr);
    UpdateWindow(owner);
}

void PrintFixture::TearDown() {
    ReleasePrinterDC();
    FreePrinterSetup();
    if (owner)
        DestroyWindow(owner);
    platform::ClearPrintScript();
    platform::ClearCommonDialogScript();
    platform::ResetDesktop();
    folder.reset();
    ErrorFixture::TearDown();
}

// Queues two answers, the print dialog's and then the output file's, so call it before the print
// it is meant for.
void PrintFixture::PrintTo(const std::string& name, short orientation) {
    platform::QueuePrintDialogAnswer(true, orientation);
    platform::QueueFileDialogAnswer(platform::WindowsPathOf(HostFile(name)));
}

bool PrintFixture::Exists(const std::string& name) const { return std::filesystem::exists(HostFile(name)); }

int PrintFixture::PdfPages(const std::string& name) const { return PdfPageCount(HostFile(name)); }

bool PrintFixture::RenderPage(const std::string& name, int page, PagePixels& out) const {
    return RenderPdfPage(HostFile(name), page, 150, out);
}

bool PrintFixture::PageText(const std::string& name, int page, std::string& out) const {
    return PdfPageText(HostFile(name), page, out);
}

int PrintFixture::BoxesWith(const std::string& text) {
    int count = 0;
    for (const auto& box : Boxes())
        if (box.text.find(text) != std::string::npos)
            ++count;
    return count;
}
