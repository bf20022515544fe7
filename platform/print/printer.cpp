// The printers: a printer DC draws each page on a white surface at the printer's
// resolution through the layer's own GDI; EndPage puts the page into the document's PDF
// (cairo). For "PDF file" EndDoc moves the PDF into place: an aborted document leaves no
// file, and a file that was there before is kept until a finished document replaces it.
// For a system printer StartDoc creates the CUPS job, the pages go into a temporary PDF
// and EndDoc sends it as the job's one document; an aborted document cancels the job.
#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dc_internal.h"
#include "platform/gdi/text_draw.h"
#include "platform/kernel.h"
#include "platform/print.h"
#include "platform/print/cups.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/printing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace platform::print {

namespace {

// US Letter with a quarter inch the printer cannot reach on each side.
constexpr double kPaperWidthInches = 8.5;
constexpr double kPaperHeightInches = 11.0;
constexpr double kMarginInches = 0.25;

struct Script {
    int dpi = 150;
    std::map<PrintStep, int> failures; // step -> successful calls left before it fails
    void (*pageHook)(HDC, int) = nullptr;
    std::vector<PrintedDocument> log;
    int jobs = 0;
    std::string lastError; // what the printer said when its last step failed
};

Script& S() {
    static auto* s = new Script; // never destroyed: static objects call in at exit
    return *s;
}

bool ShouldFail(PrintStep step) {
    auto it = S().failures.find(step);
    if (it == S().failures.end())
        return false;
    if (it->second > 0) {
        --it->second;
        return false;
    }
    S().failures.erase(it);
    return true;
}

// A run of text drawn on a page, in page pixels.
struct TextRun {
    int x;
    int baseline;
    std::string utf8;
    int width;
    int height;
};

struct Job {
    int dpi = 150;
    int paperWidth = 0; // pixels
    int paperHeight = 0;
    int left = 0; // pixels of the unprintable margins
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::string printer; // the system printer, "" for a PDF file
    int copies = 1;
    bool landscape = false;
    cups::JobPtr spool; // the printer's job while the document is open
    ABORTPROC abortProc = nullptr;
    bool docOpen = false;
    bool pageOpen = false;
    bool stopped = false; // the abort procedure ended the document
    cairo_surface_t* pdf = nullptr;
    std::string partPath;
    std::size_t logIndex = 0;
    std::vector<TextRun> runs; // the text of the page being drawn

    int Width() const { return paperWidth - left - right; }
    int Height() const { return paperHeight - top - bottom; }

    // The document is given up: its PDF goes, and its job at the printer is cancelled.
    void Drop() {
        spool.reset();
        if (pdf) {
            cairo_surface_finish(pdf);
            cairo_surface_destroy(pdf);
            pdf = nullptr;
        }
        if (!partPath.empty()) {
            std::error_code ec;
            std::filesystem::remove(partPath, ec);
            partPath.clear();
        }
        docOpen = pageOpen = false;
    }
    ~Job() { Drop(); }
};

Job* JobOf(HDC hdc) {
    gdi::DeviceContext* dc = gdi::FindDc(hdc);
    return dc && dc->printerJob ? static_cast<Job*>(dc->printerJob.get()) : nullptr;
}

void KeepText(gdi::DeviceContext& dc, int x, int baseline, std::string_view text, int width, int height) {
    auto* job = static_cast<Job*>(dc.printerJob.get());
    if (job && job->pageOpen && text.find_first_not_of(' ') != std::string_view::npos)
        job->runs.push_back({x, baseline, AnsiToUtf8(text), width, height});
}

// The page's text goes under its picture: invisible, but found by searches and text
// extraction as the words it shows.
void PutText(cairo_t* cr, const Job& job) {
    // cairo keeps the fonts it found for the rest of the run; they go at exit.
    static const bool releaseAtExit = std::atexit([] { cairo_debug_reset_static_data(); }) == 0;
    (void)releaseAtExit;
    cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (const TextRun& run : job.runs) {
        cairo_set_font_size(cr, run.height);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, run.utf8.c_str(), &extents);
        cairo_save(cr);
        cairo_translate(cr, job.left + run.x, job.top + run.baseline);
        if (extents.x_advance > 0 && run.width > 0)
            cairo_scale(cr, run.width / extents.x_advance, 1.0);
        cairo_move_to(cr, 0, 0);
        cairo_show_text(cr, run.utf8.c_str());
        cairo_restore(cr);
    }
}

