// The online service's client library, ZTPDLL32.dll, reached by ordinal. No such library
// is installed with the program, so unless one is registered (tests register stand-ins)
// loading fails and every visit says the service cannot be reached.
#pragma once

#include "platform/win.h"

#include <string>

namespace online {

inline constexpr const char* kClientLibraryName = "ZTPDLL32.dll";
// The status the visit's ordinal gives when it went well.
inline constexpr int kVisitSucceeded = 4;
// The text shown when the library cannot be loaded or lacks an ordinal.
inline constexpr const char* kLibraryMissingText =
    "The online service cannot be reached: its client library ZTPDLL32.dll is not installed.";

// The library's calls, by ordinal, with the types the library exports them with.
namespace ordinal {
using SignOn = int (*)(HWND owner, HINSTANCE instance, char* name, int nameSize, char* password, int passwordSize);
using StatusText = const char* (*)(int status);
using Visit = int (*)(const char* name, const char* password, const char* keyword, int, int);
using Connect = int (*)(HWND owner, HINSTANCE instance, const char* name, const char* password);
using Fetch = int (*)(const char* folder, int libraryNumber, const char* wanted);
using Available = int (*)();
using SetArea = int (*)(int kind, const RECT* area);
using SetFlag = int (*)(int on);
using SetStatusBox = int (*)(HINSTANCE instance, const char* dialogName);
using FetchedName = const char* (*)();
inline constexpr WORD kConnect = 1, kFetch = 2, kSignOn = 3, kAvailable = 5, kShowProgress = 7, kStatusText = 8,
                      kSetArea = 9, kSetStatusBox = 10, kKeepOpen = 11, kVisit = 15, kFetchedName = 16;
} // namespace ordinal

// Loads the library for the lifetime of the object.
class ClientLibrary {
public:
    ClientLibrary();
    ~ClientLibrary();
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    bool loaded() const { return module_ != nullptr; }
    // The export of an ordinal as its type; null when the library or the ordinal is missing.
    template <typename F> F get(WORD number) const {
        // Through void (*)(), the type every function pointer converts to and back from.
        const auto proc =
            reinterpret_cast<void (*)()>(module_ ? GetProcAddress(module_, MAKEINTRESOURCE(number)) : nullptr);
        return reinterpret_cast<F>(proc);
    }
    // The library's text for a status (ordinal 8), or a plain one when it has none.
    std::string statusText(int status) const;

private:
    HMODULE module_ = nullptr;
};

// The "Info" box that tells the user the library is missing.
void ShowLibraryMissing();

} // namespace online
