// A stand-in for the online service's client library, registered as ZTPDLL32.dll for a
// test: it records what it is called with and answers as the test sets it up.
#pragma once

#include "online/ClientLibrary.h"
#include "platform/win.h"

#include <cstring>
#include <string>
#include <vector>

namespace onlinetest {

struct StandIn {
    // Sign-on (ordinal 3): the answer, and what it fills in when it answers 1.
    int signOnAnswer = 0;
    std::string signOnName, signOnPassword;
    int signOnCalls = 0;
    // Visit (ordinal 15).
    int visitStatus = 7;
    std::vector<std::string> visitCalls; // "name|password|keyword"
    // News: available (5), fetch result (2), the name ordinal 16 gives, and the file the
    // fetch writes into the folder it is given ("" writes none).
    int available = 1;
    int fetchResult = 1;
    std::string fetchedName = "~UTK74FF.OMP";
    std::string fetchWrites = "~UTK74FF.OMP";
    std::string fetchFolder;
    int fetchLibraryNumber = -1;
    std::vector<std::string> calls; // the ordinals called, in order

    static StandIn*& Current() {
        static StandIn* current = nullptr;
        return current;
    }

    static int SignOn(HWND, HINSTANCE, char* name, int nameSize, char* password, int passwordSize) {
        StandIn& s = *Current();
        s.calls.push_back("3");
        ++s.signOnCalls;
        if (s.signOnAnswer == 1) {
            lstrcpyn(name, s.signOnName.c_str(), nameSize);
            lstrcpyn(password, s.signOnPassword.c_str(), passwordSize);
        }
        return s.signOnAnswer;
    }
    static const char* StatusText(int status) {
        static std::string text;
        text = status == 7 ? "The service is unavailable." : "Status " + std::to_string(status);
        return text.c_str();
    }
    static int Visit(const char* name, const char* password, const char* keyword, int, int) {
        StandIn& s = *Current();
        s.calls.push_back("15");
        s.visitCalls.push_back(std::string(name) + "|" + password + "|" + keyword);
        return s.visitStatus;
    }
    static int Connect(HWND, HINSTANCE, const char*, const char*) { return Note("1"); }
    static int Fetch(const char* folder, int libraryNumber, const char* wanted) {
        StandIn& s = *Current();
        s.calls.push_back("2");
        s.fetchFolder = folder;
        s.fetchLibraryNumber = libraryNumber;
        if (std::strcmp(wanted, "Don't Care") != 0)
            return -9;
        if (!s.fetchWrites.empty())
            if (FILE* f = platform::WinFopen((s.fetchFolder + s.fetchWrites).c_str(), "wb"))
                std::fclose(f);
        return s.fetchResult;
    }
    static int Available() {
        Note("5");
        return Current()->available;
    }
    static int SetArea(int, const RECT*) { return Note("9"); }
    static int ShowProgress(int) { return Note("7"); }
    static int KeepOpen(int) { return Note("11"); }
    static int SetStatusBox(HINSTANCE, const char*) { return Note("10"); }
    static const char* FetchedName() {
        Note("16");
        return Current()->fetchedName.c_str();
    }
    static int Note(const char* ordinal) {
        Current()->calls.push_back(ordinal);
        return 1;
    }

    StandIn() {
        Current() = this;
        using online::ordinal::kAvailable;
        auto e = [](WORD n, auto f) {
            return platform::ModuleExport{n, nullptr, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f))};
        };
        platform::RegisterBuiltInModule(online::kClientLibraryName,
                                        {e(3, &SignOn), e(8, &StatusText), e(15, &Visit), e(1, &Connect), e(2, &Fetch),
                                         e(kAvailable, &Available), e(9, &SetArea), e(7, &ShowProgress),
                                         e(11, &KeepOpen), e(10, &SetStatusBox), e(16, &FetchedName)});
    }
    ~StandIn() {
        platform::UnregisterBuiltInModule(online::kClientLibraryName);
        Current() = nullptr;
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
};

} // namespace onlinetest
