/*
 * Fills list boxes with place names and draws their rows. FillPlaceListBox clears the list and
 * picks a source by selector; the fillers here store each place id as item data, which a list's
 * drawing code can turn into an icon. Draw requests come in through drawItem, which filters them
 * and passes them to drawListItem, the step that the kinds of list override, with
 * drawItemBackground as a shared helper. ListItemText reads item text back within a bound, for
 * sorting and drawing alike.
 */
#include "framework/widgets/ListBoxes.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/WidgetHelpers.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceGroups.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

int listPressBusy = 0;
int listReleaseBusy = 0;

constexpr int kPiconTable = 27001;
constexpr int kCountryOrderList = 16007;

// The signed result matters: bytes FF FF read as -1, which the end-record test looks for. Reading
// byte by byte also needs no alignment of the data.
std::int16_t Le16(const BYTE* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::int32_t Le32(const BYTE* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// The place's name as the list shows it (Windows text), empty when it has none.
std::string PlaceListName(int id) {
    const char* name = getPlaceNameFromPlaceID(appInstance, id, 3);
    if (!name)
        return {};
    // Room for the same length plus the terminator, so the conversion must not make the text
    // longer.
    std::vector<char> text(std::strlen(name) + 1, '\0');
    MacToAnsiCopy(name, text.data());
    return text.data();
}

std::string WithoutAccents(const std::string& text) {
    std::string out(text.size(), '\0');
    StripAccents(text.c_str(), out.data());
    return out;
}

void AddWithData(HWND list, const std::string& name, int id, bool select) {
    LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at == LB_ERR)
        return;
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), id);
    // Posted, so the selection is made after the fill has finished. The index stays right only if
    // later names are added behind this item.
    if (select)
        PostMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void FillAllCountries(HWND list) {
    std::span<const BYTE> picons = framework::LoadPiconResources(appInstance, kPiconTable);
    if (picons.empty())
        return;
    HRSRC order = FindResource(appInstance, MAKEINTRESOURCE(kCountryOrderList), RT_RCDATA);
    if (!order) {
        Error(3005, 0, "FindResource kCOUNTRIES_LIST failed");
        return;
    }
    HGLOBAL loaded = LoadResource(appInstance, order);
    if (!loaded) {
        Error(3005, 0, "LoadResource kCOUNTRIES_LIST failed");
        return;
    }
    const BYTE* ids = static_cast<const BYTE*>(LockResource(loaded));
    if (!ids) {
        Error(3005, 0, "LockResource kCOUNTRIES_LIST failed");
        return;
    }
    const std::size_t idBytes = SizeofResource(appInstance, order);
    // The records before the end record (or the table's end).
    std::size_t records = picons.size() / framework::kPiconRecordSize;
    for (std::size_t r = 0; r < records; ++r)
        if (framework::IsEndPiconRecord(picons.data() + r * framework::kPiconRecordSize)) {
            records = r;
            break;
        }
    const int selected = framework::MainSelectedPlace();
    // Starts at the last record so that the first step wraps to record 0: with 5 records, (4 + 1)
    // % 5 is 0. With no records the inner loop does not run, so nothing is divided by 0.
    std::size_t lastTaken = records ? records - 1 : 0;
    for (std::size_t at = 0; at + 2 <= idBytes; at += 2) {
        const int id = Le16(ids + at);
        if (id == 0)
            break;
        // One pass over the table at most, starting after the record last taken: an id no
        // record has ends the search instead of looping for ever.
        for (std::size_t step = 1; step <= records; ++step) {
            const std::size_t r = (lastTaken + step) % records;
            const BYTE* record = picons.data() + r * framework::kPiconRecordSize;
            if (framework::PiconRecordPlace(record) != id)
                continue;
            // The first record with the id settles it: if its kind is not 4 the place is left out,
            // and the next search starts from the same point as this one.
            if (framework::PiconRecordKind(record) == 4) {
                lastTaken = r;
                const std::string name = PlaceListName(id);
                if (!name.empty())
                    AddWithData(list, name, id, id == selected);
            }
            break;
        }
    }
    if (FreeResource(loaded))
        Error(3005, 1, "FreeResource COUNTRIES_CTRY_LIST+ failed");
}

