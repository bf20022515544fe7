// Windows paths over a temporary tree: drive letters, "\", case-insensitive names,
// current folders per drive, and the C runtime's and kernel's file calls.
#include "platform/win.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The `folder` member is built before the constructor body runs, so the temporary folder is
// already current when the files are written. Each test gets a new fixture and so an untouched
// tree; relative Windows paths in the tests start from it.
class Files : public testing::Test {
protected:
    Files() {
        // 30 bytes: two lines of 10 with their CR LF, the Ctrl-Z, and 9 after it. The literal is
        // split because "\x1A" would otherwise take the "af" of "after" as further hex digits.
        folder.Write("Data/Sub/File.TXT", "line one\r\nline two\r\n\x1A"
                                          "after eof");
        folder.Write("dibs/Pic.BMP", "BM");
        folder.Write("Caf\xC3\xA9.txt", "utf8 name"); // "Café.txt" as Linux stores it
    }
    std::string Host(const std::string& relative) const { return folder.Path() + "/" + relative; }
    TempFolder folder;
};

// Each Windows spelling must lead to the name as the host stores it. The table covers both kinds
// of slash, "." and "..", a full path, a lower-case drive letter, a last part that does not exist
// yet and a drive that is not mapped.
TEST_F(Files, PathsMapWithoutRegardToCase) {
    const std::string win = platform::WindowsPathOf(folder.Path());
    ASSERT_EQ(win.substr(0, 3), "C:\\");
    struct Case {
        std::string windows;
        std::string host;
    } cases[] = {
        {"data\\sub\\file.txt", Host("Data/Sub/File.TXT")},
        {"DATA/SUB/FILE.TXT", Host("Data/Sub/File.TXT")},
        {".\\Data\\.\\sub\\..\\Sub\\file.txt", Host("Data/Sub/File.TXT")},
        {win + "\\DIBS\\pic.bmp", Host("dibs/Pic.BMP")},
        {"c:" + win.substr(2) + "\\dibs", Host("dibs")},
        {"data\\NewFile.txt", Host("Data/NewFile.txt")}, // a new name keeps its spelling
        {"caf\xC9.TXT", Host("Caf\xC3\xA9.txt")},        // Windows-1252 "cafÉ" finds the UTF-8 name
        {"C:\\..\\..", "/"},                             // ".." stops at the root
        {"Q:\\anything", ""},                            // no such drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(platform::HostPath(c.windows), c.host);
    }
    EXPECT_EQ(platform::WindowsPathOf("/"), "C:\\");
}

TEST_F(Files, CurrentFolderNamesOutsideTheCodePageStillWork) {
    const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC"; // a folder name Windows-1252 cannot spell
    folder.Write(cjk + "/Sounds/Music.wav", "RIFF");
    // The folder is changed on the host side, not through SetCurrentDirectory, so the calls below
    // must work from a current folder that has no Windows-1252 spelling.
    std::filesystem::current_path(Host(cjk));
    EXPECT_EQ(_access("sounds\\MUSIC.WAV", 0), 0);
    EXPECT_EQ(platform::HostPath("SOUNDS"), Host(cjk + "/Sounds"));
    // The leading ".\" matters: a profile name without a path would go to the Windows folder
    // instead of the current one.
    ASSERT_EQ(WritePrivateProfileString("Sounds", "Volume", "4", ".\\tx97_95.log"), TRUE);
    EXPECT_EQ(folder.Read(cjk + "/tx97_95.log"), "[Sounds]\r\nVolume=4\r\n");
}

