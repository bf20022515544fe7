// The folders the layer reports: the current folder, the Windows folder (where win.ini,
// the registry file and profile files named without a folder live), the temporary
// folder and the module's own file name, each in Windows form.
#include "platform/kernel.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Copies `text` into the caller's buffer the way these calls do: the length without
// the terminator when it fits, else the size needed including the terminator.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    if (text.empty())
        return 0;
    if (!buffer || size < text.size() + 1)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

std::string& WindowsFolderOverride() {
    static auto* folder = new std::string; // never destroyed: static objects call in at exit
    return *folder;
}

void MakeFolders(const std::string& host) {
    for (std::size_t i = 1; i <= host.size(); ++i)
        if (i == host.size() || host[i] == '/')
            ::mkdir(host.substr(0, i).c_str(), 0755);
}

int DriveOfRoot(LPCSTR root) {
    if (!root || !*root)
        return platform::CurrentDrive();
    if (root[1] != ':')
        return -1;
    const char c = static_cast<char>(root[0] & ~0x20);
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

} // namespace

namespace platform {

void SetWindowsFolder(const std::string& hostFolder) { WindowsFolderOverride() = hostFolder; }

std::string WindowsFolder() {
    std::string folder = WindowsFolderOverride();
    if (folder.empty()) {
        if (const char* env = std::getenv("TERROX_WINDOWS_DIR"); env && *env)
            folder = env;
        else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
            folder = std::string(data) + "/terrox";
        else if (const char* home = std::getenv("HOME"); home && *home)
            folder = std::string(home) + "/.local/share/terrox";
        else
            folder = "/tmp/terrox";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    MakeFolders(folder);
    return folder;
}

} // namespace platform

UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize) {
    return CopyOut(platform::WindowsPathOf(platform::WindowsFolder()), lpBuffer, uSize);
}

UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize) { return GetWindowsDirectory(lpBuffer, uSize); }

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
    const char* tmp = std::getenv("TMPDIR");
    std::string host = tmp && *tmp ? tmp : "/tmp";
    std::string path = platform::WindowsPathOf(host);
    if (path.empty())
        return 0;
    if (path.back() != '\\')
        path += '\\';
    return CopyOut(path, lpBuffer, nBufferLength);
}

DWORD GetModuleFileName(HMODULE, LPSTR lpFilename, DWORD nSize) {
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0 || !lpFilename || nSize == 0)
        return 0;
    exe.resize(static_cast<std::size_t>(n));
    const std::string path = platform::WindowsPathOf(exe);
    // Cut to the buffer, terminated; the result is then the buffer size.
    const std::size_t length = std::min<std::size_t>(path.size(), nSize - 1);
    std::memcpy(lpFilename, path.data(), length);
    lpFilename[length] = '\0';
    return path.size() < nSize ? static_cast<DWORD>(length) : nSize;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer) {
    return CopyOut(platform::CurrentFolderWindowsPath(), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectory(LPCSTR lpPathName) {
    return lpPathName && platform::SetCurrentFolder(lpPathName) ? TRUE : FALSE;
}

UINT GetDriveType(LPCSTR lpRootPathName) { return platform::DriveType(DriveOfRoot(lpRootPathName)); }

// Free space as Windows 95 reports it: at most 2 GB, so callers that multiply the
// figures in 32 bits cannot overflow.
BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
    const int drive = DriveOfRoot(lpRootPathName);
    if (platform::DriveType(drive) == DRIVE_NO_ROOT_DIR)
        return FALSE;
    const std::string host = platform::HostPath(std::string(1, static_cast<char>('A' + drive)) + ":\\");
    struct statvfs st;
    if (::statvfs(host.c_str(), &st) != 0)
        return FALSE;
    constexpr std::uint64_t kBytesPerSector = 512;
    constexpr std::uint64_t kSectorsPerCluster = 64;
    constexpr std::uint64_t kClusterBytes = kBytesPerSector * kSectorsPerCluster;
    constexpr std::uint64_t kLimit = 0x7FFFFFFFull / kClusterBytes;
    const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    const std::uint64_t freeClusters = std::min<std::uint64_t>(st.f_bavail * unit / kClusterBytes, kLimit);
    const std::uint64_t totalClusters = std::min<std::uint64_t>(st.f_blocks * unit / kClusterBytes, kLimit);
    if (lpSectorsPerCluster)
        *lpSectorsPerCluster = kSectorsPerCluster;
    if (lpBytesPerSector)
        *lpBytesPerSector = kBytesPerSector;
    if (lpNumberOfFreeClusters)
        *lpNumberOfFreeClusters = static_cast<DWORD>(freeClusters);
    if (lpTotalNumberOfClusters)
        *lpTotalNumberOfClusters = static_cast<DWORD>(totalClusters);
    return TRUE;
}

int _getdrive() { return platform::CurrentDrive() + 1; }

int _chdrive(int drive) { return platform::ChangeDrive(drive - 1) ? 0 : -1; }
