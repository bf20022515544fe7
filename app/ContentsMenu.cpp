// The owner-drawn menus: the Contents menu, whose entries are bands of one picture (with
// a highlighted twin) and lead to the modes and their groups, and the Display menu, drawn
// as text over the strip picture with an icon per item.
#include "Generic/Utils/ERROR/Error.h"
#include "app/ModeTables.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/Appw.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/WidgetHelpers.h"
#include "imaging/DIB.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct ContentsEntry {
    int command; // 0 for a group popup
    int bandTop, bandHeight, measuredHeight;
    int firstMode, lastMode; // the group's range of modes
};
constexpr int kContentsPictureWidth = 163;
constexpr std::array<ContentsEntry, 15> kContents = {{
    {2000, 0, 25, 25, 0, -1},
    {2001, 25, 29, 29, 0, -1},
    {2002, 54, 27, 27, 0, -1},
    {0, 81, 25, 23, 2701, 2706},
    {0, 106, 27, 27, 2101, 2108},
    {0, 133, 21, 22, 2201, 2204},
    {0, 154, 19, 16, 2301, 2309},
    {0, 173, 20, 21, 2501, 2507},
    {0, 193, 20, 22, 2601, 2611},
    {0, 213, 19, 22, 2612, 2619},
    {0, 232, 21, 21, 2401, 2407},
    {2005, 253, 26, 24, 0, -1},
    {3007, 279, 23, 23, 0, -1},
    {2003, 302, 29, 29, 0, -1},
    {2004, 331, 25, 25, 0, -1},
}};

// The modes of each group popup in menu order (0 a separator). Their texts are the mode
// table's, but for the issue globes, which the menu names as the stories are named.
const std::array<std::vector<int>, 8> kGroups = {{
    {2701, 2706, 2704, 2702, 2703, 2705},
    {2102, 2103, 2107, 0, 2104, 2108},
    {2201, 2202, 2203, 2204},
    {2301, 2302, 2303, 2304, 2305, 2306, 2307, 2308, 2309},
    {2501, 2502, 2503, 2504, 2505, 2506},
    {2602, 2604, 2606, 2607, 2608, 2609, 2611},
    {2612, 2613, 2615, 2616, 2618},
    {2402, 2403, 2404, 2406},
}};

const char* GroupItemText(int mode) {
    constexpr std::pair<int, const char*> kIssueGlobes[] = {{2612, "&Extinction"},
                                                            {2613, "&Habitat Loss"},
                                                            {2615, "&Oil Pollution"},
                                                            {2616, "O&verfishing"},
                                                            {2618, "&Population"}};
    for (const auto& [id, text] : kIssueGlobes) {
        if (id == mode)
            return text;
    }
    for (const ModeName& name : ModeNameTable()) {
        if (name.id == mode)
            return name.text;
    }
    return "";
}

constexpr std::array<UINT, 12> kDisplayIds = {135, 136, 140, 141, 142, 143, 144, 145, 146, 229, 230, 3400};

bool IsDisplayId(UINT id) {
    for (UINT display : kDisplayIds) {
        if (display == id)
            return true;
    }
    return false;
}

int DisplayIcon(UINT id) {
    constexpr std::pair<UINT, int> kIcons[] = {{140, 276}, {141, 277}, {142, 278}, {143, 279},  {144, 280}, {145, 281},
                                               {229, 282}, {230, 283}, {146, 284}, {3400, 285}, {135, 286}, {136, 287}};
    for (const auto& [command, icon] : kIcons) {
        if (command == id)
            return icon;
    }
    return 0;
}