TEST_F(Files, StdioWrapperOpensWindowsPathsAndTranslatesTextMode) {
    FILE* text = platform::WinFopen("DATA\\sub\\file.txt", "r");
    ASSERT_NE(text, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "line one\n");
    // Eight letters plus CR LF make 10 bytes in the file, although the line handed back has only 9
    // characters.
    EXPECT_EQ(std::ftell(text), 10); // the raw position, as on Windows
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "line two\n");
    EXPECT_EQ(std::fgets(line, sizeof line, text), nullptr); // Ctrl-Z ends the text
    EXPECT_TRUE(std::feof(text));
    // Rewinding also clears the end-of-file state, which the scan below needs.
    std::rewind(text);
    // The length counts the raw bytes, the Ctrl-Z and the 9 after it included: 10 + 10 + 1 + 9.
    EXPECT_EQ(_filelength(_fileno(text)), 30); // text streams have their descriptor too
    char word[8];
    // The "\n" in the format skips all white space, so the next character is the first of the
    // second line.
    EXPECT_EQ(std::fscanf(text, "line %7s\n", word), 1);
    EXPECT_STREQ(word, "one");
    EXPECT_EQ(std::fgetc(text), 'l');
    std::fclose(text);

    FILE* binary = platform::WinFopen("data\\SUB\\FILE.TXT", "rb");
    ASSERT_NE(binary, nullptr);
    // One byte more than is read, zeroed, so the raw bytes end as a C string.
    char raw[11] = {};
    EXPECT_EQ(std::fread(raw, 1, 10, binary), 10u);
    EXPECT_STREQ(raw, "line one\r\n");
    EXPECT_EQ(_filelength(_fileno(binary)), 30);
    std::fclose(binary);

    FILE* out = platform::WinFopen("data\\out.txt", "w");
    ASSERT_NE(out, nullptr);
    std::fputs("a\nb\n", out);
    std::fclose(out);
    EXPECT_EQ(folder.Read("Data/out.txt"), "a\r\nb\r\n");
    // The old name is found under another case, and the new one lands in the existing "Data"
    // folder rather than a second "data".
    EXPECT_EQ(platform::WinRename("DATA\\OUT.TXT", "data\\moved.txt"), 0);
    EXPECT_EQ(platform::WinRemove("Data\\MOVED.txt"), 0);
    EXPECT_EQ(platform::WinFopen("data\\moved.txt", "rb"), nullptr);
}

// Every letter of a mode counts, in text and binary mode alike: "x" never opens an existing
// file, so its bytes stay.
TEST_F(Files, OpenModesHonourEveryLetter) {
    folder.Write("Data/mine.txt", "my own");
    for (const char* mode : {"wx", "wbx", "w+x", "wtx", "w+bx"}) {
        // Cleared on each turn so that a value left by the previous mode cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(platform::WinFopen("data\\mine.txt", mode), nullptr) << mode;
        EXPECT_EQ(errno, EEXIST) << mode;
        EXPECT_EQ(folder.Read("Data/mine.txt"), "my own") << mode;
    }
    // With no file in the way, "x" creates one, and without a "b" it is still a text stream: "\n"
    // goes out as CR LF.
    FILE* fresh = platform::WinFopen("data\\fresh.txt", "wx");
    ASSERT_NE(fresh, nullptr);
    std::fputs("a\n", fresh);
    std::fclose(fresh);
    EXPECT_EQ(folder.Read("Data/fresh.txt"), "a\r\n");
    FILE* append = platform::WinFopen("data\\fresh.txt", "a");
    ASSERT_NE(append, nullptr);
    std::fputs("b\n", append);
    std::fclose(append);
    EXPECT_EQ(folder.Read("Data/fresh.txt"), "a\r\nb\r\n");
    // "x" goes only with "w"; an unknown letter, an empty mode and a "ccs=" suffix are refused
    // too. The file exists, so EINVAL shows that the mode was refused and not the file.
    for (const char* mode : {"rx", "ax", "q", "rz", "", "r, ccs=UTF-8"}) {
        errno = 0;
        EXPECT_EQ(platform::WinFopen("data\\mine.txt", mode), nullptr) << mode;
        EXPECT_EQ(errno, EINVAL) << mode;
    }
    // "N" is the Microsoft runtime's mark for a handle that child processes do not inherit; it is
    // accepted.
    FILE* hinted = platform::WinFopen("data\\mine.txt", "rbN");
    ASSERT_NE(hinted, nullptr);
    std::fclose(hinted);
}

