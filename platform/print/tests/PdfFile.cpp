/*
 * Reads PDF files two ways. The page count comes from a plain scan of the file's bytes, while
 * pixels and text come from poppler's command line tools, run through a shell pipe whose output is
 * collected in memory. A tool that exits with an error makes the caller return false.
 */
#include "platform/print/tests/PdfFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a command writes to its standard output; false when it fails.
bool Output(const std::string& command, std::string& out) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return false;
    out.clear();
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return pclose(pipe) == 0;
}

std::string Pages(int page) { return " -f " + std::to_string(page) + " -l " + std::to_string(page) + " "; }

} // namespace

int PdfPageCount(const std::string& path) {
    const std::string bytes = ReadAll(path);
    const std::string key = "/Type /Page";
    int pages = 0;
    // The page tree's own nodes are "/Type /Pages", so the byte after the key decides: an 's' is
    // skipped, and so is a key that ends the file.
    for (auto at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1))
        if (at + key.size() < bytes.size() && bytes[at + key.size()] != 's')
            ++pages;
    return pages;
}

bool RenderPdfPage(const std::string& path, int page, int dpi, PagePixels& out) {
    std::string ppm;
    if (!Output("pdftoppm -r " + std::to_string(dpi) + Pages(page) + "'" + path + "'", ppm))
        return false;
    int width = 0, height = 0, maxValue = 0, used = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &used) != 3 || maxValue != 255)
        return false;
    // One whitespace byte parts the header from the pixels, and %n stops before it. "P6 2 2 255"
    // gives used 10 and start 11, so a 2 by 2 page needs 11 + 12 = 23 bytes.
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

bool PdfPageText(const std::string& path, int page, std::string& out) {
    return Output("pdftotext" + Pages(page) + "'" + path + "' -", out);
}