std::shared_ptr<gdi::Surface> WhitePage(const Job& job) {
    auto page = gdi::MakeSurface(job.Width(), job.Height(), 32, gdi::ColourModel::Direct, 4, false);
    if (page)
        std::fill(page->storage.begin(), page->storage.end(), std::uint8_t{0xFF});
    return page;
}

bool PutPage(HDC hdc, Job& job) {
    gdi::DeviceContext* dc = gdi::FindDc(hdc);
    if (!dc || !dc->surface || !job.pdf)
        return false;
    const gdi::Surface& page = *dc->surface;
    const double scale = 72.0 / job.dpi;
    cairo_pdf_surface_set_size(job.pdf, job.paperWidth * scale, job.paperHeight * scale);
    cairo_surface_t* image =
        cairo_image_surface_create_for_data(page.bits, CAIRO_FORMAT_RGB24, page.width, page.height, page.stride);
    cairo_t* cr = cairo_create(job.pdf);
    cairo_scale(cr, scale, scale);
    PutText(cr, job);
    cairo_set_source_surface(cr, image, job.left, job.top);
    // The page is at the printer's own resolution: no smoothing of its pixels.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok;
}

// The file to print to: the document's own, else the user's choice of a PDF file.
std::string ChooseOutput(const DOCINFO& info) {
    if (info.lpszOutput && *info.lpszOutput)
        return HostPath(info.lpszOutput);
    char file[MAX_PATH] = {};
    std::string name = info.lpszDocName && *info.lpszDocName ? info.lpszDocName : "Document";
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::strchr("\\/:*?\"<>|", c) != nullptr; }, '_');
    name += ".pdf";
    std::strncpy(file, name.c_str(), sizeof file - 1);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "PDF files (*.pdf)\0*.pdf\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Print to PDF file";
    ofn.lpstrDefExt = "pdf";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!GetSaveFileName(&ofn))
        return {};
    return HostPath(file);
}

HDC Factory(const DEVMODE& devMode, const std::string& printer) { return platform::CreatePrinterDC(devMode, printer); }

std::vector<platform::PrinterChoice> Lister() { return cups::Destinations(); }

void Fail(const std::string& why) { S().lastError = why; }

// A temporary file for a document on its way to a system printer; "" when none can be made.
std::string TemporaryPdf() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "terrox-print-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

} // namespace

} // namespace platform::print

using namespace platform::print;
using platform::PrintedDocument;
using platform::PrintStep;
namespace gdi = platform::gdi;