// A file a user names is opened without waiting and must be a regular file: a pipe with no
// writer, a device and a folder are refused at once.
TEST_F(Files, RegularFilesOnlyOpenWithoutWaiting) {
    // An ordinary blocking open for reading would wait here until some writer came, and the test
    // would hang.
    ASSERT_EQ(::mkfifo(Host("Data/pipe").c_str(), 0600), 0);
    // Reached through a link, so the check must be on what the link leads to; reading this device
    // would never end.
    std::filesystem::create_symlink("/dev/zero", Host("Data/zero"));
    for (const char* name : {"data\\pipe", "data\\zero"}) {
        for (const char* mode : {"rb", "r"}) {
            errno = 0;
            EXPECT_EQ(platform::OpenRegularFile(name, mode), nullptr) << name << " " << mode;
            EXPECT_EQ(errno, EINVAL) << name;
        }
    }
    // A folder has its own error, EISDIR, apart from the EINVAL of pipes and devices.
    errno = 0;
    EXPECT_EQ(platform::OpenRegularFile("data\\sub", "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    FILE* text = platform::OpenRegularFile("data\\sub\\file.txt", "r");
    ASSERT_NE(text, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, text), nullptr);
    EXPECT_STREQ(line, "line one\n");
    std::fclose(text);
}

TEST_F(Files, RuntimeCallsOverWindowsPaths) {
    // O_EXCL makes the open fail if the file exists. On a case-sensitive host "PIC.bmp" would be a
    // new name, so the -1 below proves that the lookup ignores case before creating.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
    EXPECT_EQ(_open("DIBS\\PIC.bmp", flags, S_IREAD | S_IWRITE), -1); // exists, under another case
    const int fd = _open("dibs\\copy.bmp", flags, S_IREAD | S_IWRITE);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_write(fd, "BMxy", 4), 4);
    EXPECT_EQ(_close(fd), 0);
    const int in = _open("Dibs\\Copy.BMP", O_RDONLY | O_BINARY);
    ASSERT_GE(in, 0);
    char buf[8];
    EXPECT_EQ(_filelength(in), 4);
    EXPECT_EQ(_eof(in), 0);
    // Eight bytes are asked for and the four there are returned; the position is then at the end,
    // which turns _eof from 0 to 1.
    EXPECT_EQ(_read(in, buf, sizeof buf), 4);
    EXPECT_EQ(_eof(in), 1);
    _close(in);
    EXPECT_EQ(_access("data\\sub\\FILE.txt", 0), 0);
    EXPECT_EQ(_access("data\\sub\\none.txt", 0), -1);

    OFSTRUCT of;
    // OF_CREATE makes the file; the second OpenFile finds it again under another case.
    HFILE h = OpenFile("data\\game.dat", &of, OF_CREATE | OF_WRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "12345", 5), 5u);
    EXPECT_EQ(_lclose(h), 0);
    h = OpenFile("DATA\\GAME.DAT", &of, OF_READ | OF_SHARE_DENY_NONE);
    ASSERT_NE(h, HFILE_ERROR);
    // The structure holds the full path as far as it fits, however deep the folder is.
    const std::string full = platform::WindowsPathOf(folder.Path()) + "\\Data\\game.dat";
    // Cut to one less than the array, which leaves room for the terminator.
    EXPECT_EQ(of.szPathName, full.substr(0, sizeof of.szPathName - 1));
    EXPECT_EQ(_lread(h, buf, 8), 5u);
    _lclose(h);
    EXPECT_EQ(OpenFile("data\\missing.dat", &of, OF_READ), HFILE_ERROR);
    // 2 is the Windows code for a file that was not found.
    EXPECT_EQ(of.nErrCode, 2);
}

