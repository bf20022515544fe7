// The place finder: a one-line search field above an owner-drawn list of place names with
// their mini icons. Typing selects the first item that begins with the typed text, the
// arrow and page keys move the selection, Enter reports a choice to the parent, and a
// click copies the item's name into the field. An empty list keeps one hidden placeholder
// item so that the owner-drawn list paints its background, and answers every query as an
// empty list.
#pragma once

#include "framework/EditField.h"
#include "framework/widgets/ListBoxes.h"

class EditListBox;

// The search field; its control id is the list's + 500.
class SearchEdit : public EditField {
public:
    explicit SearchEdit(EditListBox* owner) : owner(owner) {}
    SearchEdit(int id, EditListBox* owner) : EditField(id), owner(owner) {}
    ~SearchEdit() override = default;

    LRESULT Process_GETDLGCODE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CHAR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    HBRUSH ctlColour(UINT msg, HDC hdc, HWND hwnd) override;

private:
    EditListBox* owner;
};

class EditListBox : public BitmapListBox {
public:
    static constexpr const char* kPlaceholderText = "^_Invisible.Text_^";

    EditListBox();
    explicit EditListBox(int id);
    EditListBox(int id, int placeType);
    ~EditListBox() override = default;

    BOOL DestroyW() override;
    LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    HBRUSH setBackgroundBrush(HBRUSH brush) override;
    void clear() override;
    HBRUSH ctlColour(UINT msg, HDC hdc, HWND hwnd) override;
    LRESULT measureItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL CreateW(HWND parent, WindowRect rect, DWORD style) override;
    BOOL CreateW(HWND parent, WindowRect rect) override;
    using BitmapListBox::CreateW;
    void drawListItem(const DRAWITEMSTRUCT& item) override;

    // Moves the field to (x, y) and the list below it.
    BOOL MoveW(int x, int y, int width, int height, BOOL repaint);
    using BitmapListBox::MoveW;
    // The search field's colours, for the application window's colour requests.
    HBRUSH editCtlColour(UINT msg, HDC hdc, HWND hwnd);

    SearchEdit& searchField() { return search; }
    // Whether drawing the selected item copies its text into the field (1, the default);
    // the main window switches it off while it repaints everything.
    void setCopySelection(int on) { copySelection = on ? 1 : 0; }
    // Whether every item shows the country icon whatever the place type; the main window
    // sets it while the statistics mode lists countries by their figures.
    void setCountryIcons(bool on) { countryIcons = on; }
    bool showsCountryIcons() const { return countryIcons; }
    int showsPlaceholder() const { return placeholder; }
    int getFieldHeight() const { return fieldHeight; }

private:
    friend class SearchEdit;

    // Selects the first item that begins with the text unless it is selected already.
    void selectFirstBeginningWith(const char* text);
    // The selected item's text cut to `most` characters; false without a selection.
    bool selectedText(char* buffer, int most);
    void selectAllOfField();

    SearchEdit search;
    int copySelection = 1;
    RECT composite{};
    HFONT font = nullptr;
    int placeholder = 0;
    int busy = 0;
    int rowHeight = 16;
    int placeType = 0;
    bool countryIcons = false;
    int fieldHeight = 20;
};
