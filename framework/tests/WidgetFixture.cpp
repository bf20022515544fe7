/*
 * Gives widget tests plain button, listbox and edit classes plus helpers for bitmaps, queued
 * commands and thumbnail resources. SetUp registers the three classes, then creates the parent
 * window. Of the three, the listbox has behaviour of its own: its procedure keeps strings, item
 * data and the selection in one static table keyed by window handle. That table outlives a single
 * test, so it is emptied both before and after each one.
 */
#include "framework/tests/WidgetFixture.h"

#include "framework/MainWindowLink.h"
#include "imaging/DIB.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

struct StandInList {
    std::vector<std::pair<std::string, LPARAM>> items;
    int selection = -1;
};

std::vector<std::pair<HWND, StandInList>>& Lists() {
    static std::vector<std::pair<HWND, StandInList>> lists;
    return lists;
}

// Creates the entry on first use, so a window needs no set-up message. The returned reference
// points into a vector: adding or erasing another window's entry may invalidate it.
StandInList& ListOf(HWND hwnd) {
    for (auto& [h, list] : Lists())
        if (h == hwnd)
            return list;
    Lists().push_back({hwnd, {}});
    return Lists().back().second;
}

bool PrefixNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

LRESULT StandInListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StandInList& list = ListOf(hwnd);
    int count = static_cast<int>(list.items.size());
    // Narrowing to int turns a WPARAM of -1 back into -1, which the cases below test for.
    int index = static_cast<int>(wParam);
    switch (msg) {
    case LB_ADDSTRING:
        list.items.push_back({reinterpret_cast<const char*>(lParam), 0});
        return count;
    case LB_INSERTSTRING:
        // -1 means append, and so does any index past the end, so the insert position stays within
        // 0 to count.
        if (index == -1 || index >= count)
            index = count;
        list.items.insert(list.items.begin() + index, {reinterpret_cast<const char*>(lParam), 0});
        return index;
    case LB_DELETESTRING:
        if (index < 0 || index >= count)
            return LB_ERR;
        list.items.erase(list.items.begin() + index);
        // The count was taken before the erase, so count - 1 is the new size. With three items,
        // selection 2 is cleared whichever row goes, while selection 1 keeps its number.
        if (list.selection >= count - 1)
            list.selection = -1;
        return count - 1;
    case LB_RESETCONTENT:
        list.items.clear();
        list.selection = -1;
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL:
        return list.selection;
    case LB_SETCURSEL:
        if (index < 0 || index >= count) {
            list.selection = -1;
            return LB_ERR;
        }
        list.selection = index;
        return index;
    case LB_GETTEXT:
        if (index < 0 || index >= count)
            return LB_ERR;
        // The caller's buffer must hold the text and its terminating zero; LB_GETTEXTLEN gives the
        // length without that zero.
        std::strcpy(reinterpret_cast<char*>(lParam), list.items[index].first.c_str());
        return static_cast<LRESULT>(list.items[index].first.size());
    case LB_GETTEXTLEN:
        if (index < 0 || index >= count)
            return LB_ERR;
        return static_cast<LRESULT>(list.items[index].first.size());
    case LB_GETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        return list.items[index].second;
    case LB_SETITEMDATA:
        if (index < 0 || index >= count)
            return LB_ERR;
        list.items[index].second = lParam;
        return 0;
    case LB_FINDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        for (int step = 1; step <= count; ++step) {
            // The search starts after the given row and wraps round to end on it. With three items
            // and index 2 it tries 0, 1, 2; index -1 starts at row 0. An empty list skips the
            // loop, so the modulo never divides by zero.
            int i = ((index < 0 ? -1 : index) + step) % count;
            if (PrefixNoCase(list.items[i].first, text))
                return i;
        }
        return LB_ERR;
    }
    case LB_GETSEL:
        return index == list.selection ? 1 : 0;
    case LB_GETTOPINDEX:
        return 0;
    case WM_DESTROY:
        for (auto it = Lists().begin(); it != Lists().end(); ++it)
            if (it->first == hwnd) {
                Lists().erase(it);
                break;
            }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterStandIn(const char* name, WNDPROC proc) {
    WNDCLASS existing{};
    // Class registrations outlast a test, so a name that is already known is left as it is.
    if (GetClassInfo(nullptr, name, &existing))
        return;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = nullptr;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

} // namespace

void WidgetTest::SetUp() {
    FrameworkTest::SetUp();
    Lists().clear();
    RegisterStandIn("button", DefWindowProc);
    RegisterStandIn("listbox", StandInListProc);
    RegisterStandIn("edit", DefWindowProc);
    ASSERT_TRUE(parent.Create(nullptr, WS_POPUP | WS_VISIBLE));
}

void WidgetTest::TearDown() {
    framework::SetMainWindowLink({});
    Lists().clear();
    FrameworkTest::TearDown();
}

// The caller owns the returned bitmap. It is deselected before the memory context is deleted.
HBITMAP WidgetTest::SolidBitmap(int width, int height, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT r{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The bitmap must not be selected into another device context, since GDI allows a bitmap in just
// one at a time.
COLORREF WidgetTest::PixelOf(HBITMAP bitmap, int x, int y) {
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    COLORREF colour = GetPixel(mem, x, y);
    SelectObject(mem, old);
    DeleteDC(mem);
    return colour;
}

// Empties the whole thread queue. Commands for the given window are collected undispatched; the
// rest is dispatched, and whatever that posts is picked up by the same loop. WM_QUIT is dropped.
std::vector<MSG> WidgetTest::TakeCommands(HWND hwnd) {
    std::vector<MSG> commands;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == hwnd && msg.message == WM_COMMAND) {
            commands.push_back(msg);
            continue;
        }
        if (msg.message != WM_QUIT)
            DispatchMessage(&msg);
    }
    return commands;
}

void WidgetTest::RegisterThumbs() {
    const int sizes[3][3] = {{288, 32, 32}, {289, 16, 32}, {290, 16, 16}};
    for (const auto& [id, w, h] : sizes) {
        // DIB rows are padded to a multiple of four bytes; the widths 32 and 16 already are.
        const int stride = (w + 3) & ~3;
        imgtest::Bytes bits(static_cast<std::size_t>(stride * h), 255);
        // Marks the centre with index 0 on a field of 255: for the 32 by 32 picture that is byte
        // 16 * 32 + 16 = 528.
        bits[static_cast<std::size_t>((h / 2) * stride + w / 2)] = 0;
        HDIB dib = imgtest::NewDib(8, w, h, bits);
        std::vector<BYTE> bytes;
        {
            DibLock lock(dib);
            // The bytes are copied out while the handle is locked; the inner scope ends the lock
            // before GlobalFree.
            bytes = DibFileBytes(lock.get());
        }
        GlobalFree(dib);
        platform::RegisterResource("DIB", MAKEINTRESOURCE(id), bytes);
    }
}
