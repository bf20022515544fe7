// The clipboard: one set of formats owned by the layer, opened by one window at a time.
// Text is handed to the desktop's clipboard as it is set, and read from it when it
// holds text the program did not put there.
#include "platform/user/desktop.h"
#include "platform/win.h"

#include <cstring>
#include <map>
#include <string>

namespace {

struct Clipboard {
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    std::map<UINT, HANDLE> data;
    std::string lastSentText; // what we gave the desktop, to tell its own text from ours
};

Clipboard& C() {
    static auto* c = new Clipboard; // never destroyed: static objects call in at exit
    return *c;
}

void Free(UINT format, HANDLE h) {
    if (!h)
        return;
    if (format == CF_BITMAP)
        DeleteObject(static_cast<HBITMAP>(h));
    else
        GlobalFree(static_cast<HGLOBAL>(h));
}

void FreeAll() {
    for (auto& [format, h] : C().data)
        Free(format, h);
    C().data.clear();
}

HGLOBAL TextHandle(const std::string& text) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (mem) {
        std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
        GlobalUnlock(mem);
    }
    return mem;
}

std::string TextOf(HANDLE h) {
    const auto mem = static_cast<HGLOBAL>(h);
    const char* p = static_cast<const char*>(GlobalLock(mem));
    if (!p)
        return {};
    std::string text(p, strnlen(p, GlobalSize(mem)));
    GlobalUnlock(mem);
    return text;
}

bool RealDesktop() { return !platform::user::DesktopIsHeadless() && platform::user::HaveBackend(); }

// Text copied on the desktop by another program replaces what the clipboard holds.
void TakeDesktopText() {
    if (!RealDesktop())
        return;
    const auto text = platform::user::TheBackend().ClipboardText();
    if (!text || *text == C().lastSentText)
        return;
    FreeAll();
    C().owner = nullptr;
    C().lastSentText = *text;
    C().data[CF_TEXT] = TextHandle(platform::Utf8ToAnsi(*text));
}

} // namespace

BOOL OpenClipboard(HWND owner) {
    if (C().open && C().opener != owner)
        return FALSE;
    C().open = true;
    C().opener = owner;
    TakeDesktopText();
    return TRUE;
}

BOOL CloseClipboard() {
    if (!C().open)
        return FALSE;
    C().open = false;
    C().opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!C().open)
        return FALSE;
    FreeAll();
    C().owner = C().opener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE h) {
    if (!C().open || (format != CF_TEXT && format != CF_BITMAP && format != CF_DIB))
        return nullptr;
    if (auto it = C().data.find(format); it != C().data.end() && it->second != h)
        Free(format, it->second);
    C().data[format] = h;
    if (format == CF_TEXT && h && RealDesktop()) {
        C().lastSentText = platform::AnsiToUtf8(TextOf(h));
        platform::user::TheBackend().SetClipboardText(C().lastSentText);
    }
    return h;
}

HANDLE GetClipboardData(UINT format) {
    if (!C().open)
        return nullptr;
    const auto it = C().data.find(format);
    return it == C().data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    TakeDesktopText();
    const auto it = C().data.find(format);
    return it != C().data.end() && it->second ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return IsWindow(C().owner) ? C().owner : nullptr; }

namespace platform::user {

void ResetClipboard() {
    FreeAll();
    C() = Clipboard{};
}

} // namespace platform::user
