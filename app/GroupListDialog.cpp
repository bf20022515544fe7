/*
 * Builds, drives and tears down the floating list of places, with its state in file-level
 * variables. openGroupList records which list is wanted and creates the dialog; InitDialog then
 * reads that request, makes the list box, hooks the controls and fills in the lines. A changed
 * selection goes through Command to TurnGlobeTo, while OK or a double click on a place goes to
 * showCountry and then closes. CloseGroupListDialog takes the hooks off, destroys the window,
 * whose WM_DESTROY runs Destroyed, and drops the list box last.
 */
#include "app/GroupListDialog.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/ModeTables.h"
#include "app/Preferences.h"
#include "app/TerroxWin.h"
#include "framework/AppInstance.h"
#include "framework/widgets/EditListBox.h"
#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "globe/GridLines.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AppPalette.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <memory>

namespace {

constexpr int kListId = 1001;
constexpr int kAllCountries = -2;
// The dialog's layout in pixels: its place in the main window's client area and its parts.
constexpr POINT kDialogAt{390, 74};
constexpr SIZE kDialogSize{224, 286};
constexpr RECT kListRect{16, 16, 16 + 180, 16 + 208};
constexpr RECT kCancelRect{9, 245, 9 + 88, 245 + 24};
constexpr RECT kOkRect{114, 245, 114 + 88, 245 + 24};

// Non-null also means that the dialog exists: InitDialog sets it and Destroyed clears it during
// DestroyWindow.
HWND groupListDialog = nullptr;
std::unique_ptr<EditListBox> groupListBox;
HBRUSH searchBrush = nullptr;

// One hooked control with the window procedure it had before; window and saved are null while it
// is not hooked.
struct Subclass {
    int id; // 0 is the search field
    WNDPROC saved = nullptr;
    HWND window = nullptr;
};
Subclass subclasses[4] = {{IDOK}, {IDCANCEL}, {kListId}, {0}};

// Gives each hooked control Enter and Escape as OK and Cancel. The commands are posted, not sent,
// because handling them destroys the very control whose procedure is running here. The key itself
// still goes on to the saved procedure.
LRESULT CALLBACK KeyForwardingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC saved = nullptr;
    for (const Subclass& s : subclasses) {
        if (s.window == window)
            saved = s.saved;
    }
    if (msg == WM_KEYUP && groupListDialog) {
        if (wParam == VK_RETURN)
            PostMessage(groupListDialog, WM_COMMAND, IDOK, 0);
        else if (wParam == VK_ESCAPE)
            PostMessage(groupListDialog, WM_COMMAND, IDCANCEL, 0);
    }
    return saved ? CallWindowProc(saved, window, msg, wParam, lParam) : DefWindowProc(window, msg, wParam, lParam);
}

HWND SearchField() { return groupListBox ? groupListBox->searchField().getHwnd() : nullptr; }

// Runs after the list box has been created, since the search field has no handle before that. A
// control that is not found keeps a null window and is passed over by RestoreControls.
void SubclassControls(HWND dialog) {
    for (Subclass& s : subclasses) {
        s.window = s.id ? GetDlgItem(dialog, s.id) : SearchField();
        if (s.window)
            s.saved = reinterpret_cast<WNDPROC>(
                SetWindowLongPtr(s.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeyForwardingProc)));
    }
}

// Clears each entry as it goes, so a second run changes nothing; Command relies on this when it
// calls CloseGroupListDialog after its own call.
void RestoreControls() {
    for (Subclass& s : subclasses) {
        if (s.window && s.saved && IsWindow(s.window))
            SetWindowLongPtr(s.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.saved));
        s.window = nullptr;
        s.saved = nullptr;
    }
}

void FocusSearch() {
    if (HWND field = SearchField()) {
        SetFocus(field);
        // Selects the whole text, so the next typed letter starts a new search instead of adding
        // to the old one.
        SendMessage(field, EM_SETSEL, 0, -1);
        RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// The selected line's place id; -1 for a line without one, 0 without a selection.
int SelectedPlace() {
    HWND list = groupListBox ? groupListBox->getHwnd() : nullptr;
    if (!list)
        return 0;
    const LRESULT line = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR)
        return 0;
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(line), 0);
    // The place id is the low 16 bits: data 0x00030012 gives 0x0012, place 18. LB_ERR must be
    // tested before the mask, which would turn -1 into 65535, a seemingly valid place.
    return data == LB_ERR ? -1 : static_cast<int>(data & 0xFFFF);
}

