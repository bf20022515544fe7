// Test fixture for printing: error reports that return, an owner window that paints a
// known picture, the PDF printer writing into a fresh temporary folder, and readers of
// the PDF files it writes (page count; pages rendered to pixels by pdftoppm).
#pragma once

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/kernel/tests/TempFolder.h"
#include "platform/print/tests/PdfFile.h"
#include "platform/win.h"

#include <memory>
#include <string>

class PrintFixture : public ErrorFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Called on the fresh desktop before its first use (a test may choose its size).
    virtual void ChooseDesktop() {}

    // The next print dialog answers OK (with the orientation) and the job's file is `name`
    // in the test's folder.
    void PrintTo(const std::string& name, short orientation = DMORIENT_PORTRAIT);
    std::string HostFile(const std::string& name) const { return folder->Path() + "/" + name; }
    bool Exists(const std::string& name) const;
    int PdfPages(const std::string& name) const;
    // Page `page` (from 1) rendered at the printer's resolution; false when pdftoppm is
    // missing or fails.
    bool RenderPage(const std::string& name, int page, PagePixels& out) const;
    // The text of page `page` (from 1) as pdftotext finds it; false when it is missing.
    bool PageText(const std::string& name, int page, std::string& out) const;
    // The report boxes that mention `text`.
    static int BoxesWith(const std::string& text);

    std::unique_ptr<TempFolder> folder;
    HWND owner = nullptr;
    HINSTANCE instance = nullptr;
};

// The colours the owner window paints: its left half red, its right half blue.
constexpr COLORREF kOwnerLeft = RGB(255, 0, 0);
constexpr COLORREF kOwnerRight = RGB(0, 0, 255);

bool IsDark(std::uint32_t rgb);
bool Near(std::uint32_t rgb, COLORREF colour);
