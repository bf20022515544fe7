// The system's printers through libcups. Each piece of work opens its own connection to
// the server: the dialog's listing, the page set-up of a printer DC and a job (which keeps
// its connection from creation to the last byte of its document).
#include "platform/print/cups.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace platform::print::cups {

namespace {

int gTimeoutMs = 3000;

int GiveUp(http_t*, void*) { return 0; }

// A connection to the server that CUPS names now (the environment may have changed since
// the last one: the cached name is dropped first).
struct Connection {
    http_t* http = nullptr;

    explicit Connection(std::string& error) {
        cupsSetServer(nullptr);
        const char* server = cupsServer();
        http = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, gTimeoutMs, nullptr);
        if (!http) {
            error = std::string("The print server ") + server + " cannot be reached: " + std::strerror(errno) + ".";
            return;
        }
        httpSetTimeout(http, gTimeoutMs / 1000.0, &GiveUp, nullptr);
        // libcups retries a request whose answer does not come, again and again: a server
        // that takes the connection but does not answer one plain question is given up.
        httpClearFields(http);
        http_status_t status = HTTP_STATUS_ERROR;
        if (httpOptions(http, "*") == 0)
            while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
            }
        if (status != HTTP_STATUS_OK) {
            error = std::string("The print server ") + server + " does not answer.";
            httpClose(http);
            http = nullptr;
            return;
        }
        httpFlush(http);
    }
    ~Connection() {
        if (http)
            httpClose(http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

std::string LastCupsError(const char* what) {
    const char* said = cupsLastErrorString();
    std::string text = what;
    if (said && *said)
        text += std::string(": ") + said;
    return text + ".";
}

std::string NameOf(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance)
        name += std::string("/") + dest.instance;
    return name;
}

// "name/instance" split at its slash.
std::pair<std::string, std::string> Split(const std::string& name) {
    const auto slash = name.find('/');
    if (slash == std::string::npos)
        return {name, {}};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

// A destination with its options (the instance's too) and the server's facts about it.
struct Destination {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;

    Destination(http_t* http, const std::string& name, std::string& error) {
        const auto [queue, instance] = Split(name);
        // As the dialog's list holds it (an instance with the client's options for it); a
        // queue the list does not hold is asked for by name.
        cups_dest_t* all = nullptr;
        const int count = cupsGetDests2(http, &all);
        if (cups_dest_t* listed = cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count, all))
            cupsCopyDest(listed, 0, &dest);
        cupsFreeDests(count, all);
        if (!dest)
            dest = cupsGetNamedDest(http, queue.c_str(), instance.empty() ? nullptr : instance.c_str());
        if (!dest) {
            error = LastCupsError(("The printer \"" + name + "\" is not known to the print server").c_str());
            return;
        }
        info = cupsCopyDestInfo(http, dest);
        if (!info)
            error = LastCupsError(("The print server does not describe the printer \"" + name + "\"").c_str());
    }
    ~Destination() {
        if (info)
            cupsFreeDestInfo(info);
        if (dest)
            cupsFreeDests(1, dest);
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    explicit operator bool() const { return dest && info; }

    const char* Option(const char* key) const { return cupsGetOption(key, dest->num_options, dest->options); }
    ipp_attribute_t* Default(http_t* http, const char* key) const { return cupsFindDestDefault(http, dest, info, key); }
};

bool IsLandscape(const char* orientation) {
    return orientation && (std::strcmp(orientation, "4") == 0 || std::strcmp(orientation, "landscape") == 0);
}

int Pixels(int hundredthsOfMm, int dpi) {
    return static_cast<int>((static_cast<long>(hundredthsOfMm) * dpi + 1270) / 2540);
}

} // namespace

class Job {
public:
    Connection connection;
    std::unique_ptr<Destination> destination;
    std::string title;
    int id = 0;
    bool done = false;

    explicit Job(std::string& error) : connection(error) {}
};

void JobDeleter::operator()(Job* job) const {
    if (job)
        CancelJob(*job);
    delete job;
}

void SetTimeout(int milliseconds) { gTimeoutMs = std::clamp(milliseconds, 50, 60000); }

std::vector<PrinterChoice> Destinations() {
    std::string error;
    Connection connection(error);
    std::vector<PrinterChoice> list;
    if (!connection.http)
        return list;
    // The default as CUPS names it (the user's, else the server's); the list marks it too,
    // but not always once the client's options add instances.
    const char* named = cupsGetDefault2(connection.http);
    const std::string byName = named ? named : "";
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(connection.http, &dests);
    std::size_t defaultAt = count;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& dest = dests[i];
        PrinterChoice choice;
        choice.name = NameOf(dest);
        choice.orientation = IsLandscape(cupsGetOption("orientation-requested", dest.num_options, dest.options))
                                 ? static_cast<short>(2)
                                 : static_cast<short>(1);
        if (dest.is_default || (defaultAt == static_cast<std::size_t>(count) && choice.name == byName))
            defaultAt = list.size();
        list.push_back(choice);
    }
    cupsFreeDests(count, dests);
    if (defaultAt < list.size())
        std::rotate(list.begin(), list.begin() + static_cast<long>(defaultAt),
                    list.begin() + static_cast<long>(defaultAt) + 1);
    return list;
}

