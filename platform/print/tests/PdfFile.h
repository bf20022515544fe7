// Readers of printed PDF documents for tests: the page count, a page's text as pdftotext
// finds it and a page rendered to pixels by pdftoppm.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels of one rendered page, 0x00RRGGBB, row by row from the top.
struct PagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

int PdfPageCount(const std::string& path);
// Page `page` (from 1) at `dpi` dots per inch; false when pdftoppm fails.
bool RenderPdfPage(const std::string& path, int page, int dpi, PagePixels& out);
// The text of page `page` (from 1); false when pdftotext fails.
bool PdfPageText(const std::string& path, int page, std::string& out);