// A check mark through three points, its strokes `width` pixels wide: the marks' strokes
// are steep, so each further pixel of width is the line once more one pixel to the right.
void DrawCheck(HDC dc, int x, int top, const POINT (&shape)[3], COLORREF colour, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int dx = 0; dx < width; ++dx) {
        POINT points[3];
        for (int i = 0; i < 3; ++i)
            points[i] = POINT{x + dx + shape[i].x, top + shape[i].y};
        Polyline(dc, points, 3);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The Display items' layout: the text area runs from 13 pixels right of the item's left
// edge to 8 left of its right edge; the icon stands at its start with 8 pixels after it,
// and a shortcut keeps a clear gap from the item's text. The menu is measured for its
// widest item, and at least 130 pixels wide.
constexpr int kDisplayTextLeft = 13;
constexpr int kDisplayTextRightInset = 8;
constexpr int kDisplayIconWidth = 16;
constexpr int kDisplayIconGap = 8;
constexpr int kDisplayShortcutGap = 16;
constexpr int kDisplayMinimumWidth = 130;
constexpr int kDisplayItemHeight = 16;
// Greyed texts: a dark grey over a light emboss, which reads on the light strip.
constexpr COLORREF kGreyedText = RGB(96, 96, 96);
constexpr COLORREF kGreyedEmboss = RGB(255, 255, 255);

HGDIOBJ SelectDisplayMenuFont(HDC dc) { return SelectObject(dc, GetTerroxXB11Font()); }

int TextWidth(HDC dc, const char* text, std::size_t length) {
    SIZE size{};
    if (length > 0)
        GetTextExtentPoint32(dc, text, static_cast<int>(length), &size);
    return size.cx;
}

// The width a Display item needs for its icon, its text and its shortcut in the menu's font.
int DisplayItemWidth(const char* text) {
    if (!text)
        return kDisplayMinimumWidth;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectDisplayMenuFont(screen);
    const char* tab = std::strchr(text, '\t');
    const std::size_t labelLength = tab ? static_cast<std::size_t>(tab - text) : std::strlen(text);
    int width = kDisplayTextLeft + kDisplayIconWidth + kDisplayIconGap + TextWidth(screen, text, labelLength) +
                kDisplayTextRightInset;
    if (tab)
        width += kDisplayShortcutGap + TextWidth(screen, tab + 1, std::strlen(tab + 1));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return std::max(width, kDisplayMinimumWidth);
}

// The Contents pictures' width as the menu must be measured for it: the system adds its
// check-mark column on older versions, and more room beside the text with large fonts.
int ContentsEntryWidth() {
    const DWORD version = GetVersion();
    int width = 164;
    if (LOBYTE(LOWORD(version)) == 4 || HIBYTE(LOWORD(version)) == 95)
        width += 4;
    else
        width -= LOWORD(GetMenuCheckMarkDimensions());
    return width - (framework::SystemFontHeight() < 18 ? 17 : 21);
}

// The top of the Contents menu's first entry, from the top of entry `index`: the entries'
// rows have their measured heights, which differ from the picture's bands.
int ContentsMenuTop(std::size_t index, int entryTop) {
    for (std::size_t i = 0; i < index && i < kContents.size(); ++i)
        entryTop -= kContents[i].measuredHeight;
    return entryTop;
}

} // namespace

// Whether a mode lies in the group of a Contents entry.
bool IsModeInContentsGroup(int index, int mode) {
    if (index < 0 || index >= static_cast<int>(kContents.size()))
        return false;
    const ContentsEntry& entry = kContents[static_cast<std::size_t>(index)];
    return mode >= entry.firstMode && mode <= entry.lastMode;
}

HMENU TerroxWin::buildContentsMenu() {
    HMENU bar = getMenuHandle();
    HMENU contents = CreatePopupMenu();
    if (!contents || !bar) {
        Error(3005, 0, "Error finding main menu");
        return nullptr;
    }
    InsertMenu(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(contents), "&Contents");
    contentsMenus[0] = contents;
    for (std::size_t index = 0; index < kContents.size(); ++index) {
        const ContentsEntry& entry = kContents[index];
        const auto data = reinterpret_cast<LPCSTR>(static_cast<std::intptr_t>(index));
        if (entry.command) {
            AppendMenu(contents, MF_OWNERDRAW, static_cast<UINT_PTR>(entry.command), data);
            continue;
        }
        // A group popup's handle is measured by its value: it must not be a Display id.
        HMENU group = CreatePopupMenu();
        while (group && IsDisplayId(static_cast<UINT>(reinterpret_cast<UINT_PTR>(group)))) {
            HMENU other = CreatePopupMenu();
            DestroyMenu(group);
            group = other;
        }
        for (int mode : kGroups[index - 3]) {
            if (mode)
                AppendMenu(group, MF_STRING, static_cast<UINT_PTR>(mode), GroupItemText(mode));
            else
                AppendMenu(group, MF_SEPARATOR, 0, nullptr);
        }
        AppendMenu(contents, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(group), data);
        contentsMenus[index - 2] = group;
    }
    CheckMenuItem(contents, 2000, MF_BYCOMMAND | MF_CHECKED);
    return contents;
}

LRESULT TerroxWin::Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item && item->CtlType == ODT_MENU) {
        if (item->itemData == static_cast<ULONG_PTR>(-1)) {
            item->itemWidth = kDisplayMinimumWidth;
            item->itemHeight = kDisplayItemHeight;
            return 1;
        }
        if (IsDisplayId(item->itemID)) {
            item->itemWidth = static_cast<UINT>(DisplayItemWidth(DisplayMenuItemText(item->itemID)));
            item->itemHeight = kDisplayItemHeight;
            return 1;
        }
        if (item->itemData < kContents.size()) {
            item->itemWidth = static_cast<UINT>(ContentsEntryWidth());
            item->itemHeight = static_cast<UINT>(kContents[item->itemData].measuredHeight);
            return 1;
        }
    }
    if (statChartMeasureItem(item))
        return 1;
    return Appw::Process_MEASUREITEM(msg, wParam, lParam);
}

