/*
 * Runs a throwaway cupsd as a child process and reads back what it printed. The constructor saves
 * the environment, makes a temporary folder, fills it with programs and configuration, forks the
 * server, waits for its socket and then creates the queues with the CUPS command line tools. Jobs
 * pass through a shell backend that leaves files in the jobs folder, and the kept-job methods poll
 * that folder, while job states are asked of the server itself over a fresh connection. The
 * destructor stops the process before it restores the environment and removes the folder.
 */
#include "platform/print/tests/PrivateCupsServer.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Polls the external server every 20 ms until `done` or the time is up.
template <typename Done> bool WaitUntil(int seconds, Done done) {
    // The condition is tried before the clock is read, so even a limit of zero seconds gives it
    // one try. The limit is checked only between tries, so a slow condition can run past it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void Write(const fs::path& path, const std::string& text,
           fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read) {
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // permissions change.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

std::string ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, which lets Log() run before the
    // server has written anything.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keeping backend: with no arguments it names its device kind; for a job it keeps the
// job's arguments and document under the folder of its device URI (keep:/folder), each
// file moved into place whole.
constexpr char kBackend[] = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct keep "Unknown" "Keeps each job as files"'
  exit 0
fi
out="${DEVICE_URI#keep:}/job-$1"
if [ -n "$6" ]; then cat "$6" > "$out.doc.part"; else cat > "$out.doc.part"; fi || exit 1
mv "$out.doc.part" "$out.doc"
for a in "$1" "$2" "$3" "$4" "$5"; do printf '%s\n' "$a"; done > "$out.args.part"
mv "$out.args.part" "$out.args"
exit 0
)sh";

// A PDF printer on A4 at 200 dpi whose documents go to its backend as they come.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KEEP.PPD"
*Manufacturer: "Test"
*Product: "(Keeper)"
*ModelName: "Keeping printer"
*ShortNickName: "Keeping printer"
*NickName: "Keeping printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 200dpi
*Resolution 200dpi/200 DPI: "<</HWResolution[200 200]>>setpagedevice"
*CloseUI: *Resolution
)ppd";

http_t* Connect(const std::string& socket) {
    // The connection is blocking and gives up after 1000 ms. The result is null on failure;
    // otherwise the caller has to close it.
    return httpConnect2(socket.c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr);
}

void KeepEnv(const char* name, std::string& value, bool& had) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one both give an empty value; the flag tells them apart, so
    // that RestoreEnv can unset the first and set the second.
    had = v != nullptr;
    value = v ? v : "";
}

