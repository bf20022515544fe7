// The C runtime's Windows-only file calls over host file descriptors, with paths
// mapped by platform::HostPath.
#include "platform/kernel.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

int _open(const char* filename, int oflag, ...) {
    int mode = 0;
    // The third argument is passed only with O_CREAT; reading it otherwise is undefined behaviour.
    if (oflag & O_CREAT) {
        va_list args;
        va_start(args, oflag);
        mode = va_arg(args, int);
        va_end(args);
    }
    if (!filename) {
        errno = EINVAL;
        return -1;
    }
    const std::string host = platform::HostPath(filename);
    if (host.empty()) {
        errno = ENOENT;
        return -1;
    }
    // S_IREAD/S_IWRITE give owner rights only; files are made as any other user file.
    const mode_t rights = (mode & S_IWRITE) ? 0666 : 0444;
    // The process umask still applies to a new file: with umask 022, 0666 becomes 0644. Without
    // O_CREAT the rights are ignored.
    return ::open(host.c_str(), oflag, rights);
}

int _read(int fd, void* buffer, unsigned int count) { return static_cast<int>(::read(fd, buffer, count)); }

int _write(int fd, const void* buffer, unsigned int count) { return static_cast<int>(::write(fd, buffer, count)); }

int _close(int fd) { return ::close(fd); }

// Compares the current position with the file size: 1 at or past the end, 0 before it, -1 on
// failure. Seeking by 0 only reads the position, and it fails on a pipe. An empty file gives 1 at
// once.
int _eof(int fd) {
    struct stat st;
    const off_t pos = ::lseek(fd, 0, SEEK_CUR);
    if (pos < 0 || ::fstat(fd, &st) != 0)
        return -1;
    return pos >= st.st_size ? 1 : 0;
}

long _filelength(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    return static_cast<long>(st.st_size);
}

long _lseek(int fd, long offset, int origin) { return static_cast<long>(::lseek(fd, offset, origin)); }

int _access(const char* path, int mode) {
    if (!path)
        return -1;
    const std::string host = platform::HostPath(path);
    if (host.empty())
        return -1;
    // Mode 0 asks only whether the path exists; 2 adds a write check, 4 a read check, and 6 asks
    // for both.
    int how = F_OK;
    if (mode & 2)
        how |= W_OK;
    if (mode & 4)
        how |= R_OK;
    return ::access(host.c_str(), how) == 0 ? 0 : -1;
}

DWORD GetFileAttributes(LPCSTR lpFileName) {
    const std::string host = lpFileName ? platform::HostPath(lpFileName) : std::string();
    struct stat st {};
    if (host.empty() || ::stat(host.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    // Both tests are needed: access() lets root write even when no write bit is set, while the
    // bits alone do not tell whether this user may write.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(host.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // NORMAL stands alone, returned only when neither other attribute applies.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

namespace {

// Copies at most `capacity - 1` characters of [begin, end) and terminates.
void CopyPart(char* out, std::size_t capacity, const char* begin, const char* end) {
    // A null out means the caller does not want this part. Otherwise capacity must be at least 1,
    // or capacity - 1 would wrap. Longer parts are cut without notice.
    if (!out)
        return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - begin), capacity - 1);
    std::memcpy(out, begin, n);
    out[n] = '\0';
}

} // namespace

// Cuts the path at three points, so the four parts joined give it back unless one was shortened.
// "C:/docs/a.tar.gz" gives "C:", "/docs/", "a.tar" and ".gz". A null path gives four empty parts.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    const char* p = path ? path : "";
    const char* end = p + std::strlen(p);
    const char* afterDrive = (p[0] && p[1] == ':') ? p + 2 : p;
    CopyPart(drive, _MAX_DRIVE, p, afterDrive);
    const char* lastSep = nullptr;
    for (const char* q = afterDrive; q < end; ++q)
        if (*q == '\\' || *q == '/')
            lastSep = q;
    const char* nameStart = lastSep ? lastSep + 1 : afterDrive;
    CopyPart(dir, _MAX_DIR, afterDrive, nameStart);
    // The search starts after the last separator, so a dot in a directory name is not taken for an
    // extension. The last dot wins.
    const char* dot = nullptr;
    for (const char* q = nameStart; q < end; ++q)
        if (*q == '.')
            dot = q;
    const char* nameEnd = dot ? dot : end;
    CopyPart(fname, _MAX_FNAME, nameStart, nameEnd);
    CopyPart(ext, _MAX_EXT, nameEnd, end);
}