namespace platform {

void UseSystemPrinters() {
    SetPrinterDCFactory(&Factory);
    SetPrinterLister(&Lister);
    gdi::SetPrinterTextSink(&KeepText);
}

namespace {

HDC MakePrinterDC(std::shared_ptr<Job> job) {
    auto page = WhitePage(*job);
    if (!page)
        return nullptr;
    gdi::SetPrinterTextSink(&KeepText);
    HDC hdc = gdi::CreateSurfaceDC(page, POINT{0, 0}, std::nullopt);
    gdi::DeviceContext* dc = gdi::FindDc(hdc);
    if (!dc)
        return nullptr;
    const std::pair<int, int> caps[] = {
        {TECHNOLOGY, DT_RASPRINTER},
        {HORZRES, job->Width()},
        {VERTRES, job->Height()},
        {HORZSIZE, static_cast<int>(job->Width() * 25.4 / job->dpi)},
        {VERTSIZE, static_cast<int>(job->Height() * 25.4 / job->dpi)},
        {LOGPIXELSX, job->dpi},
        {LOGPIXELSY, job->dpi},
        {PHYSICALWIDTH, job->paperWidth},
        {PHYSICALHEIGHT, job->paperHeight},
        {PHYSICALOFFSETX, job->left},
        {PHYSICALOFFSETY, job->top},
        {BITSPIXEL, 24},
        {PLANES, 1},
        {NUMCOLORS, -1},
        {SIZEPALETTE, 0},
        {RASTERCAPS, RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP},
        {ASPECTX, 100},
        {ASPECTY, 100},
        {ASPECTXY, 141},
    };
    for (const auto& [index, value] : caps)
        gdi::SetDeviceCapsOverride(hdc, index, value);
    dc->printerJob = std::move(job);
    return hdc;
}

} // namespace

HDC CreatePdfPrinterDC(const DEVMODE& devMode) {
    auto job = std::make_shared<Job>();
    job->dpi = S().dpi;
    const bool landscape = devMode.dmOrientation == DMORIENT_LANDSCAPE;
    const int w = static_cast<int>(kPaperWidthInches * job->dpi);
    const int h = static_cast<int>(kPaperHeightInches * job->dpi);
    job->paperWidth = landscape ? h : w;
    job->paperHeight = landscape ? w : h;
    job->left = job->top = job->right = job->bottom = static_cast<int>(kMarginInches * job->dpi);
    return MakePrinterDC(std::move(job));
}

HDC CreatePrinterDC(const DEVMODE& devMode, const std::string& printer) {
    if (printer.empty() || printer == kPdfPrinterName)
        return CreatePdfPrinterDC(devMode);
    cups::Sheet sheet;
    std::string error;
    if (!cups::DestinationSheet(printer, sheet, error)) {
        // The job will fail with the server's words; the page is a Letter sheet till then.
        sheet.dpi = 300;
        sheet.width = static_cast<int>(kPaperWidthInches * sheet.dpi);
        sheet.height = static_cast<int>(kPaperHeightInches * sheet.dpi);
        sheet.left = sheet.top = sheet.right = sheet.bottom = static_cast<int>(kMarginInches * sheet.dpi);
    }
    auto job = std::make_shared<Job>();
    job->printer = printer;
    job->dpi = sheet.dpi;
    job->copies = (devMode.dmFields & DM_COPIES) && devMode.dmCopies > 0 ? devMode.dmCopies : 1;
    job->landscape = devMode.dmOrientation == DMORIENT_LANDSCAPE;
    // Landscape turns the sheet a quarter turn anticlockwise: its left edge is the page's top.
    const cups::Sheet page = job->landscape ? cups::Sheet{sheet.dpi,  sheet.height, sheet.width, sheet.bottom,
                                                          sheet.left, sheet.top,    sheet.right}
                                            : sheet;
    job->paperWidth = page.width;
    job->paperHeight = page.height;
    job->left = page.left;
    job->top = page.top;
    job->right = page.right;
    job->bottom = page.bottom;
    if (job->Width() <= 0 || job->Height() <= 0)
        return nullptr;
    return MakePrinterDC(std::move(job));
}

void SetPrinterResolution(int dpi) { S().dpi = std::clamp(dpi, 50, 600); }
void FailPrintStep(PrintStep step, int succeedFirst) { S().failures[step] = std::max(0, succeedFirst); }
void SetPrintPageHook(void (*hook)(HDC, int)) { S().pageHook = hook; }
void ClearPrintScript() {
    const int dpi = S().dpi;
    S() = Script{};
    S().dpi = dpi;
}
std::string PrinterErrorText() { return S().lastError; }
void SetPrinterTimeout(int milliseconds) { print::cups::SetTimeout(milliseconds); }
const std::vector<PrintedDocument>& PrintLog() { return S().log; }

} // namespace platform

int SetAbortProc(HDC hdc, ABORTPROC proc) {
    Job* job = JobOf(hdc);
    if (!job || ShouldFail(PrintStep::SetAbortProc))
        return SP_ERROR;
    job->abortProc = proc;
    return 1;
}