void RestoreEnv(const char* name, const std::string& value, bool had) {
    if (had)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

PrivateCupsServer::PrivateCupsServer() {
    // Both variables are saved before any step that can fail, because the destructor restores them
    // even when no server was started.
    KeepEnv("CUPS_SERVER", previousServer_, hadServer_);
    KeepEnv("HOME", previousHome_, hadHome_);
    // mkdtemp replaces the six X characters in place, so the string holds the real folder name
    // afterwards. On failure folder_ stays empty and Started() stays false.
    std::string pattern = (fs::temp_directory_path() / "cupsd_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return;
    folder_ = pattern;
    Start();
}

void PrivateCupsServer::Start() {
    const fs::path base = folder_;
    // mkdtemp makes the folder with mode 0700. Others need to read and enter it when the server's
    // helper processes run as a different user.
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"etc", "bin", "bin/backend", "spool", "tmp", "cache", "state", "log", "jobs"})
        fs::create_directories(base / sub);
    // The server's own programs: Debian's, with the keeping backend beside its backends.
    std::error_code ec;
    // The backend entry is left out because bin/backend is a real folder here, made above, to
    // which one more backend can be added. With an error code passed, a folder that cannot be
    // opened simply gives no entries.
    for (const auto& entry : fs::directory_iterator("/usr/lib/cups", ec))
        if (entry.path().filename() != "backend")
            fs::create_symlink(entry.path(), base / "bin" / entry.path().filename(), ec);
    for (const auto& entry : fs::directory_iterator("/usr/lib/cups/backend", ec))
        fs::create_symlink(entry.path(), base / "bin/backend" / entry.path().filename(), ec);
    // Mode 0700: cupsd runs such a backend as the user it runs as (root in CI).
    Write(base / "bin/backend/keep", kBackend, fs::perms::owner_all);
    Write(base / "keep.ppd", kPpd);

    socket_ = (base / "cups.sock").string();
    std::string files = "ServerRoot " + (base / "etc").string() + "\nServerBin " + (base / "bin").string() +
                        "\nDataDir /usr/share/cups\nRequestRoot " + (base / "spool").string() + "\nTempDir " +
                        (base / "tmp").string() + "\nCacheDir " + (base / "cache").string() + "\nStateDir " +
                        (base / "state").string() + "\nErrorLog " + (base / "log/error_log").string() + "\nAccessLog " +
                        (base / "log/access_log").string() + "\nPageLog " + (base / "log/page_log").string() +
                        "\nServerKeychain " + (base / "state/ssl").string() + "\n";
    if (::geteuid() == 0) {
        files += "SystemGroup root\n";
    } else {
        // A normal user's cupsd runs everything as that user.
        const passwd* user = ::getpwuid(::geteuid());
        const group* grp = ::getgrgid(::getegid());
        if (user)
            files += std::string("User ") + user->pw_name + "\n";
        if (grp)
            files += std::string("Group ") + grp->gr_name + "\nSystemGroup " + grp->gr_name + "\n";
    }
    Write(base / "etc/cups-files.conf", files);
    Write(base / "etc/cupsd.conf", "Listen " + socket_ +
                                       "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                       "PreserveJobHistory Yes\n"
                                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                       "</Policy>\n");
    // The client's options: the instance, in the user's options file. libcups learns HOME
    // once per process, so the instance is seen by the first server of a process (CTest
    // runs each test in a process of its own).
    fs::create_directories(base / "home/.cups");
    Write(base / "home/.cups/lpoptions", "Dest tray/twice copies=2\n");
    // Set before the fork and before the first Run(), since the child and the command line tools
    // inherit the environment and the tools find this server through CUPS_SERVER.
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    setenv("HOME", (base / "home").string().c_str(), 1);

    // These strings must outlive the fork: argv holds pointers into them, and the child uses them
    // until exec replaces it.
    const std::string out = (base / "log/cupsd.out").string();
    const std::string conf = (base / "etc/cupsd.conf").string();
    const std::string filesConf = (base / "etc/cups-files.conf").string();
    // With -f cupsd does not detach, so the forked pid is the server itself and can be signalled
    // and waited for.
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", filesConf.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server ends with the test's process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execvp("cupsd", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    if (pid < 0)
        return;
    // Stored before the wait, so that the destructor also ends a server that never began to
    // listen.
    pid_ = pid;
    // The socket's file alone does not prove that the server accepts connections, so a connection
    // is opened and closed again as well.
    const bool listening = WaitUntil(20, [&] {
        if (!fs::exists(socket_))
            return false;
        http_t* http = Connect(socket_);
        if (http)
            httpClose(http);
        return http != nullptr;
    });
    if (!listening)
        return;
    const std::string jobs = "keep:" + (base / "jobs").string();
    const std::string ppd = (base / "keep.ppd").string();
    // The chain stops at the first command that fails, and started_ is true only when all four
    // succeed. A queue has to exist before it can be stopped or made the default; -E after -p
    // enables it and lets it accept jobs.
    started_ = Run("lpadmin -p tray -v '" + jobs + "' -P '" + ppd + "' -E") &&
               Run("lpadmin -p offline -v '" + jobs + "' -P '" + ppd + "' -E") && Run("cupsdisable offline") &&
               Run("lpadmin -d tray");
}