TEST_F(Files, CurrentFoldersAndDrives) {
    ASSERT_EQ(SetCurrentDirectory("data\\SUB"), TRUE);
    char cwd[MAX_PATH];
    const DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    ASSERT_GT(n, 0u);
    // The result counts no terminator, so n - 9 is where the nine characters "\Data\Sub" begin.
    // They have the spelling on disk, not the "data\SUB" that was asked for.
    EXPECT_EQ(std::string(cwd).substr(n - 9), "\\Data\\Sub");
    // Here the terminator is counted, so a caller can allocate exactly this many bytes.
    EXPECT_EQ(GetCurrentDirectory(4, cwd), n + 1); // too small: the size needed
    EXPECT_EQ(_access("File.txt", 0), 0);
    // A failed change leaves the current folder alone, so the ".." after it leads from Data\Sub to
    // Data.
    EXPECT_EQ(SetCurrentDirectory("..\\nowhere"), FALSE);
    EXPECT_EQ(SetCurrentDirectory(".."), TRUE);

    std::filesystem::create_directories(Host("cd/ROOT"));
    // D: stands for the host folder "cd", which becomes the root of the drive: "D:\" is that
    // folder and ".." cannot be needed to reach "ROOT".
    platform::MapDrive('D', Host("cd"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveType("D:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType("Q:\\"), DRIVE_NO_ROOT_DIR);
    // Drives are numbered from 1 for A:, so C: is 3 and D: is 4.
    EXPECT_EQ(_getdrive(), 3);
    ASSERT_EQ(_chdrive(4), 0);
    EXPECT_EQ(_getdrive(), 4);
    // A drive with no folder set yet starts at its root.
    GetCurrentDirectory(sizeof cwd, cwd);
    EXPECT_STREQ(cwd, "D:\\");
    ASSERT_EQ(SetCurrentDirectory("root"), TRUE);
    GetCurrentDirectory(sizeof cwd, cwd);
    EXPECT_STREQ(cwd, "D:\\ROOT");
    // C: kept its own current folder.
    EXPECT_EQ(platform::HostPath("C:dibs\\pic.bmp"), Host("Data/dibs/pic.bmp"));
    // Going back to C: brings back its own folder, Data, so "dibs" is now reached only through
    // "..".
    EXPECT_EQ(_chdrive(3), 0);
    EXPECT_EQ(_access("dibs\\pic.bmp", 0), -1); // C: is in Data now
    EXPECT_EQ(_access("..\\dibs\\pic.bmp", 0), 0);
    // 17 is Q:, which is not mapped.
    EXPECT_EQ(_chdrive(17), -1);
    // Done after the return to C:, so the drive being removed is not the current one.
    platform::UnmapDrive('D');
    EXPECT_EQ(GetDriveType("D:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(Files, SplitPath) {
    // The parts joined give the path again: the drive keeps its colon, the folder its last slash
    // and the extension its dot. Only the last dot of the file name starts an extension, and a dot
    // in a folder name, as in "\dir.x\name", does not count.
    struct Case {
        const char* path;
        const char *drive, *dir, *fname, *ext;
    } cases[] = {
        {"C:\\dir\\sub\\name.ext", "C:", "\\dir\\sub\\", "name", ".ext"},
        {"name.tar.gz", "", "", "name.tar", ".gz"},
        {"D:relative/name", "D:", "relative/", "name", ""},
        {"\\dir.x\\name", "", "\\dir.x\\", "name", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
        _splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(fname, c.fname);
        EXPECT_STREQ(ext, c.ext);
    }
    char fname[_MAX_FNAME];
    const std::string longName(1000, 'n');
    // A null pointer means that part is not wanted.
    _splitpath(longName.c_str(), nullptr, nullptr, fname, nullptr); // cut, not overrun
    EXPECT_EQ(std::strlen(fname), static_cast<std::size_t>(_MAX_FNAME - 1));
}

TEST_F(Files, SystemFolders) {
    char buf[MAX_PATH];
    const UINT n = GetWindowsDirectory(buf, sizeof buf);
    EXPECT_EQ(buf, platform::WindowsPathOf(folder.Path() + "/windows"));
    // Too small a buffer gives the size needed, terminator included, as with GetCurrentDirectory.
    EXPECT_EQ(GetWindowsDirectory(buf, 3), n + 1);
    // The fixture writes nothing there, so the folder must have been made by the platform's own
    // calls.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/windows"));

    ASSERT_GT(GetTempPath(sizeof buf, buf), 0u);
    // The closing backslash lets a caller append a file name directly.
    EXPECT_EQ(std::string(buf).back(), '\\');
    ASSERT_GT(GetModuleFileName(nullptr, buf, sizeof buf), 0u);
    EXPECT_NE(std::string(buf).find("platform_kernel_tests"), std::string::npos);
    // Unlike the folder calls, this one cuts the path: a buffer of 4 gets three characters and the
    // terminator, and the result is the buffer size, not the size needed.
    EXPECT_EQ(GetModuleFileName(nullptr, buf, 4), 4u);
    EXPECT_EQ(std::strlen(buf), 3u);

    DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    ASSERT_EQ(GetDiskFreeSpace("C:\\", &sectors, &bytes, &freeClusters, &total), TRUE);
    // The free space must fit a signed 32-bit number, since callers multiply these values in 32
    // bits. The check itself widens first, so that a product too large cannot wrap and pass.
    EXPECT_LE(std::uint64_t{sectors} * bytes * freeClusters, 0x7FFFFFFFull);
    EXPECT_EQ(GetDiskFreeSpace("Q:\\", &sectors, &bytes, &freeClusters, &total), FALSE);
}

// A regular file is replaced whole; a symbolic link is followed and survives; a file that
// is not a regular one (a device, a pipe) is written in place, never renamed over.
TEST_F(Files, AtomicWritesReplaceFilesAndWriteThroughLinksAndDevices) {
    namespace fs = std::filesystem;
    // Takes a host path and turns it into a Windows one for the call; `why` receives the reason
    // for a failure when the caller asks for it.
    auto write = [](const std::string& host, const std::string& text, std::string* why = nullptr) {
        const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
        return platform::WriteFileAtomically(platform::WindowsPathOf(host), {bytes, text.size()}, why);
    };
    ASSERT_TRUE(write(Host("Data/Sub/File.TXT"), "new"));
    EXPECT_EQ(folder.Read("Data/Sub/File.TXT"), "new");

    // A relative target counts from the link's own folder, Data, so it names Data/Sub/File.TXT.
    fs::create_symlink("Sub/File.TXT", Host("Data/link.txt"));
    ASSERT_TRUE(write(Host("Data/link.txt"), "through the link"));
    EXPECT_TRUE(fs::is_symlink(Host("Data/link.txt")));
    EXPECT_EQ(folder.Read("Data/Sub/File.TXT"), "through the link");
    // A link to a file not there yet makes the file it names.
    fs::create_symlink(Host("dibs/new.bin"), Host("dangling"));
    ASSERT_TRUE(write(Host("dangling"), "made"));
    // Had the new file been renamed over the link itself, this would now be a regular file and
    // dibs/new.bin would not exist.
    EXPECT_TRUE(fs::is_symlink(Host("dangling")));
    EXPECT_EQ(folder.Read("dibs/new.bin"), "made");

    fs::create_symlink("/dev/null", Host("null"));
    ASSERT_TRUE(write(Host("null"), "gone"));
    EXPECT_TRUE(fs::is_symlink(Host("null")));
    // The device must still be a device after the write.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    ASSERT_EQ(::mkfifo(Host("pipe").c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(write(Host("pipe"), "nobody reads", &why)); // fails at once, never waits
    EXPECT_NE(why.find("pipe"), std::string::npos);
    // The reader must be open before the next write, which would fail without one as above.
    // O_NONBLOCK lets it open while there is no writer yet.
    const int reader = ::open(Host("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(write(Host("pipe"), "piped"));
    char got[8] = {};
    // At most seven bytes are read, so the zeroed array keeps a terminator after "piped".
    EXPECT_EQ(::read(reader, got, sizeof got - 1), 5);
    EXPECT_STREQ(got, "piped");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(Host("pipe")));
    // No temporary file may stay behind in the top folder, where the links, the device and the
    // pipe were written, the failed write to the pipe included.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

} // namespace