// Selects the place, except in the country view mode, and then turns the globe to it. Outside the
// globe modes, for the submodes 14 to 16 or without a current globe, the selection is all that
// happens.
void TurnGlobeTo(TerroxWin* win, int place) {
    if (win->currentMode() != kCountryViewMode)
        win->selectCountry(place);
    const int kind = win->submode();
    if (!IsGlobeMode(win->currentMode()) || (kind >= 14 && kind <= 16) || !gCurrentGlobe)
        return;
    BinaryAngle lat = 0;
    BinaryAngle lon = 0;
    getLatLongKindFromPlaceID(GetAppInstance(), place, &lat, &lon, 3);
    win->moveGlobeTo(gCurrentGlobe, lat, lon);
    HDC dc = GetDC(win->getHwnd());
    // The frame index is read after the move, and drawGlobe comes last, once the features, grid
    // lines and distance line have been updated for it.
    win->currentFrame = gCurrentGlobe->frameIndex;
    win->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    DrawGridLines(win->frameCursor, win->featureBits, win->globeFeaturesShown);
    win->drawDistanceMeasure(0);
    win->drawGlobe(dc);
    ReleaseDC(win->getHwnd(), dc);
}

BOOL InitDialog(HWND dialog) {
    PumpMessages();
    TerroxWin* win = theTerroxWin;
    if (win && win->modeParameters().piconsShown && gPreferences.piconDelay != 0)
        win->suspendPiconTimer();
    if (win)
        win->closeMapPinDialog();
    if (groupListDialog) {
        Error(3005, 1, "Group List dialog created when there is already one present");
        return FALSE;
    }
    groupListDialog = dialog;
    const bool all = win && win->isGroupListRequested();
    groupListBox = std::make_unique<EditListBox>(kListId, all ? 3 : 4);
    groupListBox->setCountryIcons(win && win->currentMode() == kStatisticsMode);
    // The pattern brush keeps its own copy of the bitmap, so the bitmap can go at once. The brush
    // must last as long as the field paints with it, and Destroyed deletes it.
    if (HBITMAP pattern = LoadBitmap(GetAppInstance(), "editBack")) {
        searchBrush = CreatePatternBrush(pattern);
        DeleteObject(pattern);
        groupListBox->searchField().setBackgroundBrush(searchBrush);
    }
    groupListBox->CreateW(dialog, WindowRect(kListRect.left, kListRect.top, kListRect.right - kListRect.left,
                                             kListRect.bottom - kListRect.top));
    SubclassControls(dialog);
    if (win) {
        win->reloadModeStrip();
        groupListBox->setBackgroundBitmap(win->getModeStrip());
        if (GetScreenBitsPerPixel() == 8)
            groupListBox->setPalette(AppPaletteHandle());
    }
    // Without a main window the list falls back to all countries and submode 3.
    FillPlaceListBox(groupListBox.get(), all || !win ? kAllCountries : win->getSelectedCountry(),
                     win ? win->submode() : 3);
    // Posted so that it arrives after this handler: returning TRUE from WM_INITDIALOG lets the
    // system set the focus to its default control, which would override a focus set here.
    PostMessage(dialog, WM_SETFOCUS, 0, 0);
    POINT at = kDialogAt;
    if (win) {
        // kDialogAt is relative to the main window's client area. With a small-screen offset of
        // 40, for example, y goes from 74 to 34 before the conversion to screen coordinates.
        at.y -= GetSmallScreenOffset();
        ClientToScreen(win->getHwnd(), &at);
    }
    MoveWindow(dialog, at.x, at.y, kDialogSize.cx, kDialogSize.cy, FALSE);
    MoveWindow(GetDlgItem(dialog, IDCANCEL), kCancelRect.left, kCancelRect.top, kCancelRect.right - kCancelRect.left,
               kCancelRect.bottom - kCancelRect.top, FALSE);
    MoveWindow(GetDlgItem(dialog, IDOK), kOkRect.left, kOkRect.top, kOkRect.right - kOkRect.left,
               kOkRect.bottom - kOkRect.top, FALSE);
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

INT_PTR Command(WPARAM wParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDOK || (id == kListId && code == LBN_DBLCLK)) {
        // No selection (0) just closes the dialog, as Cancel does.
        const int place = SelectedPlace();
        if (place == 0) {
            CloseGroupListDialog();
            return TRUE;
        }
        // The hooks come off before showCountry changes the view. Should that change already close
        // this dialog, the CloseGroupListDialog below finds none and returns 0.
        RestoreControls();
        if (place < 0) {
            Error(3005, 1, "Cannot retrieve place ID from main places list box");
            return TRUE;
        }
        if (theTerroxWin)
            theTerroxWin->showCountry(place);
        CloseGroupListDialog();
        return TRUE;
    }
    if (id == IDCANCEL) {
        CloseGroupListDialog();
        return TRUE;
    }
    if (id == kListId && code == LBN_SELCHANGE) {
        const int place = SelectedPlace();
        // Lines without a place are ignored. The focus goes back to the search field after the
        // globe has turned, so typing can continue.
        if (place > 0 && theTerroxWin) {
            TurnGlobeTo(theTerroxWin, place);
            FocusSearch();
            if (theTerroxWin->getSelectedCountry())
                theTerroxWin->showCountryPicon(theTerroxWin->getSelectedCountry());
        }
        return TRUE;
    }
    return FALSE;
}