void FillGroup(HWND list, int group) {
    PlaceIdVector members;
    ExpandGroupKeepingComposites(appInstance, group, members);
    for (std::int16_t id : members) {
        if (id == 0)
            break;
        const std::string name = PlaceListName(id);
        if (name.empty())
            continue;
        const std::string key = WithoutAccents(name);
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        // The name goes before the first item that sorts after it, or at the end: with Chad and
        // Peru listed, Mali goes in at 1. The test is strict, so an equal name lands behind the
        // earlier one. strcmp makes the order case-sensitive.
        int position = count;
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            if (ListItemText(list, i, text, sizeof text - 1) &&
                std::strcmp(WithoutAccents(text).c_str(), key.c_str()) > 0) {
                position = i;
                break;
            }
        }
        LRESULT at =
            SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(name.c_str()));
        if (at != LB_ERR)
            SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), id);
    }
}

} // namespace

namespace framework {

std::int16_t PiconRecordKind(const BYTE* record) { return Le16(record + 10); }
std::int16_t PiconRecordPlace(const BYTE* record) { return Le16(record + 12); }

// An end record has 0 in bytes 0 to 7, then -1 in seven 16-bit values at offsets 8 to 20 and in a
// 32-bit one at 22. A record must therefore be at least 26 bytes long.
int IsEndPiconRecord(const BYTE* record) {
    if (Le32(record) != 0 || Le32(record + 4) != 0 || Le32(record + 22) != -1)
        return 0;
    for (int i = 0; i < 7; ++i)
        if (Le16(record + 8 + 2 * i) != -1)
            return 0;
    return 1;
}

std::span<const BYTE> LoadPiconResources(HINSTANCE instance, int id) {
    HRSRC resource = FindResource(instance, MAKEINTRESOURCE(id), RT_RCDATA);
    if (!resource) {
        Error(3005, 1, "LoadPiconResources - failed to find resource.");
        return {};
    }
    HGLOBAL handle = LoadResource(instance, resource);
    if (!handle) {
        Error(3005, 1, "LoadPiconResources - LoadResource H_PICON_RES failed");
        return {};
    }
    const BYTE* data = static_cast<const BYTE*>(LockResource(handle));
    if (!data) {
        Error(3005, 1, "LoadPiconResources - LockResource H_PICON_RES failed");
        return {};
    }
    // The span points into the module's own resource data, so the caller frees nothing. An empty
    // span means failure.
    return {data, SizeofResource(instance, resource)};
}

} // namespace framework

bool ListItemText(HWND list, int index, char* buffer, int most) {
    buffer[0] = '\0';
    // LB_GETTEXT takes no size limit, so the length is asked first and the whole text is read
    // before it is cut.
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length < 0)
        return false;
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())) == LB_ERR)
        return false;
    std::strncpy(buffer, text.data(), static_cast<std::size_t>(most));
    // strncpy adds no terminator when the text fills the count: with most at 79 and 100
    // characters, this sets buffer[79]. The buffer must hold most + 1.
    buffer[most] = '\0';
    return true;
}

void FillPlaceListBox(Control* listBox, int selector) {
    if (!listBox)
        return;
    HWND list = listBox->getHwnd();
    // In an EditListBox this brings the placeholder back; the first name added removes it, and it
    // stays when none is added.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Reported, and the fill goes on: a continuable report, since a fatal one would end it.
    if (!framework::MainWindow())
        ErrorShow(3410, 1, nullptr);
    if (selector == -2) {
        FillAllCountries(list);
    } else if (selector == -1) {
        if (const auto& fill = framework::GetMainWindowLink().fillCountryListBox)
            fill(listBox, 16005, 3);
    } else {
        FillGroup(list, selector);
    }
}

// ---- BitmapListBox

BOOL BitmapListBox::CreateW(HWND parent, WindowRect rect, DWORD style) {
    return Control::CreateW(parent, nullptr, "listbox", "Terrox List Box", 0x40A31051u | style, rect);
}

BOOL BitmapListBox::CreateW(HWND parent, WindowRect rect) {
    return Control::CreateW(parent, nullptr, "listbox", "Terrox List Box", 0x50A31051u, rect);
}

LRESULT BitmapListBox::ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RunUnlessBusy(listPressBusy, [&] { return DefaultProc(msg, wParam, lParam); });
}

LRESULT BitmapListBox::ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RunUnlessBusy(listReleaseBusy, [&] { return DefaultProc(msg, wParam, lParam); });
}

