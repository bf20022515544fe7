// The system's printers through libcups: the destinations the print dialog lists, the page
// a destination prints on, and print jobs that send one PDF document. Every call talks to
// the server CUPS names (CUPS_SERVER, client.conf) over a connection whose waits end after
// the printer timeout, so a server that does not answer fails instead of hanging.
#pragma once

#include "platform/winuser/dialog_script.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::print::cups {

// The destinations with the server's default first, then the others (instances too, as
// "name/instance") in CUPS's order. Empty when no server answers.
std::vector<PrinterChoice> Destinations();

// A destination's sheet in device pixels at its resolution.
struct Sheet {
    int dpi = 300;
    int width = 0; // the paper, portrait
    int height = 0;
    int left = 0; // the margins the printer cannot reach
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The sheet of the destination's default media at its default resolution; false (with
// `error` set) when the server or the destination cannot be had.
bool DestinationSheet(const std::string& name, Sheet& out, std::string& error);

class Job;
struct JobDeleter {
    void operator()(Job* job) const;
};
using JobPtr = std::unique_ptr<Job, JobDeleter>;

// Creates the job at the destination with the document's title (UTF-8), the copies and
// the orientation; null with CUPS's words in `error` when the server, the destination or
// the job is refused (a stopped destination is one).
JobPtr CreateJob(const std::string& name, const std::string& title, int copies, bool landscape, std::string& error);
int JobId(const Job& job);
// Sends the PDF file as the job's one document and closes it; false with CUPS's words.
bool SendDocument(Job& job, const std::string& pdfPath, std::string& error);
// Cancels the job at the server (nothing when it was sent whole).
void CancelJob(Job& job);

// How long a wait for the server may last.
void SetTimeout(int milliseconds);

} // namespace platform::print::cups