bool DestinationSheet(const std::string& name, Sheet& out, std::string& error) {
    Connection connection(error);
    if (!connection.http)
        return false;
    Destination destination(connection.http, name, error);
    if (!destination)
        return false;
    http_t* http = connection.http;

    // The resolution the printer prints at unless told otherwise.
    int dpi = 0;
    if (ipp_attribute_t* resolution = destination.Default(http, "printer-resolution")) {
        ipp_res_t units = IPP_RES_PER_INCH;
        int yres = 0;
        dpi = ippGetResolution(resolution, 0, &yres, &units);
        if (units == IPP_RES_PER_CM)
            dpi = dpi * 254 / 100;
    }
    if (dpi <= 0)
        dpi = 300;
    // Pages are drawn at this resolution in memory: a finer printer gets pictures at 600.
    out.dpi = std::clamp(dpi, 72, 600);

    // The media the destination (or its instance) is set to, else the printer's default.
    std::string media;
    if (const char* chosen = destination.Option("media"))
        media = chosen;
    else if (ipp_attribute_t* fallback = destination.Default(http, "media"))
        if (const char* text = ippGetString(fallback, 0, nullptr))
            media = text;
    cups_size_t size{};
    bool found = !media.empty() && cupsGetDestMediaByName(http, destination.dest, destination.info, media.c_str(),
                                                          CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!found)
        found = cupsGetDestMediaDefault(http, destination.dest, destination.info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    if (!found || size.width <= 0 || size.length <= 0) {
        // US Letter with a quarter inch all round.
        size.width = 21590;
        size.length = 27940;
        size.left = size.right = size.top = size.bottom = 635;
    }
    out.width = Pixels(size.width, out.dpi);
    out.height = Pixels(size.length, out.dpi);
    out.left = Pixels(size.left, out.dpi);
    out.right = Pixels(size.right, out.dpi);
    out.top = Pixels(size.top, out.dpi);
    out.bottom = Pixels(size.bottom, out.dpi);
    return true;
}

JobPtr CreateJob(const std::string& name, const std::string& title, int copies, bool landscape, std::string& error) {
    JobPtr job(new Job(error));
    if (!job->connection.http)
        return nullptr;
    http_t* http = job->connection.http;
    job->destination = std::make_unique<Destination>(http, name, error);
    Destination& destination = *job->destination;
    if (!destination)
        return nullptr;
    // A stopped queue takes jobs but prints none of them: the user hears of it now.
    if (const char* state = destination.Option("printer-state"); state && std::atoi(state) == IPP_PSTATE_STOPPED) {
        error = "The printer \"" + name + "\" is stopped";
        const char* message = destination.Option("printer-state-message");
        const char* reasons = destination.Option("printer-state-reasons");
        if (message && *message)
            error += std::string(": ") + message;
        if (reasons && *reasons && std::strcmp(reasons, "none") != 0)
            error += std::string(" (") + reasons + ")";
        error += ".";
        return nullptr;
    }
    // The destination's own options (an instance's among them), as lp sends them, then
    // the dialog's orientation, and its copies when the user asked for more than one.
    cups_option_t* options = nullptr;
    int count = 0;
    for (int i = 0; i < destination.dest->num_options; ++i) {
        const cups_option_t& option = destination.dest->options[i];
        count = cupsAddOption(option.name, option.value, count, &options);
    }
    if (copies > 1 || !cupsGetOption("copies", count, options))
        count = cupsAddIntegerOption("copies", std::clamp(copies, 1, 999), count, &options);
    count = cupsAddOption("orientation-requested", landscape ? "4" : "3", count, &options);
    job->title = title;
    const ipp_status_t status =
        cupsCreateDestJob(http, destination.dest, destination.info, &job->id, title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (status > IPP_STATUS_OK_CONFLICTING || job->id <= 0) {
        error = LastCupsError(("The printer \"" + name + "\" refused the job").c_str());
        job->id = 0;
        return nullptr;
    }
    return job;
}

int JobId(const Job& job) { return job.id; }

bool SendDocument(Job& job, const std::string& pdfPath, std::string& error) {
    http_t* http = job.connection.http;
    Destination& destination = *job.destination;
    const std::string name = NameOf(*destination.dest);
    if (cupsStartDestDocument(http, destination.dest, destination.info, job.id, job.title.c_str(), CUPS_FORMAT_PDF, 0,
                              nullptr, 1) != HTTP_STATUS_CONTINUE) {
        error = LastCupsError(("The printer \"" + name + "\" did not take the document").c_str());
        return false;
    }
    std::ifstream in(pdfPath, std::ios::binary);
    std::vector<char> buffer(64 * 1024);
    bool written = static_cast<bool>(in);
    while (written && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n > 0 && cupsWriteRequestData(http, buffer.data(), n) != HTTP_STATUS_CONTINUE)
            written = false;
    }
    const ipp_status_t status = cupsFinishDestDocument(http, destination.dest, destination.info);
    if (!written || status > IPP_STATUS_OK_CONFLICTING) {
        error = LastCupsError(("The document could not be sent to the printer \"" + name + "\"").c_str());
        return false;
    }
    job.done = true;
    return true;
}

void CancelJob(Job& job) {
    if (job.done || job.id <= 0 || !job.destination || !job.destination->dest)
        return;
    job.done = true;
    // A fresh connection: the job's own may have died in the middle of a request.
    std::string error;
    Connection connection(error);
    if (connection.http)
        cupsCancelDestJob(connection.http, job.destination->dest, job.id);
}

} // namespace platform::print::cups
