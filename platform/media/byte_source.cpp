/*
 * Serves exact byte ranges from a regular file or a memory block through one interface. Both kinds
 * check a request against the size known at construction. Each read carries its own offset, so no
 * file position is shared between calls.
 */
#include "platform/media/byte_source.h"

#include "platform/kernel.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::media {
namespace {

class FileSource final : public ByteSource {
public:
    // Takes over fd and closes it on destruction; copying is disabled so that it is closed once.
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, std::span<BYTE> out) const override {
        // Subtracting after the first test avoids a sum that could wrap: with size 100, 20 bytes
        // at offset 90 fail because 20 > 10.
        if (offset > size_ || out.size() > size_ - offset)
            return false;
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file has shrunk since it was opened; `out` may then be partly filled.
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

class VectorSource final : public ByteSource {
public:
    explicit VectorSource(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool readAt(std::uint64_t offset, std::span<BYTE> out) const override {
        if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
            return false;
        // memcpy() must not get null pointers even for zero bytes, and empty buffers may have
        // them.
        if (!out.empty())
            std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }

private:
    std::vector<BYTE> bytes_;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
    // Program paths use "\" and need not match the case of the names on disk.
    const std::string host = platform::HostPath(path);
    if (host.empty())
        return nullptr;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Pipes, devices and directories have no dependable size. No FileSource owns fd yet, so it is
    // closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(st.st_size));
}

std::unique_ptr<ByteSource> MemorySource(std::vector<BYTE> bytes) {
    return std::make_unique<VectorSource>(std::move(bytes));
}

} // namespace platform::media