BOOL BitmapListBox::drawItem(DRAWITEMSTRUCT* item) {
    // An item id of -1 comes from an empty list, which has no item to draw. A request for a focus
    // change alone is skipped too, so no focus mark is drawn.
    if (item && item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        drawListItem(*item);
    return 1;
}

LRESULT BitmapListBox::measureItem(UINT, WPARAM, LPARAM lParam) {
    if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
        mis->itemHeight = 16;
    return 1;
}

HBRUSH BitmapListBox::ctlColour(UINT, HDC hdc, HWND) {
    SetTextColor(hdc, getTextColour());
    HBRUSH brush = getBackgroundBrush();
    LOGBRUSH lb{};
    if (ReadLogBrush(brush, lb))
        SetBkColor(hdc, lb.lbColor);
    return brush;
}

void BitmapListBox::drawItemBackground(HDC hdc, const RECT& rect) {
    if (!backgroundBitmap)
        return;
    const bool eightBit = GetScreenBitsPerPixel() == 8 && GetAppPalette();
    HPALETTE oldPalette = nullptr;
    if (eightBit) {
        oldPalette = SelectPalette(hdc, GetAppPalette(), FALSE);
        RealizePalette(hdc);
    }
    HDC mem = CreateCompatibleDC(hdc);
    if (mem) {
        HGDIOBJ old = SelectObject(mem, backgroundBitmap);
        // Both DCs need the same map mode, or one logical unit would mean different sizes in
        // source and target.
        SetMapMode(mem, GetMapMode(hdc));
        SIZE bitmap = framework::BitmapSize(backgroundBitmap);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        DPtoLP(hdc, corners, 2);
        POINT origin{0, 0};
        DPtoLP(mem, &origin, 1);
        // The copy is limited to the bitmap and starts at its origin, without tiling: a bitmap 200
        // wide in a row 300 wide leaves 100 unpainted, and each row shows the same top strip.
        const int w = std::min<int>(corners[1].x - corners[0].x, bitmap.cx);
        const int h = std::min<int>(corners[1].y - corners[0].y, bitmap.cy);
        BitBlt(hdc, corners[0].x, corners[0].y, w, h, mem, origin.x, origin.y, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    if (eightBit)
        SelectPalette(hdc, oldPalette, FALSE);
}

// ---- TextListBox

HBRUSH TextListBox::ctlColour(UINT, HDC hdc, HWND) {
    SetTextColor(hdc, getTextColour());
    SetBkMode(hdc, TRANSPARENT);
    SetBkColor(hdc, getBackColour());
    return getBackgroundBrush();
}

LRESULT TextListBox::measureItem(UINT, WPARAM, LPARAM lParam) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mis)
        return 1;
    mis->itemHeight = 13;
    HWND hwnd = getHwnd();
    if (HDC dc = GetDC(hwnd)) {
        // Must be the font that drawListItem uses, or the rows would not fit the text. The 13
        // above stands when no DC can be had.
        HGDIOBJ old = SelectObject(dc, GetTerrox10Font());
        const char* sample = "Some bollox text to measure";
        SIZE size{};
        GetTextExtentPoint32(dc, sample, static_cast<int>(std::strlen(sample)), &size);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        mis->itemHeight = static_cast<UINT>(size.cy);
    }
    return 1;
}

void TextListBox::drawListItem(const DRAWITEMSTRUCT& item) {
    HDC hdc = item.hDC;
    RECT r = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    // The solid fill comes first because the bitmap may be missing or smaller than the row. The
    // bitmap goes over the grey only, so a selected row stays plain black.
    FillRect(hdc, &r, reinterpret_cast<HBRUSH>(GetStockObject(selected ? BLACK_BRUSH : LTGRAY_BRUSH)));
    if (!selected)
        drawItemBackground(hdc, r);
    SetTextColor(hdc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // Room for the text and the ellipsis the fit may add.
    char text[256 + 3] = {};
    if (!ListItemText(item.hwndItem, static_cast<int>(item.itemID), text, 255))
        std::strcpy(text, "Unknown");
    SetBkMode(hdc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(hdc, GetTerrox10Font());
    // The text starts 4 pixels in, so it is fitted to the rest of the row: its end (or its
    // ellipsis) shows whole.
    constexpr int kTextInset = 4;
    // Needs the font selected above, since the fit is measured in this DC. A row 200 pixels wide
    // leaves 196 for the text.
    FitTextEllipsis(hdc, text, r.right - r.left - kTextInset);
    TextOut(hdc, r.left + kTextInset, r.top, text, static_cast<int>(std::strlen(text)));
    SelectObject(hdc, oldFont);
}
