// The program's lists: system list boxes with fixed-height owner-drawn items drawn by
// their objects, optionally over a background picture, and the fill of a list with place
// names (all countries, the main window's country list, or a group's members in order).
#pragma once

#include "framework/ChildWindow.h"

#include <cstdint>
#include <span>

class BitmapListBox : public Control {
public:
    BitmapListBox() = default;
    explicit BitmapListBox(int id) : Control(id) {}
    ~BitmapListBox() override = default;

    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT, WPARAM, LPARAM) override { return 1; }
    LRESULT ProcessControlCommand(UINT, WPARAM, LPARAM) override { return 1; }
    BOOL drawItem(DRAWITEMSTRUCT* item) override;
    HBRUSH ctlColour(UINT msg, HDC hdc, HWND hwnd) override;
    // Item height 16.
    LRESULT measureItem(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The list without WS_VISIBLE, or-ed with the style; the second form visible.
    virtual BOOL CreateW(HWND parent, WindowRect rect, DWORD style);
    virtual BOOL CreateW(HWND parent, WindowRect rect);
    using Control::CreateW;
    // The background bitmap's top-left part laid into the item rectangle.
    virtual void drawItemBackground(HDC hdc, const RECT& rect);
    virtual void drawListItem(const DRAWITEMSTRUCT& item) = 0;

    void setBackgroundBitmap(HBITMAP bitmap) { backgroundBitmap = bitmap; }
    void setPalette(HPALETTE newPalette) { palette = newPalette; }
    HBITMAP getBackgroundBitmap() const { return backgroundBitmap; }

protected:
    HPALETTE palette = nullptr;
    HBITMAP backgroundBitmap = nullptr;
};

class TextListBox : public BitmapListBox {
public:
    TextListBox() { setBackgroundBitmap(nullptr); }
    explicit TextListBox(int id) : BitmapListBox(id) { setBackgroundBitmap(nullptr); }
    ~TextListBox() override = default;

    HBRUSH ctlColour(UINT msg, HDC hdc, HWND hwnd) override;
    LRESULT measureItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void drawListItem(const DRAWITEMSTRUCT& item) override;
};

// The list's text of an item, cut to `most` characters; false when the list has no such
// item.
bool ListItemText(HWND list, int index, char* buffer, int most);

// Empties the list and fills it with place names: -2 all countries in the country order,
// -1 the main window's country list, any other value the members of that group resource
// sorted by their accent-free names.
void FillPlaceListBox(Control* listBox, int selector);
// The same; the submode is not read.
inline void FillPlaceListBox(Control* listBox, int selector, int) { FillPlaceListBox(listBox, selector); }

namespace framework {

// A picon table record: 26 little-endian bytes of which the lists read the kind (offset
// 10) and the place id (offset 12).
constexpr std::size_t kPiconRecordSize = 26;
std::int16_t PiconRecordKind(const BYTE* record);
std::int16_t PiconRecordPlace(const BYTE* record);
// The table's end record: zeros at 0 and 4, -1 in the seven 16-bit fields from 8 and the
// 32-bit field at 22.
int IsEndPiconRecord(const BYTE* record);
// The records of the picon table RCDATA id, null after a continuable report when a step
// fails. The records stay in the program's resources.
std::span<const BYTE> LoadPiconResources(HINSTANCE instance, int id);

} // namespace framework