void TerroxWin::paintStripCorner(HDC dc, const RECT& rect) {
    if (!modeStrip)
        return;
    BITMAP info{};
    GetObject(modeStrip, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, modeStrip);
    const int width = std::min<int>(rect.right - rect.left, info.bmWidth);
    const int height = std::min<int>(rect.bottom - rect.top, info.bmHeight);
    BitBlt(dc, rect.left, rect.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

LRESULT TerroxWin::ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item && item->CtlType != ODT_MENU && statChartDrawItem(item))
        return 1;
    if (!item || item->CtlType != ODT_MENU)
        return Appw::ProcessDrawItem(msg, wParam, lParam);
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const bool lit = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    const bool checked = (item->itemState & ODS_CHECKED) != 0;

    if (reinterpret_cast<HMENU>(item->hwndItem) == contentsMenus[0] && item->itemData < kContents.size()) {
        const ContentsEntry& entry = kContents[item->itemData];
        HDC memory = CreateCompatibleDC(dc);
        if (!memory) {
            Error(3003, 1);
            return 1;
        }
        HGDIOBJ old = SelectObject(memory, lit ? contHBitmap : contBitmap);
        if (!old) {
            Error(3005, 1, "Error load menu bitmap");
            DeleteDC(memory);
            return 1;
        }
        // Each band goes to its own place in the picture, so that the menu shows the
        // picture whole however the rows are measured.
        const int bandTop = ContentsMenuTop(item->itemData, r.top) + entry.bandTop;
        BitBlt(dc, r.left, bandTop, kContentsPictureWidth, entry.bandHeight, memory, 0, entry.bandTop, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        const int c = bandTop + (entry.bandHeight - 10) / 2;
        constexpr POINT kMark[3] = {{5, 5}, {7, 10}, {12, 0}};
        if (checked || IsModeInContentsGroup(static_cast<int>(item->itemData), currentMode()))
            DrawCheck(dc, r.left, c, kMark, RGB(255, 255, 255));
        return 1;
    }
    if (item->itemData == static_cast<ULONG_PTR>(-1)) {
        paintStripCorner(dc, r);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        const int middle = (r.top + r.bottom) / 2;
        MoveToEx(dc, r.left, middle, nullptr);
        LineTo(dc, r.right, middle);
        SelectObject(dc, old);
        DeleteObject(pen);
        return 1;
    }
    if (!IsDisplayId(item->itemID))
        return Appw::ProcessDrawItem(msg, wParam, lParam);

    const int saved = SaveDC(dc);
    COLORREF textColour = RGB(0, 0, 0);
    if (lit) {
        HBRUSH brush = CreateSolidBrush(RGB(244, 147, 70));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        textColour = RGB(255, 255, 255);
    } else {
        if (backgroundBrush)
            FillRect(dc, &r, backgroundBrush);
        paintStripCorner(dc, r);
    }
    const bool greyed = (item->itemState & ODS_GRAYED) != 0;
    if (greyed)
        textColour = kGreyedText;
    RECT text{r.left + kDisplayTextLeft, r.top, r.right - kDisplayTextRightInset, r.bottom};
    if (HBITMAP icon =
            BitmapFromDibResource(GetAppInstance(), DisplayIcon(item->itemID), GetAppPalette(), DIB_RGB_COLORS, 0)) {
        BITMAP info{};
        GetObject(icon, sizeof info, &info);
        BltTransparent(dc, icon, text.left, text.top, RGB(255, 0, 255));
        DeleteObject(icon);
        text.left += info.bmWidth + kDisplayIconGap;
    }
    SelectDisplayMenuFont(dc);
    SetBkMode(dc, TRANSPARENT);
    const char* label = reinterpret_cast<const char*>(item->itemData);
    char buffer[80] = {};
    GetMenuString(reinterpret_cast<HMENU>(item->hwndItem), item->itemID, buffer, sizeof buffer, MF_BYCOMMAND);
    if (!buffer[0] && label)
        std::snprintf(buffer, sizeof buffer, "%s", label);
    const char* shortcut = nullptr;
    if (char* tab = std::strchr(buffer, '\t')) {
        *tab = '\0';
        shortcut = tab + 1;
    }
    auto drawTexts = [&](const RECT& area, COLORREF colour) {
        SetTextColor(dc, colour);
        RECT at = area;
        if (shortcut)
            DrawText(dc, shortcut, -1, &at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_RIGHT);
        at = area;
        DrawText(dc, buffer, -1, &at, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    };
    // A greyed item on the strip is embossed: its text once in white one pixel lower
    // right, then in grey over it.
    if (greyed && !lit) {
        RECT emboss = text;
        OffsetRect(&emboss, 1, 1);
        drawTexts(emboss, kGreyedEmboss);
    }
    drawTexts(text, textColour);
    if (checked) {
        // A tick of two-pixel strokes, so that it reads on the strip.
        constexpr POINT kMark[3] = {{5, 7}, {7, 12}, {12, 2}};
        DrawCheck(dc, r.left, r.top, kMark, lit ? RGB(255, 255, 255) : RGB(0, 0, 0), 2);
    }
    RestoreDC(dc, saved);
    return 1;
}
