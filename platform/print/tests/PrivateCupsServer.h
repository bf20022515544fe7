// A private CUPS server for a test: Debian's cupsd in the foreground, in a fresh temporary
// folder of its own with its own cupsd.conf and cups-files.conf, listening on a Unix socket
// that CUPS_SERVER names while the server object lives (runs as root or as a normal user).
//
// Its queues, both on the same small PPD (A4 with margins of 18 and 36 points, 200 dpi)
// and a backend script of the server's own that keeps each job as two files:
//   "tray"    the server's default, idle;
//   "offline" stopped (cupsdisable).
// Its client options give the instance "tray/twice" (copies=2); HOME names the server's
// folder while it lives.
#pragma once

#include <string>
#include <vector>

class PrivateCupsServer {
public:
    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Whether cupsd came up with its queues; else Log() says why.
    bool Started() const { return started_; }
    std::string Log() const;
    const std::string& Socket() const { return socket_; }
    // Ends the server at once (SIGKILL), as a crash does.
    void Kill();

    // A job the backend kept: its arguments and its document.
    struct KeptJob {
        int id = 0;
        std::string user;
        std::string title;
        int copies = 0;
        std::string options;  // the job's options as the backend got them
        std::string document; // the path of the kept document
    };
    std::vector<KeptJob> KeptJobs() const;
    // Waits (up to `seconds`) until the backend kept `count` jobs.
    std::vector<KeptJob> WaitForKeptJobs(std::size_t count, int seconds = 30) const;
    // The IPP state of a job at the server (3 pending, 5 processing, 7 canceled, 8 aborted,
    // 9 completed), 0 when the server knows no such job.
    int JobState(int id) const;
    // Waits (up to `seconds`) until the job is in `state`; its last state.
    int WaitForJobState(int id, int state, int seconds = 30) const;

private:
    void Start();
    bool Run(const std::string& command);

    std::string folder_;
    std::string socket_;
    std::string previousServer_;
    bool hadServer_ = false;
    std::string previousHome_;
    bool hadHome_ = false;
    int pid_ = 0;
    bool started_ = false;
};
