#include "Generic/Utils/CLASSLIB/FileUtils.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "platform/win.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kLargestBuffer = 65280;
constexpr std::size_t kFallbackBuffer = 32768;

// Closes its descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

struct Buffer {
    char* data = nullptr;
    std::size_t size = 0;
    ~Buffer() { std::free(data); }
};

void ShowFailure(const char* what, const char* path) {
    char text[kErrorTextSize];
    std::snprintf(text, sizeof text, "%s %s", what, path);
    ErrorMessageBox(text, ErrorSeverityError);
}

// The copy buffer: the file's length up to 65280 bytes, else 32768 bytes; without either
// the process ends through the out-of-memory report.
void Allocate(Buffer& buffer, int fd) {
    struct stat info {};
    const auto length = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 1;
    buffer.size = std::min(length, kLargestBuffer);
    buffer.data = static_cast<char*>(std::malloc(buffer.size));
    if (!buffer.data) {
        buffer.size = kFallbackBuffer;
        buffer.data = static_cast<char*>(std::malloc(buffer.size));
    }
    if (!buffer.data)
        ErrorShow(errOutOfMemory, ErrorSeverityFatal, "");
}

bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, data, n);
        if (written <= 0)
            return false;
        data += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

int FileExists(const char* path) {
    if (!path)
        return 0;
    const std::string host = platform::HostPath(path);
    return !host.empty() && ::access(host.c_str(), F_OK) == 0 ? 1 : 0;
}

long FileLength(std::FILE* file) {
    struct stat info {};
    if (!file || ::fstat(::fileno(file), &info) != 0)
        return -1;
    return static_cast<long>(info.st_size);
}

int FileCopy(const char* src, const char* dst) {
    const std::string hostSrc = platform::HostPath(src);
    const std::string hostDst = platform::HostPath(dst);
    if (hostSrc.empty() || hostDst.empty())
        return 0;
    Descriptor in(::open(hostSrc.c_str(), O_RDONLY));
    if (!in.valid())
        return 0;
    Descriptor out(::open(hostDst.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    if (!out.valid())
        return 0;
    Buffer buffer;
    Allocate(buffer, in.get());
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data, buffer.size);
        if (got == 0)
            return 1;
        const bool failed = got < 0 || !WriteAll(out.get(), buffer.data, static_cast<std::size_t>(got));
        if (failed) {
            // The destination was made by this call: a partial copy is not left behind.
            ::unlink(hostDst.c_str());
            ShowFailure(got < 0 ? "Failed to read" : "Failed to write", got < 0 ? src : dst);
            return 0;
        }
    }
}
