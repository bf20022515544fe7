// Kernel services of the platform layer: memory, resources, settings files, registry,
// files and paths, time, strings. See win.h.
//
// Paths: every call here that takes a path accepts Windows paths ("C:\dir\file",
// "..\x", "dibs/pic.bmp"); "\" and "/" both separate components, and each component is
// matched without regard to case against the names that exist. Drive C: is the host's
// "/" and the only drive unless platform::MapDrive or TERROX_DRIVE_<letter>=<folder>
// adds one. The program opens stdio files with platform::WinFopen (and removes and
// renames them with WinRemove/WinRename) instead of fopen/remove/rename, which would
// take the path as a host path.
#pragma once

#include "platform/types.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using SIZE_T = std::size_t;

// ---- Memory.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Blocks are tokens of a table; GlobalLock gives a pointer that stays put until the
// block is reallocated or freed. Locking a resource handle gives its data.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block is still locked, FALSE once unlocked (or not locked at all).
BOOL GlobalUnlock(HGLOBAL hMem);
// A locked or fixed block grows only with GMEM_MOVEABLE in uFlags; null when refused.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// Null on success, the handle when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
UINT GlobalFlags(HGLOBAL hMem);
HGLOBAL GlobalHandle(LPCVOID pMem);
SIZE_T GlobalCompact(DWORD dwMinFree); // no-op

// ---- Resources.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

// Resources are looked up by type and name, each an id (MAKEINTRESOURCE, or "#123") or
// a text matched without regard to case. The instance is ignored: the program's
// embedded resources, the .res files loaded with platform::LoadResourceFile and those
// registered in code form one table; of two with the same type and name the one added
// last wins. Data stays valid and writable for the whole run. An executable gets its
// resource script compiled and linked with terrox_resources (cmake/Resources.cmake);
// the parsed forms of menus, dialogs, accelerators and icon groups are in
// platform/kernel/ResTemplates.h, the .res writer in platform/kernel/ResWriter.h.
HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// Prefers `wLanguage` (0 = any) and falls back to any language.
HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Keeps the data (it stays valid) and returns FALSE, which means success.
BOOL FreeResource(HGLOBAL hResData);

// ---- Libraries. The program's libraries are modules built into it: LoadLibrary finds
// one registered under the file name asked for (folder and ".dll" ignored, letter case
// too) and counts its users; a name no module answers to gives null. GetProcAddress takes
// an export's name or, as MAKEINTRESOURCE(n), its ordinal; null when the module has none.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// FALSE for a handle LoadLibrary did not give (or gave and took back).
BOOL FreeLibrary(HMODULE hLibModule);

// ---- Strings.
// String-table text of `id` (a string registered in code, else the resources), cut to
// `cchBufferMax - 1` characters and terminated. Returns the length copied, 0 when the
// string is missing or empty; a one-blank string has length 1.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

int lstrlen(LPCSTR lpString);
LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2);
// Copies at most iMaxLength - 1 characters and always terminates.
LPSTR lstrcpyn(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcat(LPSTR lpString1, LPCSTR lpString2);
int lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
// Compares without regard to case (Windows-1252 letters included).
int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);
// The C library's comparisons without regard to case: ASCII letters only, as in the "C"
// locale; _strnicmp compares at most `count` characters.
int _stricmp(const char* string1, const char* string2);
int _strnicmp(const char* string1, const char* string2, std::size_t count);
// Windows' formatting: %c %d %i %u %x %X %s %p with flags "-", "#", "0", width and
// precision; "l" means 32 bits and "I64"/"ll" 64 bits; no floating point, no "*".
// Output stops at 1024 characters; returns the length written.
int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...);
int wvsprintf(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);
// a * b / c rounded to nearest with a 64-bit product; -1 when c is 0 or on overflow.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---- Version: the values of Windows 95 (major 4, minor 0).
DWORD GetVersion();

// ---- Process.
// Reports the text (on stderr, and through the reporter the window layer installs,
// which shows it in a box) and ends the program with exit code -1.
[[noreturn]] void FatalAppExit(UINT uAction, LPCSTR lpMessageText);

// ---- Time.
// Milliseconds since the layer started, wrapping at 2^32 like the original.
DWORD GetTickCount();
// Waits; on the virtual clock this only moves the clock forward.
void Sleep(DWORD dwMilliseconds);

// ---- Private-profile files and win.ini.
// A file named without a folder ("terroxhi.ini") lives in the Windows folder; one with
// a folder (".\tx97_95.log") is relative to the current folder. Sections and keys are
// matched without regard to case. A null section lists the section names, a null key
// the section's keys, each terminated, with a final extra terminator; a list cut to
// the buffer returns nSize - 2. A value cut to the buffer returns nSize - 1.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize,
                              LPCSTR lpFileName);
// The value's leading decimal number (a leading "-" allowed); 0 when it has none, the
// default when the key is missing.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// The section's "key=value" lines, each terminated, with a final terminator.
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// Creates the file, section and key as needed and keeps everything else; a null value
// deletes the key and a null key the whole section. The file is replaced atomically.
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);