HFILE OpenFile(LPCSTR lpFileName, OFSTRUCT* lpReOpenBuff, UINT uStyle) {
    OFSTRUCT scratch{};
    // With no caller buffer the results go to scratch, so the code below can fill the structure
    // without testing for null.
    OFSTRUCT& of = lpReOpenBuff ? *lpReOpenBuff : scratch;
    of = OFSTRUCT{};
    of.cBytes = sizeof(OFSTRUCT);
    of.fFixedDisk = 1;
    if (!lpFileName) {
        of.nErrCode = 2;
        return HFILE_ERROR;
    }
    const std::string host = platform::HostPath(lpFileName);
    // The path is stored before the failure checks, so the caller's buffer names the file even
    // when the call fails. An unmapped name is stored as given.
    const std::string full = host.empty() ? std::string(lpFileName) : platform::WindowsPathOf(host);
    CopyPart(of.szPathName, sizeof of.szPathName, full.data(), full.data() + full.size());
    if (host.empty()) {
        of.nErrCode = 3; // path not found
        return HFILE_ERROR;
    }
    // Deletion is done by path without opening the file, so the 1 returned means success and is
    // not a handle.
    if (uStyle & OF_DELETE) {
        if (::unlink(host.c_str()) != 0) {
            of.nErrCode = 2;
            return HFILE_ERROR;
        }
        return 1;
    }
    int flags = O_RDONLY;
    if ((uStyle & 3) == OF_WRITE)
        flags = O_WRONLY;
    else if ((uStyle & 3) == OF_READWRITE)
        flags = O_RDWR;
    // O_TRUNC needs write access, so a create request with read-only access is raised to read and
    // write.
    if (uStyle & OF_CREATE)
        flags = (flags == O_RDONLY ? O_RDWR : flags) | O_CREAT | O_TRUNC;
    const int fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) {
        of.nErrCode = static_cast<WORD>(errno == ENOENT ? 2 : errno == EACCES ? 5 : 4);
        return HFILE_ERROR;
    }
    // The open served only as a test. The descriptor is already closed when 1 is returned, so the
    // caller must not use that value as a handle.
    if (uStyle & OF_EXIST) {
        ::close(fd);
        return 1;
    }
    return fd;
}

HFILE _lopen(LPCSTR lpPathName, int iReadWrite) {
    OFSTRUCT of;
    // The mask keeps the two access bits, so create, delete or exist flags cannot reach OpenFile
    // from here.
    return OpenFile(lpPathName, &of, static_cast<UINT>(iReadWrite) & 3);
}

HFILE _lcreat(LPCSTR lpPathName, int) {
    OFSTRUCT of;
    // An existing file is emptied, since OF_CREATE adds O_TRUNC.
    return OpenFile(lpPathName, &of, OF_CREATE | OF_READWRITE);
}

UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
    const ssize_t n = ::read(hFile, lpBuffer, uBytes);
    // A count below uBytes is no error, and 0 means end of file. Failure is HFILE_ERROR cast to
    // unsigned, so callers must compare with that, not test for a negative number.
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
    const ssize_t n = ::write(hFile, lpBuffer, uBytes);
    return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    const off_t pos = ::lseek(hFile, lOffset, iOrigin);
    return pos < 0 ? HFILE_ERROR : static_cast<LONG>(pos);
}

HFILE _lclose(HFILE hFile) { return ::close(hFile) == 0 ? 0 : HFILE_ERROR; }