int StartDoc(HDC hdc, const DOCINFO* info) {
    S().lastError.clear();
    Job* job = JobOf(hdc);
    if (!job || !info || job->docOpen || ShouldFail(PrintStep::StartDoc))
        return SP_ERROR;
    const std::string title = info->lpszDocName ? platform::AnsiToUtf8(info->lpszDocName) : "";
    std::string path;
    if (job->printer.empty()) {
        path = ChooseOutput(*info);
        if (path.empty())
            return SP_USERABORT;
        job->partPath = path + ".part";
    } else {
        std::string error;
        job->spool = cups::CreateJob(job->printer, title, job->copies, job->landscape, error);
        if (!job->spool) {
            Fail(error);
            return SP_ERROR;
        }
        job->partPath = TemporaryPdf();
        if (job->partPath.empty()) {
            Fail("No temporary file could be made for the document.");
            job->Drop();
            return SP_ERROR;
        }
    }
    const double scale = 72.0 / job->dpi;
    job->pdf = cairo_pdf_surface_create(job->partPath.c_str(), job->paperWidth * scale, job->paperHeight * scale);
    if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(job->pdf);
        job->pdf = nullptr;
        job->Drop();
        return SP_ERROR;
    }
    if (info->lpszDocName)
        cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
    job->docOpen = true;
    job->stopped = false;
    PrintedDocument record;
    record.name = info->lpszDocName ? info->lpszDocName : "";
    record.hostPath = path;
    record.printer = job->printer;
    record.cupsJob = job->spool ? cups::JobId(*job->spool) : 0;
    job->logIndex = S().log.size();
    S().log.push_back(record);
    return ++S().jobs;
}

int StartPage(HDC hdc) {
    Job* job = JobOf(hdc);
    if (!job || !job->docOpen || job->pageOpen || ShouldFail(PrintStep::StartPage))
        return SP_ERROR;
    auto page = WhitePage(*job);
    gdi::DeviceContext* dc = gdi::FindDc(hdc);
    if (!page || !dc)
        return SP_ERROR;
    dc->surface = std::move(page);
    dc->InvalidateClip();
    job->runs.clear();
    job->pageOpen = true;
    return 1;
}

int EndPage(HDC hdc) {
    Job* job = JobOf(hdc);
    if (!job || !job->pageOpen)
        return SP_ERROR;
    job->pageOpen = false;
    const int number = S().log[job->logIndex].pages + 1;
    if (S().pageHook)
        S().pageHook(hdc, number);
    if (job->abortProc && !job->abortProc(hdc, 0)) {
        job->Drop();
        job->stopped = true;
        return SP_APPABORT;
    }
    if (ShouldFail(PrintStep::EndPage) || !PutPage(hdc, *job))
        return SP_ERROR;
    S().log[job->logIndex].pages = number;
    return 1;
}

int EndDoc(HDC hdc) {
    Job* job = JobOf(hdc);
    if (!job || !job->docOpen || ShouldFail(PrintStep::EndDoc))
        return SP_ERROR;
    if (job->pageOpen && EndPage(hdc) <= 0)
        return SP_ERROR;
    cairo_surface_finish(job->pdf);
    const bool ok = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(job->pdf);
    job->pdf = nullptr;
    job->docOpen = false;
    if (!ok) {
        job->Drop();
        return SP_ERROR;
    }
    if (job->spool) {
        std::string error;
        if (!cups::SendDocument(*job->spool, job->partPath, error)) {
            Fail(error);
            job->Drop();
            return SP_ERROR;
        }
        job->spool.reset();
        job->Drop();
    } else {
        std::error_code ec;
        std::filesystem::rename(job->partPath, S().log[job->logIndex].hostPath, ec);
        if (ec) {
            job->Drop();
            return SP_ERROR;
        }
        job->partPath.clear();
    }
    S().log[job->logIndex].finished = true;
    return 1;
}

int AbortDoc(HDC hdc) {
    Job* job = JobOf(hdc);
    if (!job || ShouldFail(PrintStep::AbortDoc))
        return SP_ERROR;
    if (!job->docOpen && !job->stopped)
        return SP_ERROR;
    job->Drop();
    job->stopped = false;
    return 1;
}

int Escape(HDC hdc, int escape, int inCount, LPCSTR inData, LPVOID) {
    if (!JobOf(hdc))
        return 0;
    if (escape == QUERYESCSUPPORT) {
        if (inCount < static_cast<int>(sizeof(int)) || !inData)
            return 0;
        int asked = 0;
        std::memcpy(&asked, inData, sizeof asked);
        return asked == QUERYESCSUPPORT ? 1 : 0;
    }
    return 0;
}
