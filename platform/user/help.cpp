// WinHelp: a plain help window of the layer's own per help file, showing the file's
// text in a read-only field that scrolls. The first line of the file is its title.
#include "platform/user/desktop.h"
#include "platform/win.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr char kHelpClass[] = "TerroxHelp";
// Child id of the text field, given at its creation in Show and used by HelpProc to find it again.
constexpr int kTextId = 1;

// Maps the lower-cased path to its open window. Show adds entries, and WM_DESTROY in HelpProc
// removes them.
std::map<std::string, HWND>& Windows() {
    static auto* windows = new std::map<std::string, HWND>; // never destroyed: static objects call in at exit
    return *windows;
}

// Paths that differ only in case share one window. The cast to unsigned char is needed because
// tolower is undefined for negative char values.
std::string Key(const char* path) {
    std::string key = path;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// An unreadable file gives nullopt, but an empty one gives an empty string, which Show still opens
// as a window titled "Help".
std::optional<std::string> ReadHelpFile(const char* path) {
    FILE* f = platform::WinFopen(path, "rb");
    if (!f)
        return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

LRESULT CALLBACK HelpProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        // The field fills the whole client area. The lookup is checked because a size message can
        // come before Show has created the field.
        if (const HWND text = GetDlgItem(hwnd, kTextId))
            MoveWindow(text, 0, 0, LOWORD(static_cast<std::uintptr_t>(lParam)),
                       HIWORD(static_cast<std::uintptr_t>(lParam)), TRUE);
        return 0;
    case WM_SETFOCUS:
        // Focus goes on to the field so that the keyboard scrolls the text.
        if (const HWND text = GetDlgItem(hwnd, kTextId))
            SetFocus(text);
        return 0;
    case WM_DESTROY:
        for (auto it = Windows().begin(); it != Windows().end(); ++it)
            if (it->second == hwnd) {
                // Erasing invalidates the iterator, so the loop must stop here.
                Windows().erase(it);
                break;
            }
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterHelpClass() {
    WNDCLASS wc{};
    // The class is registered once; later calls find it and leave.
    if (GetClassInfo(nullptr, kHelpClass, &wc))
        return;
    wc.lpfnWndProc = &HelpProc;
    wc.hInstance = platform::SystemInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kHelpClass;
    RegisterClass(&wc);
}

BOOL Show(const char* path) {
    const std::string key = Key(path);
    // An open window is brought back without reading the file again. IsWindow guards against an
    // entry whose window is gone.
    if (const auto it = Windows().find(key); it != Windows().end() && IsWindow(it->second)) {
        ShowWindow(it->second, SW_SHOW);
        SetActiveWindow(it->second);
        return TRUE;
    }
    const auto text = ReadHelpFile(path);
    if (!text) {
        const std::string message = std::string("The help file ") + path + " could not be opened.";
        MessageBox(nullptr, message.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return FALSE;
    }
    // The title line ends at the first line break; the body follows it.
    const auto end = text->find_first_of("\r\n");
    // Without a line break end is npos, and substr then takes the whole text as the title.
    const std::string title = text->substr(0, end);
    std::string body = end == std::string::npos ? std::string() : text->substr(end);
    // Drops just the one break that ended the title: two characters for "\r\n", one for a lone
    // "\r" or "\n", none if the body is empty. "Title\r\n\r\nText" keeps its blank line at the top
    // of the body.
    body.erase(0, body.compare(0, 2, "\r\n") == 0 ? 2 : std::min<std::size_t>(1, body.size()));
    RegisterHelpClass();
    const HWND hwnd =
        CreateWindowEx(0, kHelpClass, title.empty() ? "Help" : title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                       CW_USEDEFAULT, 480, 360, nullptr, nullptr, platform::SystemInstance(), nullptr);
    if (!hwnd)
        return FALSE;
    RECT client;
    GetClientRect(hwnd, &client);
    CreateWindowEx(0, "Edit", body.c_str(), WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0,
                   client.right, client.bottom, hwnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTextId)),
                   platform::SystemInstance(), nullptr);
    // Recorded only once the window exists, so a failed creation leaves no entry behind.
    Windows()[key] = hwnd;
    ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

} // namespace

namespace platform::user {

// Forgets the windows without destroying them.
void ResetHelp() { Windows().clear(); }

} // namespace platform::user

BOOL WinHelp(HWND, LPCSTR path, UINT command, ULONG_PTR) {
    if (!path || !*path)
        return FALSE;
    switch (command) {
    // Quitting succeeds even if no window is open for the file. DestroyWindow makes HelpProc erase
    // the map entry, so the iterator must not be used after it.
    case HELP_QUIT: {
        const auto it = Windows().find(Key(path));
        if (it != Windows().end() && IsWindow(it->second))
            DestroyWindow(it->second);
        return TRUE;
    }
    // These commands all show the file from its start; the context number is not used.
    case HELP_CONTENTS:
    case HELP_CONTEXT:
    case HELP_FORCEFILE:
        return Show(path);
    default:
        return FALSE;
    }
}
