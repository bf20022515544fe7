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
#include <utility>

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

// An fopen mode: its open flags, and whether it reads as text.
struct OpenMode {
    int flags = 0;
    bool text = true;
    bool update = false;
};

// Every letter of the mode counts: 'r', 'w' or 'a' first, then '+' (update), 'b' or 't'
// (binary or text), 'x' (with 'w': fail when the file exists) and the hints 'c', 'n', 'N',
// 'S', 'R', 'T' and 'e', which change nothing here (every stream closes on exec). Any
// other letter is an invalid mode.
bool ParseMode(const char* mode, OpenMode& out) {
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')
        return false;
    bool exclusive = false;
    for (const char* m = mode + 1; *m; ++m) {
        switch (*m) {
        // clang-format off
        case '+': out.update = true; break;
        case 'b': out.text = false; break;
        case 't': out.text = true; break;
        case 'x': exclusive = true; break;
        case 'c': case 'n': case 'N': case 'S': case 'R': case 'T': case 'e': break;
        default: return false;
            // clang-format on
        }
    }
    const int access = out.update ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    switch (mode[0]) {
    // clang-format off
    case 'r': out.flags = access; break;
    case 'w': out.flags = access | O_CREAT | O_TRUNC; break;
    default: out.flags = access | O_CREAT | O_APPEND; break;
        // clang-format on
    }
    if (exclusive) {
        if (mode[0] != 'w')
            return false;
        out.flags |= O_EXCL;
    }
    out.flags |= O_CLOEXEC;
    return true;
}

FILE* OpenStream(const char* path, const char* mode, bool regularOnly) {
    OpenMode parsed;
    if (!path || !mode || !ParseMode(mode, parsed)) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string host = platform::HostPath(path);
    if (host.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    // Without O_NONBLOCK opening a pipe waits for its other end, for good if there is none.
    const int fd = ::open(host.c_str(), parsed.flags | (regularOnly ? O_NONBLOCK : 0), 0666);
    if (fd < 0)
        return nullptr;
    auto fail = [fd](int why) -> FILE* {
        ::close(fd);
        errno = why;
        return nullptr;
    };
    if (regularOnly) {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return fail(errno);
        if (!S_ISREG(st.st_mode))
            return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    const char* hostMode = mode[0] == 'r'   ? (parsed.update ? "r+" : "r")
                           : mode[0] == 'w' ? (parsed.update ? "w+" : "w")
                                            : (parsed.update ? "a+" : "a");
    if (!parsed.text || parsed.update) {
        FILE* file = ::fdopen(fd, hostMode);
        return file ? file : fail(errno);
    }
    auto stream = std::make_unique<TextStream>();
    stream->fd = fd;
    const cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
    FILE* file = fopencookie(stream.get(), mode[0] == 'r' ? "r" : "w", io);
    if (!file)
        return fail(errno);
    TextStreams()[file] = stream.release();
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

} // namespace

namespace platform {

FILE* WinFopen(const char* path, const char* mode) { return OpenStream(path, mode, false); }

FILE* OpenRegularFile(const char* path, const char* mode) { return OpenStream(path, mode, true); }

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

AtomicFileWriter::AtomicFileWriter(const std::string& path, bool ownerOnly) {
    // A path on no drive gives a writer without a stream that says so.
    file_ = new detail::HostAtomicFile(HostPath(path), ownerOnly ? 0600 : 0644);
}

AtomicFileWriter::~AtomicFileWriter() { delete file_; }
std::FILE* AtomicFileWriter::Stream() const { return file_->Stream(); }
bool AtomicFileWriter::Commit() { return file_->Commit(); }
const std::string& AtomicFileWriter::Error() const { return file_->Error(); }

namespace detail {

namespace {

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

bool HostAtomicFile::Fail(const std::string& why, const std::string& path) {
    error_ = why + " \"" + path + "\": " + std::strerror(errno);
    return false;
}

// A regular file (or none) is replaced through a temporary file beside it and a rename, so
// a reader never sees half of it. A symbolic link is followed and stays a link; a device,
// pipe or other special file cannot be renamed over and is written in place.
HostAtomicFile::HostAtomicFile(const std::string& host, unsigned mode) : mode_(mode) {
    if (host.empty()) {
        error_ = "no such drive";
        return;
    }
    target_ = FollowLinks(host);
    if (target_.empty()) {
        Fail("cannot follow the link", host);
        return;
    }
    struct stat st {};
    int fd;
    if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // Never blocks waiting for a reader of a pipe; a folder fails to open.
        fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Fail("cannot open", target_);
            return;
        }
    } else {
        temp_ = target_ + ".tmpXXXXXX";
        fd = ::mkostemp(temp_.data(), O_CLOEXEC);
        if (fd < 0) {
            temp_.clear();
            Fail("cannot create a temporary file beside", target_);
            return;
        }
    }
    stream_ = ::fdopen(fd, "wb");
    if (!stream_) {
        Fail("cannot write", target_);
        ::close(fd);
        if (!temp_.empty())
            ::unlink(temp_.c_str());
        temp_.clear();
    }
}

HostAtomicFile::~HostAtomicFile() {
    if (stream_)
        std::fclose(stream_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool HostAtomicFile::Commit() {
    if (!stream_)
        return false;
    std::FILE* stream = std::exchange(stream_, nullptr);
    const bool written = std::fflush(stream) == 0 && !std::ferror(stream);
    int savedErrno = errno;
    if (temp_.empty()) {
        const bool closed = std::fclose(stream) == 0;
        if (!written)
            errno = savedErrno;
        return written && closed ? true : Fail("cannot write", target_);
    }
    ::fchmod(::fileno(stream), static_cast<mode_t>(mode_));
    const bool synced = written && ::fsync(::fileno(stream)) == 0;
    if (written)
        savedErrno = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!written || !synced || !closed) {
        errno = savedErrno;
        return Fail("cannot write", target_);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        return Fail("cannot replace", target_);
    temp_.clear();
    return true;
}

bool WriteHostFileAtomically(const std::string& host, std::span<const BYTE> bytes, std::string* error, unsigned mode) {
    HostAtomicFile file(host, mode);
    const bool ok =
        file.Stream() && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size());
    if (ok && file.Commit())
        return true;
    if (error)
        *error = file.Error().empty() ? "cannot write \"" + host + "\"" : file.Error();
    return false;
}

} // namespace detail

} // namespace platform

int _fileno(FILE* stream) {
    if (!stream)
        return -1;
    const auto it = TextStreams().find(stream);
    return it != TextStreams().end() ? it->second->fd : ::fileno(stream);
}
