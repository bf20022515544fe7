#include "print/tests/PrintFixture.h"

#include "print/Printing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

bool IsDark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128; }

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

void PrintFixture::PrintTo(const std::string& name, short orientation) {
    platform::QueuePrintDialogAnswer(true, orientation);
    platform::QueueFileDialogAnswer(platform::WindowsPathOf(HostFile(name)));
}

bool PrintFixture::Exists(const std::string& name) const { return std::filesystem::exists(HostFile(name)); }

int PrintFixture::PdfPages(const std::string& name) const {
    const std::string bytes = ReadAll(HostFile(name));
    const std::string key = "/Type /Page";
    int pages = 0;
    for (auto at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
        if (at + key.size() < bytes.size() && bytes[at + key.size()] != 's')
            ++pages;
    return pages;
}

bool PrintFixture::RenderPage(const std::string& name, int page, PagePixels& out) const {
    const std::string prefix = HostFile("render");
    const std::string command = "pdftoppm -r 150 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -singlefile '" + HostFile(name) + "' '" + prefix + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return false;
    const std::string ppm = ReadAll(prefix + ".ppm");
    std::filesystem::remove(prefix + ".ppm");
    int width = 0, height = 0, maxValue = 0, used = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &used) != 3 || maxValue != 255)
        return false;
    const std::size_t start = static_cast<std::size_t>(used) + 1;
    if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3)
        return false;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < out.rgb.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + i * 3);
        out.rgb[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return true;
}

bool PrintFixture::PageText(const std::string& name, int page, std::string& out) const {
    const std::string text = HostFile("page.txt");
    const std::string command = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                HostFile(name) + "' '" + text + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return false;
    out = ReadAll(text);
    std::filesystem::remove(text);
    return true;
}

int PrintFixture::BoxesWith(const std::string& text) {
    int count = 0;
    for (const auto& box : Boxes())
        if (box.text.find(text) != std::string::npos)
            ++count;
    return count;
}