// ---- Registry: keys under HKEY_CLASSES_ROOT with default (unnamed) text values, kept
// in "registry.ini" in the Windows folder.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_BADKEY = 1010;
constexpr DWORD REG_SZ = 1;
using PHKEY = HKEY*;

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
// The default value of hKey\lpSubKey (lpSubKey may be null or empty). lpcbValue holds
// the buffer size and receives the size needed including the terminator; a buffer too
// small gives ERROR_MORE_DATA. A key without a value reads as "".
LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpValue, LPLONG lpcbValue);
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LONG RegCloseKey(HKEY hKey);

// ---- Drives, folders and module.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
constexpr int MAX_PATH = 260;

// These return the length copied, or the size needed (with the terminator) when the
// buffer is too small.
DWORD GetCurrentDirectory(DWORD nBufferLength, LPSTR lpBuffer);
UINT GetWindowsDirectory(LPSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPSTR lpBuffer, UINT uSize);    // the Windows folder too
DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer); // ends in "\"
// Cut to the buffer; returns nSize when cut.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// Changes the current folder, and the current drive when the path names one.
BOOL SetCurrentDirectory(LPCSTR lpPathName);
// DRIVE_FIXED for mapped drives, DRIVE_NO_ROOT_DIR otherwise (there are no CD-ROM
// drives unless a test maps one); a null root means the current drive.
UINT GetDriveType(LPCSTR lpRootPathName);
// At most 2 GB, as Windows 95 reports it.
BOOL GetDiskFreeSpace(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                      LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);
int _getdrive();         // 1 = A:
int _chdrive(int drive); // 0 on success, -1 when the drive does not exist

// ---- C runtime files (host O_ flags; O_BINARY and O_TEXT are 0 here).
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_TEXT
#define O_TEXT 0
#endif
#ifndef S_IREAD
#define S_IREAD S_IRUSR
#endif
#ifndef S_IWRITE
#define S_IWRITE S_IWUSR
#endif
constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;

// _open with O_CREAT | O_EXCL fails when the file exists, as usual.
int _open(const char* filename, int oflag, ...);
int _read(int fd, void* buffer, unsigned int count);
int _write(int fd, const void* buffer, unsigned int count);
int _close(int fd);
int _eof(int fd); // 1 at the end, 0 before it, -1 on error
long _filelength(int fd);
long _lseek(int fd, long offset, int origin);
int _access(const char* path, int mode); // mode 0 exists, 2 write, 4 read, 6 both
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
// FILE_ATTRIBUTE_READONLY when the file has no write permission for anyone, as a read-only
// attribute would stop whoever runs, or when this user may not write it.
// INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD GetFileAttributes(LPCSTR lpFileName);
int _fileno(FILE* stream);
// Splits "C:\dir\name.ext" into "C:", "\dir\", "name" and ".ext"; null parts are
// skipped and each part is cut to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;
constexpr HFILE HFILE_ERROR = -1;
constexpr int OFS_MAXPATHNAME = 128;
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;
// Sharing modes are accepted and ignored. OF_CREATE creates or empties the file.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle);
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes);
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
HFILE _lclose(HFILE hFile);

namespace platform {

namespace detail {
class HostAtomicFile;
}

// ---- Strings and text.
// Adds or replaces the string-table text of `id` (tests, and strings made at run time).
// Registered strings take precedence over the resources.
void RegisterString(UINT id, std::string text);
// Windows-1252 (the program's text) to and from UTF-16 and UTF-8; characters outside the
// code page become '?'.
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view text);
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);

// ---- Resources. Types and names as for FindResource.
constexpr WORD kDefaultResourceLanguage = 0x0409;
// Adds one resource (tests and data made at run time).
void RegisterResource(LPCSTR type, LPCSTR name, std::vector<BYTE> data);
// Adds every resource of a .res file (the data folder's). A damaged or missing file adds
// nothing, returns false and says why in `error`.
bool LoadResourceFile(const std::string& path, std::string* error = nullptr);
bool LoadResourceData(std::span<const BYTE> bytes, std::string* error = nullptr);
// The data of a resource, empty when there is none.
std::span<BYTE> ResourceBytes(LPCSTR type, LPCSTR name);