bool PrivateCupsServer::Run(const std::string& command) {
    // Output is appended, so Log() shows the messages of each command run so far, errors included.
    const std::string line = command + " >>'" + (fs::path(folder_) / "log/commands").string() + "' 2>&1";
    return std::system(line.c_str()) == 0;
}

PrivateCupsServer::~PrivateCupsServer() {
    // A pid of 0 means that no child was started or that Kill() has already reaped it. Signalling
    // 0 would hit the test's own process group.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        // With WNOHANG waitpid returns 0 while the server still runs and its pid once it has
        // ended, which also reaps it. After 10 seconds SIGKILL follows with a blocking wait.
        const bool ended = WaitUntil(10, [&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    RestoreEnv("CUPS_SERVER", previousServer_, hadServer_);
    RestoreEnv("HOME", previousHome_, hadHome_);
    // The server has ended by now and can no longer write here. Errors are swallowed because a
    // destructor must not throw.
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

void PrivateCupsServer::Kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Cleared so that neither the destructor nor a second call signals a pid the system may have
    // given to another process. The folder stays, so kept jobs and logs can still be read.
    pid_ = 0;
}

std::string PrivateCupsServer::Log() const {
    const fs::path base = folder_;
    return "cupsd: " + ReadAll(base / "log/cupsd.out") + "\ncommands: " + ReadAll(base / "log/commands") +
           "\nerror_log (end): " + [&] {
               const std::string log = ReadAll(base / "log/error_log");
               // Only the last 4000 bytes are kept: a log of 10000 bytes is shown from offset
               // 6000.
               return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
           }();
}

std::vector<PrivateCupsServer::KeptJob> PrivateCupsServer::KeptJobs() const {
    std::vector<KeptJob> kept;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(folder_) / "jobs", ec)) {
        // The backend moves the .args file into place last, so its presence means that the
        // document is complete. A half-written "job-7.args.part" has the extension .part and is
        // passed over.
        if (entry.path().extension() != ".args")
            continue;
        std::ifstream in(entry.path());
        KeptJob job;
        std::string id, copies;
        // The lines come in the order in which the backend writes its arguments: id, user, title,
        // copies, options. Each must fit on one line, or the later fields shift.
        std::getline(in, id);
        std::getline(in, job.user);
        std::getline(in, job.title);
        std::getline(in, copies);
        std::getline(in, job.options);
        job.id = std::atoi(id.c_str());
        job.copies = std::atoi(copies.c_str());
        job.document = (fs::path(entry.path()).replace_extension(".doc")).string();
        kept.push_back(job);
    }
    // A directory is listed in no particular order. Sorting by number puts job 10 after job 9, and
    // the newest job last.
    std::sort(kept.begin(), kept.end(), [](const KeptJob& a, const KeptJob& b) { return a.id < b.id; });
    return kept;
}

std::vector<PrivateCupsServer::KeptJob> PrivateCupsServer::WaitForKeptJobs(std::size_t count, int seconds) const {
    std::vector<KeptJob> kept;
    WaitUntil(seconds, [&] {
        // Each try reads the folder afresh, so a timeout returns the jobs found last, which may be
        // fewer than count; there may also be more.
        kept = KeptJobs();
        return kept.size() >= count;
    });
    return kept;
}

int PrivateCupsServer::JobState(int id) const {
    http_t* http = Connect(socket_);
    if (!http)
        return 0;
    cups_job_t* jobs = nullptr;
    // Asks for the jobs of all users on all printers, finished ones included, so a completed job
    // still has a state. When the request fails the loop makes no pass and the result is 0.
    const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == id)
            state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return state;
}

int PrivateCupsServer::WaitForJobState(int id, int state, int seconds) const {
    int last = 0;
    WaitUntil(seconds, [&] {
        last = JobState(id);
        // The match is exact, so a state that the job passes through between two tries can be
        // missed. On a timeout the caller gets the state seen last, or 0 if the server could not
        // be reached.
        return last == state;
    });
    return last;
}