// Handles WM_DESTROY, when the dialog has left the screen but its handle still works. That allows
// its rectangle to be mapped, as two points, into the main window, where the uncovered area is
// repainted at once.
void Destroyed(HWND dialog) {
    if (groupListDialog && theTerroxWin) {
        theTerroxWin->setGroupListRequested(0);
        RECT covered;
        GetClientRect(dialog, &covered);
        MapWindowPoints(dialog, theTerroxWin->getHwnd(), reinterpret_cast<POINT*>(&covered), 2);
        RedrawWindow(theTerroxWin->getHwnd(), &covered, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    if (searchBrush)
        DeleteObject(searchBrush);
    searchBrush = nullptr;
    groupListDialog = nullptr;
    // The same condition as in InitDialog, so that the timer suspended there is resumed here.
    if (theTerroxWin && theTerroxWin->modeParameters().piconsShown && gPreferences.piconDelay != 0)
        theTerroxWin->resumePiconTimer();
}

} // namespace

INT_PTR CALLBACK GroupListDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return InitDialog(window);
    case WM_SETFOCUS:
        // Reached through the message that InitDialog posts.
        FocusSearch();
        return TRUE;
    case WM_DRAWITEM:
        return groupListBox ? groupListBox->drawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) : FALSE;
    case WM_MEASUREITEM:
        if (groupListBox)
            groupListBox->measureItem(msg, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        return Command(wParam);
    case WM_DESTROY:
        Destroyed(window);
        return FALSE;
    default:
        return FALSE;
    }
}

// DestroyWindow sends WM_DESTROY before it returns, so Destroyed has finished by the time the list
// box object is released.
int CloseGroupListDialog() {
    if (!groupListDialog)
        return 0;
    RestoreControls();
    HWND dialog = groupListDialog;
    DestroyWindow(dialog);
    groupListDialog = nullptr;
    groupListBox.reset();
    return 1;
}

void DestroyGroupListDialog() { CloseGroupListDialog(); }

HWND GetGroupListDialog() { return groupListDialog; }

EditListBox* GetGroupListBox() { return groupListBox.get(); }

void TerroxWin::groupListCommand() { openGroupList(1); }

void TerroxWin::openGroupList(int allCountries) {
    // The order matters: closing an old dialog resets the request to 0 in Destroyed, so the new
    // value is set afterwards, and InitDialog reads it while CreateDialogParam is still running.
    CloseGroupListDialog();
    setGroupListRequested(allCountries);
    CreateDialogParam(GetAppInstance(), MAKEINTRESOURCE(219), getHwnd(), &GroupListDlgProc, 0);
}

void TerroxWin::closeModeDialogs() {
    closeMapPinDialog();
    CloseGroupListDialog();
}
