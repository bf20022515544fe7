// Dropped files: the desktop's drop becomes WM_DROPFILES with an HDROP that lists the
// files in Windows form and the point they were let go at.
#include "platform/user/desktop.h"
#include "platform/user/queue.h"
#include "platform/win.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Each accepted drop is stored in a table under a fresh index, and the HDROP carried by
// WM_DROPFILES is just that index in handle form. DeliverDroppedFiles fills the entry, the query
// functions read it, and it stays until DragFinish erases it or ResetDrops empties the table. A
// query with a finished handle finds no entry and returns 0. ScriptFileDrop works ahead of all
// this: it only queues a timed drop event on a scripted backend.
struct Drop {
    std::vector<std::string> files;
    POINT point{};
    bool inClient = false;
};

struct DropTable {
    std::map<std::uintptr_t, Drop> drops;
    std::uintptr_t next = 1;
};

DropTable& Drops() {
    static auto* t = new DropTable; // never destroyed: static objects call in at exit
    return *t;
}

Drop* Find(HDROP h) {
    const auto it = Drops().drops.find(HandleIndex(h));
    return it == Drops().drops.end() ? nullptr : &it->second;
}

bool Accepts(HWND h) { return (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }

} // namespace

namespace platform::user {

bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& hostPaths) {
    HWND target = WindowFromPoint(screen);
    // A child without the accept style passes the drop up to its parent. The climb ends at a
    // window without WS_CHILD, because GetParent would give a popup's owner there, not a window
    // containing it.
    while (target && !Accepts(target))
        target = (GetWindowLong(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
    if (!target || hostPaths.empty())
        return false;
    Drop drop;
    for (const std::string& host : hostPaths) {
        const std::string windows = WindowsPathOf(host);
        // A file no drive holds cannot be named to the program.
        if (!windows.empty())
            drop.files.push_back(windows);
    }
    if (drop.files.empty())
        return false;
    // The point is relative to the accepting window, which may be an ancestor of the one under the
    // pointer. A drop on the caption gives a negative y and inClient false.
    drop.point = screen;
    ScreenToClient(target, &drop.point);
    RECT client;
    GetClientRect(target, &client);
    drop.inClient = PtInRect(&client, drop.point) != FALSE;
    const std::uintptr_t index = Drops().next++;
    Drops().drops[index] = std::move(drop);
    return PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(HandleFromIndex<HDROP>(index)), 0) != FALSE;
}

// Numbering restarts at 1 as well, so a handle from before the reset must not be used afterwards:
// it could match a new drop.
void ResetDrops() { Drops() = DropTable{}; }

} // namespace platform::user

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd))
        return;
    const auto ex = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
    SetWindowLong(hwnd, GWL_EXSTYLE,
                  static_cast<LONG_PTR>(accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP h, UINT index, LPSTR buffer, UINT cch) {
    const Drop* d = Find(h);
    if (!d)
        return 0;
    // Tested before the range check, which would otherwise reject this value as an index.
    if (index == 0xFFFFFFFF)
        return static_cast<UINT>(d->files.size());
    if (index >= d->files.size())
        return 0;
    const std::string& path = d->files[index];
    // The length excludes the terminator, so a caller sizing a buffer from it must add one.
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (cch == 0)
        return 0;
    // One byte is kept for the terminator: an 8-character path with cch = 5 copies 4 characters
    // and returns 4. The zero check above keeps cch - 1 from wrapping around.
    const std::size_t n = std::min<std::size_t>(path.size(), cch - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP h, LPPOINT pt) {
    const Drop* d = Find(h);
    if (!d || !pt)
        return FALSE;
    *pt = d->point;
    // The point is filled in either way; FALSE here only says it lies outside the client area.
    return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP h) { Drops().drops.erase(HandleIndex(h)); }

namespace platform {

void ScriptFileDrop(const std::vector<std::string>& hostPaths, int x, int y, DWORD afterMs) {
    backend::Script* script = backend::ScriptOf(user::TheBackend());
    if (!script)
        return;
    backend::Event drop{backend::EventKind::FilesDropped, x, y};
    drop.files = hostPaths;
    // The delay counts from the later of the two times, which keeps scripted steps in order: clock
    // 1000, LastDue 1500 and afterMs 200 give 1700.
    script->Add(std::max(platform::ClockMilliseconds(), script->LastDue()) + afterMs, drop);
    user::NoteQueueChange();
}

} // namespace platform
