// fopen with Windows semantics: the path is mapped, and text mode (no "b") turns CR LF
// into LF and stops at Ctrl-Z when reading, and writes LF as CR LF, as the program's
// text files expect.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kCtrlZ = 0x1A;

// A text-mode stream over a host descriptor. The FILE is unbuffered, so the position
// it reports is this cookie's raw file position, as on Windows.
struct TextStream {
    int fd = -1;
    char buffer[4096];
    std::size_t begin = 0, end = 0;
    bool sawEof = false;

    bool Fill() {
        if (begin < end)
            return true;
        if (sawEof)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            sawEof = true;
            return false;
        }
        begin = 0;
        end = static_cast<std::size_t>(n);
        return true;
    }
    off_t Position() const { return ::lseek(fd, 0, SEEK_CUR) - static_cast<off_t>(end - begin); }
};

ssize_t TextRead(void* cookie, char* out, size_t size) {
    auto* s = static_cast<TextStream*>(cookie);
    std::size_t produced = 0;
    while (produced < size && s->Fill()) {
        const char c = s->buffer[s->begin];
        if (c == kCtrlZ) {
            s->sawEof = true;
            s->begin = s->end;
            break;
        }
        ++s->begin;
        if (c == '\r') {
            // Look at the next byte, reading more if this CR ended the buffer.
            if (s->Fill() && s->buffer[s->begin] == '\n')
                continue;
        }
        out[produced++] = c;
    }
    return static_cast<ssize_t>(produced);
}

ssize_t TextWrite(void* cookie, const char* data, size_t size) {
    auto* s = static_cast<TextStream*>(cookie);
    std::string converted;
    converted.reserve(size + size / 16);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            converted.push_back('\r');
        converted.push_back(data[i]);
    }
    std::size_t done = 0;
    while (done < converted.size()) {
        const ssize_t n = ::write(s->fd, converted.data() + done, converted.size() - done);
        if (n <= 0)
            return done == 0 ? -1 : static_cast<ssize_t>(size);
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<TextStream*>(cookie);
    off_t target;
    if (whence == SEEK_CUR)
        target = s->Position() + *offset;
    else
        target = ::lseek(s->fd, *offset, whence);
    if (target < 0 || ::lseek(s->fd, target, SEEK_SET) < 0)
        return -1;
    s->begin = s->end = 0;
    s->sawEof = false;
    *offset = target;
    return 0;
}

// Text streams by FILE, so _fileno can give their descriptor as on Windows.
std::map<FILE*, TextStream*>& TextStreams() {
    static auto* streams = new std::map<FILE*, TextStream*>; // never destroyed: static objects call in at exit
    return *streams;
}

int TextClose(void* cookie) {
    std::unique_ptr<TextStream> s(static_cast<TextStream*>(cookie));
    std::erase_if(TextStreams(), [&](const auto& entry) { return entry.second == s.get(); });
    return ::close(s->fd);
}

} // namespace

namespace platform {

FILE* WinFopen(const char* path, const char* mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string host = HostPath(path);
    if (host.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const bool binary = std::strchr(mode, 'b') != nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;
    if (binary || update) {
        std::string hostMode;
        for (const char* m = mode; *m; ++m)
            if (*m != 't')
                hostMode.push_back(*m);
        return std::fopen(host.c_str(), hostMode.c_str());
    }
    int flags;
    switch (mode[0]) {
    // clang-format off
    case 'r': flags = O_RDONLY; break;
    case 'w': flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'a': flags = O_WRONLY | O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
        // clang-format on
    }
    const int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    auto stream = std::make_unique<TextStream>();
    stream->fd = fd;
    const cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
    FILE* file = fopencookie(stream.get(), mode[0] == 'r' ? "r" : "w", io);
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    TextStreams()[file] = stream.release();
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

int WinRemove(const char* path) {
    if (!path)
        return -1;
    const std::string host = HostPath(path);
    return host.empty() ? -1 : std::remove(host.c_str());
}

int WinRename(const char* from, const char* to) {
    if (!from || !to)
        return -1;
    const std::string a = HostPath(from);
    const std::string b = HostPath(to);
    return a.empty() || b.empty() ? -1 : std::rename(a.c_str(), b.c_str());
}

bool WriteFileAtomically(const std::string& path, std::span<const BYTE> bytes, std::string* error, bool ownerOnly) {
    const std::string host = HostPath(path);
    if (host.empty()) {
        if (error)
            *error = "no such drive for \"" + path + "\"";
        return false;
    }
    return detail::WriteHostFileAtomically(host, bytes, error, ownerOnly ? 0600 : 0644);
}

namespace detail {

namespace {

bool WriteAll(int fd, std::span<const BYTE> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file a path names once its symbolic links are followed (the last link's target
// when that does not exist yet); empty, with errno set, when a link cannot be read.
std::string FollowLinks(std::string path) {
    constexpr int kMaxLinks = 40;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::error_code failed;
        const std::filesystem::path target = std::filesystem::read_symlink(path, failed);
        if (failed) {
            errno = failed.value();
            return {};
        }
        path = target.is_absolute() ? target.string() : (std::filesystem::path(path).parent_path() / target).string();
    }
    errno = ELOOP;
    return {};
}

} // namespace

// A regular file (or none) is replaced through a temporary file beside it and a rename, so
// a reader never sees half of it. A symbolic link is followed and stays a link; a device,
// pipe or other special file cannot be renamed over and is written in place.
bool WriteHostFileAtomically(const std::string& host, std::span<const BYTE> bytes, std::string* error, unsigned mode) {
    auto fail = [&](const std::string& why, const std::string& path) {
        if (error)
            *error = why + " \"" + path + "\": " + std::strerror(errno);
        return false;
    };
    const std::string target = FollowLinks(host);
    if (target.empty())
        return fail("cannot follow the link", host);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // Never blocks waiting for a reader of a pipe; a folder fails to open.
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return fail("cannot open", target);
        const bool written = WriteAll(fd, bytes);
        const int writeErrno = errno;
        const bool closed = ::close(fd) == 0;
        if (!written)
            errno = writeErrno;
        return written && closed ? true : fail("cannot write", target);
    }
    std::string temp = target + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail("cannot create a temporary file beside", target);
    if (!WriteAll(fd, bytes)) {
        const int savedErrno = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = savedErrno;
        return fail("cannot write", target);
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        return fail("cannot replace", target);
    }
    return true;
}

} // namespace detail

} // namespace platform

int _fileno(FILE* stream) {
    if (!stream)
        return -1;
    const auto it = TextStreams().find(stream);
    return it != TextStreams().end() ? it->second->fd : ::fileno(stream);
}