// ---- Files and paths.
// The host path of a Windows path; "" when it names a drive that does not exist.
std::string HostPath(std::string_view windowsPath);
// The Windows form ("C:\home\...") of a host path; "" when no drive holds it. Names
// Windows-1252 cannot spell show '?' there; the layer's own lookups (current folder,
// Windows folder) keep host names and so work in such folders all the same.
std::string WindowsPathOf(const std::string& hostPath);
// Maps drive `letter` to a host folder (tests: a CD-ROM drive is DRIVE_CDROM).
void MapDrive(char letter, const std::string& hostRoot, UINT driveType = DRIVE_FIXED);
void UnmapDrive(char letter); // not the current drive
// Takes the current drive and folder from the process's working folder (after a test
// changed it with chdir).
void SyncCurrentDriveWithHost();
bool SetCurrentFolder(std::string_view windowsPath);
std::string CurrentFolderWindowsPath(); // "C:\dir"
int CurrentDrive();                     // 0 = A:
bool ChangeDrive(int index);
UINT DriveType(int index);
// fopen, remove and rename over Windows paths. Text mode (no "b") reads CR LF as LF and
// stops at Ctrl-Z, and writes LF as CR LF.
// Every letter of the mode is honoured ('x' with 'w' fails when the file exists); an
// unknown one fails with EINVAL.
FILE* WinFopen(const char* path, const char* mode);
// WinFopen for a file a user or a file's contents name: the open never waits (for the
// other end of a pipe, say), and anything but a regular file is refused (errno EISDIR for
// a folder, EINVAL for a pipe, device or socket).
FILE* OpenRegularFile(const char* path, const char* mode);
int WinRemove(const char* path);
int WinRename(const char* from, const char* to);
// Writes a whole file through a temporary file beside it and a rename. A symbolic link
// is followed (and stays a link); a file that is not a regular one is written in place.
// `ownerOnly` makes the file readable and writable by the user alone (mode 0600).
bool WriteFileAtomically(const std::string& path, std::span<const BYTE> bytes, std::string* error = nullptr,
                         bool ownerOnly = false);
// The same, for a file written piece by piece through Stream(): nothing at the path
// changes before Commit() (a device or pipe, written in place, excepted), and a writer
// dropped without a successful Commit() leaves no temporary file behind. Stream() is null
// when the file cannot be opened; Error() says why.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path, bool ownerOnly = false);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    std::FILE* Stream() const;
    // Flushes the stream to the disk and puts the file in place; false, with Error(), when
    // any write failed or the file cannot be put in place.
    bool Commit();
    const std::string& Error() const;

private:
    detail::HostAtomicFile* file_; // owned; a raw pointer keeps <memory> out of this header
};
// The host folder of "the Windows folder": TERROX_WINDOWS_DIR, else
// $XDG_DATA_HOME/terrox, else ~/.local/share/terrox; made when missing. Tests set
// another with SetWindowsFolder (an empty text restores the default).
std::string WindowsFolder();
void SetWindowsFolder(const std::string& hostFolder);

// ---- Built-in libraries (see LoadLibrary). A module registered again replaces the
// exports of the earlier one; handles already given keep working.
struct ModuleExport {
    WORD ordinal;     // 0: by name only
    const char* name; // null: by ordinal only
    FARPROC proc;
};
void RegisterBuiltInModule(const std::string& fileName, std::vector<ModuleExport> exports);
void UnregisterBuiltInModule(const std::string& fileName);
// How many LoadLibrary handles of the module are not yet freed (tests).
int BuiltInModuleUsers(const std::string& fileName);

// ---- Protected storage of the user's secrets (passwords), one text per key. Where the
// desktop's keyring (a freedesktop Secret Service) answers on the session bus, secrets
// are stored, read and removed there; where none answers they are held in memory for
// this run only and nothing is written anywhere. The store is chosen on first use; a
// `secrets` file an earlier version left in the Windows folder is then moved into the
// keyring (or, with none, read into memory for this run), overwritten and removed.
// Tests use the memory store (TERROX_HEADLESS selects it too).
enum class SecretStoreKind { SecretService, Memory };
SecretStoreKind CurrentSecretStore();
// on: the memory store, emptied. off: the desktop's store, looked for anew on next use.
void UseMemorySecretStore(bool on);
// `label` is what a keyring manager shows for the entry. False when the store refused;
// `error` says why.
bool StoreSecret(const std::string& key, std::string_view secret, std::string_view label,
                 std::string* error = nullptr);
// False when the key has no secret or the store could not be read; only the latter sets
// `error`.
bool LoadSecret(const std::string& key, std::string& secret, std::string* error = nullptr);
// True when the key has no secret afterwards.
bool DeleteSecret(const std::string& key, std::string* error = nullptr);
// How long a keyring call may take, the keyring's own unlock prompt not counted (5 s).
void SetSecretServiceTimeout(unsigned milliseconds);
// Tests: called once while each keyring call is under way (null: none).
void SetSecretServiceCallHook(void (*hook)());

// ---- Process.
using FatalReporter = void (*)(const char* text);
void SetFatalAppExitReporter(FatalReporter reporter);

// ---- Random numbers with the program's arithmetic: RAND_MAX 32767, same sequence for
// a seed on every platform.
constexpr int kWinRandMax = 32767;
void WinSrand(unsigned int seed);
int WinRand();

// ---- The layer's clock. Real monotonic time by default; tests and the headless backend
// switch to a virtual clock that moves only when told or when code waits.
void UseVirtualClock(bool on);
bool IsVirtualClock();
// Moves the virtual clock forward (no effect on the real clock).
void AdvanceVirtualClock(std::uint64_t milliseconds);
// Monotonic milliseconds since the layer started, never wrapping.
std::uint64_t ClockMilliseconds();

} // namespace platform
