/*
 * Answers questions about files and copies one through C runtime descriptors. FileCopy opens the
 * source, creates the destination, sizes one buffer from the source and passes it between _read
 * and WriteAll until a read returns 0. The descriptors and the buffer belong to local objects, so
 * each return releases them.
 */
#include "Generic/Utils/CLASSLIB/FileUtils.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorCodes.h"
#include "platform/win.h"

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
            _close(fd_);
    }
    // A copy would close the same descriptor a second time.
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
    const long size = _filelength(fd);
    // An empty file or an untold length (-1) still gets one byte: with a buffer of size 0 each
    // _read would return 0, which the copy loop takes for the end of the file.
    const auto length = size > 0 ? static_cast<std::size_t>(size) : 1;
    // A file of 100,000 bytes is thus copied in pieces of 65280 and 34720 bytes.
    buffer.size = std::min(length, kLargestBuffer);
    buffer.data = static_cast<char*>(std::malloc(buffer.size));
    if (!buffer.data) {
        buffer.size = kFallbackBuffer;
        buffer.data = static_cast<char*>(std::malloc(buffer.size));
    }
    if (!buffer.data)
        ErrorShow(errOutOfMemory, ErrorSeverityFatal, "");
}

// _write may take fewer bytes than asked, so the rest is offered again from where it stopped. A
// result of 0 counts as failure, since repeating it might never end.
bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const int written = _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30)));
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
    return _access(path, 0) == 0 ? 1 : 0;
}

long FileLength(std::FILE* file) { return file ? _filelength(_fileno(file)) : -1; }

int FileCopy(const char* src, const char* dst) {
    if (!src || !dst)
        return 0;
    Descriptor in(_open(src, O_RDONLY | O_BINARY));
    if (!in.valid())
        return 0;
    // O_EXCL refuses an existing file, so past this point dst belongs to this call. Opening src
    // first means that a missing source leaves no empty dst behind.
    Descriptor out(_open(dst, O_WRONLY | O_CREAT | O_EXCL | O_BINARY, S_IREAD | S_IWRITE));
    if (!out.valid())
        return 0;
    Buffer buffer;
    Allocate(buffer, in.get());
    for (;;) {
        const int got = _read(in.get(), buffer.data, static_cast<unsigned>(buffer.size));
        if (got == 0)
            return 1;
        const bool failed = got < 0 || !WriteAll(out.get(), buffer.data, static_cast<std::size_t>(got));
        if (failed) {
            // The destination was made by this call: a partial copy is not left behind.
            platform::WinRemove(dst);
            ShowFailure(got < 0 ? "Failed to read" : "Failed to write", got < 0 ? src : dst);
            return 0;
        }
    }
}
