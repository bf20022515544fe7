// Windows paths on Linux: drive letters map to host folders (C: is "/" unless changed),
// "\" and "/" both separate components, and each component is matched without regard
// to case against the names that exist. Each drive keeps its own current folder; the
// process's working folder follows the current drive's, so host calls agree.
#include "platform/kernel.h"
#include "platform/kernel/KernelInternal.h"

#include <array>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Drive {
    std::string root;   // host folder, no trailing "/" ("" for "/")
    std::string folder; // host path of this drive's current folder
    UINT type = 0;      // DRIVE_ value; 0 when unmapped
};

struct DriveTable {
    std::array<Drive, 26> drives;
    int current = 2; // C:
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAnsi(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
        return static_cast<char>(b - 0x20);
    return c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAnsi(a[i]) != UpperAnsi(b[i]))
            return false;
    return true;
}

bool Exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.empty() ? "/" : host.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& host) {
    struct stat st;
    return ::stat(host.empty() ? "/" : host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentHostFolder() {
    std::string buffer(4096, '\0');
    if (!::getcwd(buffer.data(), buffer.size()))
        return "";
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer == "/" ? "" : buffer;
}

bool Inside(const std::string& path, const std::string& root) {
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The current drive's folder is the process's working folder whenever that lies on the
// drive, so code that changed it with chdir is still followed.
std::string CurrentFolderOf(const Drive& d) {
    const std::string cwd = CurrentHostFolder();
    return Inside(cwd, d.root) ? cwd : d.folder;
}

// The host name of `component` (Windows-1252) inside `hostFolder`: the exact name when it
// exists, else the first entry equal to it without regard to case, else the name as given.
std::string MatchComponent(const std::string& hostFolder, const std::string& component) {
    const std::string utf8 = platform::AnsiToUtf8(component);
    if (Exists(hostFolder + "/" + utf8))
        return utf8;
    DIR* dir = ::opendir(hostFolder.empty() ? "/" : hostFolder.c_str());
    if (!dir)
        return utf8;
    std::string found = utf8;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameNameIgnoringCase(platform::Utf8ToAnsi(entry->d_name), component)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

void InitDrives(DriveTable& table) {
    table.drives[2] = {"", "", DRIVE_FIXED};
    // TERROX_DRIVE_D=/some/folder maps drive D: for runs and tests.
    for (int i = 0; i < 26; ++i) {
        const std::string name = std::string("TERROX_DRIVE_") + static_cast<char>('A' + i);
        if (const char* root = std::getenv(name.c_str()); root && *root) {
            std::string r = root;
            while (r.size() > 1 && r.back() == '/')
                r.pop_back();
            if (r == "/")
                r.clear();
            table.drives[i] = {r, r, DRIVE_FIXED};
        }
    }
    platform::SyncCurrentDriveWithHost();
}

DriveTable& Drives() {
    static auto& table = *new DriveTable; // never destroyed: static objects call in at exit
    static bool ready = false;
    if (!ready) {
        ready = true;
        InitDrives(table);
    }
    return table;
}

int DriveIndex(char letter) {
    const char up = UpperAnsi(letter);
    return up >= 'A' && up <= 'Z' ? up - 'A' : -1;
}

// "X:\rest" from a drive and the host path below its root.
std::string DriveForm(int drive, const std::string& hostRest) {
    std::string rest = platform::Utf8ToAnsi(hostRest);
    for (char& c : rest)
        if (c == '/')
            c = '\\';
    std::string form(1, static_cast<char>('A' + drive));
    form.append(":").append(rest.empty() ? "\\" : rest);
    return form;
}

bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0; }

} // namespace

namespace platform {

void MapDrive(char letter, const std::string& hostRoot, UINT driveType) {
    const int i = DriveIndex(letter);
    if (i < 0)
        return;
    std::string root = hostRoot;
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    Drives().drives[i] = {root, root, driveType};
}

void UnmapDrive(char letter) {
    const int i = DriveIndex(letter);
    if (i >= 0 && i != Drives().current)
        Drives().drives[i] = {};
}

void SyncCurrentDriveWithHost() {
    auto& table = Drives();
    const std::string cwd = CurrentHostFolder();
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const auto& d = table.drives[i];
        if (d.type == 0)
            continue;
        if (Inside(cwd, d.root) && (best < 0 || d.root.size() > table.drives[best].root.size()))
            best = i;
    }
    if (best < 0)
        return;
    table.current = best;
    table.drives[best].folder = cwd;
}

std::string HostPath(std::string_view path) {
    auto& table = Drives();
    int drive = table.current;
    if (HasDrive(path)) {
        drive = DriveIndex(path[0]);
        path.remove_prefix(2);
    }
    const Drive& d = table.drives[drive];
    if (d.type == 0)
        return "";

    // Relative paths start from the drive's current folder, kept in host bytes.
    std::string host = d.root;
    if (path.empty() || !IsSeparator(path[0]))
        host = drive == table.current ? CurrentFolderOf(d) : d.folder;
    return detail::ResolveBelow(host, path, d.root.size());
}

namespace detail {

std::string ResolveBelow(std::string host, std::string_view path, std::size_t floor) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::string_view piece = path.substr(start, end - start);
        if (piece == "..") {
            if (host.size() > floor)
                host.erase(host.rfind('/'));
        } else if (!piece.empty() && piece != ".") {
            host.append("/").append(MatchComponent(host, std::string(piece)));
        }
        start = end + 1;
    }
    return host.empty() ? "/" : host;
}

} // namespace detail

std::string WindowsPathOf(const std::string& hostPath) {
    const auto& table = Drives();
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const auto& d = table.drives[i];
        if (d.type == 0)
            continue;
        if ((Inside(hostPath, d.root) || hostPath == d.root + "/") &&
            (best < 0 || d.root.size() > table.drives[best].root.size()))
            best = i;
    }
    if (best < 0)
        return "";
    return DriveForm(best, hostPath.substr(table.drives[best].root.size()));
}

std::string CurrentFolderWindowsPath() {
    const auto& table = Drives();
    const Drive& d = table.drives[table.current];
    return DriveForm(table.current, CurrentFolderOf(d).substr(d.root.size()));
}

bool SetCurrentFolder(std::string_view path) {
    auto& table = Drives();
    const int drive = HasDrive(path) ? DriveIndex(path[0]) : table.current;
    const std::string host = HostPath(path);
    if (host.empty() || !IsDirectory(host) || ::chdir(host.c_str()) != 0)
        return false;
    table.current = drive;
    table.drives[drive].folder = host == "/" ? "" : host;
    return true;
}

int CurrentDrive() { return Drives().current; }

bool ChangeDrive(int index) {
    auto& table = Drives();
    if (index < 0 || index >= 26 || table.drives[index].type == 0)
        return false;
    auto& d = table.drives[index];
    const std::string target = d.folder.empty() ? "/" : d.folder;
    if (!IsDirectory(target) || ::chdir(target.c_str()) != 0)
        return false;
    table.current = index;
    return true;
}

UINT DriveType(int index) {
    if (index < 0 || index >= 26)
        return DRIVE_NO_ROOT_DIR;
    const auto& d = Drives().drives[index];
    return d.type == 0 ? DRIVE_NO_ROOT_DIR : d.type;
}

} // namespace platform
