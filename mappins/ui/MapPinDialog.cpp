/*
 * Keeps one shared state record for the modeless pin dialog and moves values between it, the
 * window's fields and the pin table. A setup function fills the record, then CreateMapPinDialog
 * makes the window, whose WM_INITDIALOG runs Open to add or look up the pin and fill the fields.
 * Edits, mouse placing and icon choices write into the record and go on to the table through
 * UpdatePin, while a changed text or picture waits for Confirm. Confirm and Cancel both end in
 * Forget, which clears the record, destroys the window and tells the host.
 */
#include "mappins/ui/MapPinDialog.h"

#include "globe/PinLines.h"
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"
#include "mappins/ui/PinTextEdit.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/Subplist.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/minicons/minicons.h"
#include "imaging/AviFrames.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/JPEG/JPGTERROX.h"
#include "imaging/ScreenTransitions.h"
#include "platform/win.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kNameEdit = 1003;
constexpr int kLatitudeEdit = 1005;
constexpr int kLongitudeEdit = 1004;
constexpr int kIconList = 1001;
constexpr int kTextEdit = 1048;
constexpr int kMoreButton = 1052;
constexpr int kLessButton = 1056;
constexpr int kNameLimit = 30;
constexpr int kTextLimit = 30000;
constexpr int kCrossHairColourIndex = 47;
constexpr int kClientWidth = 472;
constexpr int kSmallHeight = 81;
constexpr int kExpandedHeight = 354;
constexpr RECT kPictureArea{225, 21, 460, 274};
constexpr int kZoomedHeight = 354;
constexpr int kNormalZoom = 0;
constexpr int kFullZoom = 2;
constexpr int kZoomSteps = 15;
constexpr int kZoomStepMs = 50;
constexpr int kZoomInCursor = 158;
constexpr int kZoomOutCursor = 159;
constexpr int kPinIconGroupsResource = 27304;
constexpr int kStandardPinIcon = 308;
constexpr int kIconListRows = 5;

// The values set up before the dialog exists and those used while it is open live in the same
// record. Forget resets only some of them, so position, icon, layout and pin kind carry over until
// the next setup.
struct DialogState {
    HWND window = nullptr;
    std::string name = "Untitled";
    BinaryAngle lat = 0;
    BinaryAngle lon = 0;
    int iconId = kStandardPinIcon;
    // 0 is the small layout and 1 the expanded one. 2 is small with More disabled too, for a
    // built-in pin that has neither text nor picture.
    int layoutState = 0;
    int pinKind = kUserMapPin;
    bool isNew = true;
    int editedId = 0;
    int pinId = 0;        // the pin the dialog shows
    MapPinEntry original; // the edited pin as it was, for Cancel
    PinBlob picture;      // the dialog's picture as it will be stored
    // Confirm writes the picture to the pin only when this is set, so an untouched picture keeps
    // its stored payload and chunk name.
    bool pictureChanged = false;
    HBITMAP bitmap = nullptr;
    SIZE bitmapSize{0, 0};
    int pictureZoom = kNormalZoom;
    RECT pictureRect{0, 0, 0, 0};
    bool zooming = false; // a click on the picture is being handled
    bool moving = false;  // a mouse move is being handled
    HCURSOR cursor = nullptr;
    std::unique_ptr<SubPopList> iconList; // the icon chooser, while the dialog is open
    // Set while the code itself writes the fields. SetDlgItemText raises EN_CHANGE just as typing
    // does, and the handlers skip it while this is true.
    bool busy = false;
    MapPinDialogHost host;
};

DialogState& S() {
    static DialogState state;
    return state;
}

bool Editable() { return S().pinKind == kUserMapPin; }

// Declared early because FreeBitmap and MakeBitmap refit the rectangle whenever the bitmap
// changes.
void FitPinPicture();

// With the size back at zero, FitPinPicture empties pictureRect, so clicks and painting no longer
// find a picture.
void FreeBitmap() {
    if (S().bitmap)
        DeleteObject(S().bitmap);
    S().bitmap = nullptr;
    S().bitmapSize = {0, 0};
    FitPinPicture();
}

// A device bitmap of the picture; none when it does not decode (reported by the decoder).
void MakeBitmap() {
    // The old bitmap goes first, so a payload that is empty or fails to decode leaves no picture
    // instead of the previous one.
    FreeBitmap();
    const PinBlob& p = S().picture;
    if (p.empty() || p.bytes.empty())
        return;
    HDIB dib = p.type == "JPEG" ? DecodeJpegMemory(p.bytes, 24) : DibFromMemory(p.bytes);
    if (!dib)
        return;
    S().bitmap = BitmapFromDib(dib, GetAppPalette(), DIB_RGB_COLORS, 0);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    // A top-down DIB has a negative height, hence the absolute value. If the lock fails the size
    // stays zero and nothing is drawn.
    if (info)
        S().bitmapSize = {info->biWidth, std::abs(info->biHeight)};
    GlobalUnlock(dib);
    GlobalFree(dib);
    FitPinPicture();
}

std::uint16_t IconField() { return MakeMapPinIconField(S().pinKind == kUserMapPin ? 1 : 0, S().iconId); }

// The pin in the table takes the dialog's values; its id stays.
void UpdatePin() {
    UpdateMapPin(S().pinId, S().lat, S().lon, S().name.c_str(), IconField());
    // While the fields are being filled the table still takes the values, but the host is not
    // told.
    if (S().busy)
        return;
    if (S().host.selectPin)
        S().host.selectPin(S().pinId);
    if (S().host.pinsChanged)
        S().host.pinsChanged(S().pinId);
    if (S().host.redrawGlobe)
        S().host.redrawGlobe();
}

// Writes both angles with three decimals under the busy flag. Without it each EN_CHANGE would
// parse the rounded text back and replace the exact angle. The flag is cleared at the end, even
// when the caller had set it.
void FillPosition() {
    char text[32];
    S().busy = true;
    std::snprintf(text, sizeof text, "%.3f", AngleToDegrees(S().lat));
    SetDlgItemText(S().window, kLatitudeEdit, text);
    std::snprintf(text, sizeof text, "%.3f", AngleToDegrees(S().lon));
    SetDlgItemText(S().window, kLongitudeEdit, text);
    S().busy = false;
}

// One entry of the icon chooser, drawn with the icon's mini picture: a group (-1) or an
// icon of the last group. The first choosable entry showing the dialog's icon becomes the
// current one.
void AddIcon(SubPopList& list, int group, const std::string& label, int iconId, bool choosable, bool& chosen) {
    HBITMAP picture = GetMiniIcon(iconId);
    list.addItem(group, label.c_str(), picture, iconId);
    if (picture)
        DeleteObject(picture);
    if (choosable && !chosen && iconId == S().iconId) {
        list.setCurSel(group, 0x7FFF);
        chosen = true;
    }
}

// The icon groups resource: a count, then per group a 16-byte name, its own icon number,
// an item count and the items' icon numbers (16-bit little-endian). Each group is a
// top-level entry with its own icon, its icons sub-entries without text.
void FillIcons(SubPopList& list) {
    // The dialog may be the first to need the pin icons, before any pin file was read.
    LoadMapPinIcons();
    const std::span<BYTE> groups = platform::ResourceBytes(RT_RCDATA, MAKEINTRESOURCE(kPinIconGroupsResource));
    // Reads a signed 16-bit value, so the bytes FF FF give -1. It does no range check; each caller
    // first makes sure that both bytes lie inside the resource.
    auto at16 = [&](std::size_t i) {
        return static_cast<int>(static_cast<std::int16_t>(groups[i] | (groups[i + 1] << 8)));
    };
    std::size_t pos = 2;
    // A missing or too short resource counts as zero groups and leads to the flat list at the end.
    const int count = groups.size() >= 2 ? at16(0) : 0;
    bool chosen = false;
    // A group takes 20 bytes plus 2 for each item: one with 3 items fills 26 bytes, and the next
    // starts right after. Both loops also stop at the end of the data, so a count larger than the
    // resource cannot read past it.
    for (int g = 0; g < count && pos + 20 <= groups.size(); ++g) {
        // A name that fills all 16 bytes has no terminator, so its length is bounded here.
        const std::string group(reinterpret_cast<const char*>(&groups[pos]),
                                strnlen(reinterpret_cast<const char*>(&groups[pos]), 16));
        AddIcon(list, -1, group, MapPinIconToIconID(at16(pos + 16)), false, chosen);
        const int items = at16(pos + 18);
        pos += 20;
        for (int i = 0; i < items && pos + 2 <= groups.size(); ++i, pos += 2)
            AddIcon(list, g, "", MapPinIconToIconID(at16(pos)), true, chosen);
    }
    // Without groups, icon numbers 0 to 60 become top-level entries that can be chosen themselves,
    // labelled "Icon 1" to "Icon 61".
    if (count == 0)
        for (int n = 0; n <= 60; ++n)
            AddIcon(list, -1, "Icon " + std::to_string(n + 1), MapPinIconToIconID(n), true, chosen);
}

// The chooser is made with the dialog and laid out with its fields.
void MakeIconList(HWND dialog) {
    auto list = std::make_unique<SubPopList>(kIconList, kIconListRows);
    // When the window cannot be made the list object is dropped and the dialog goes on without a
    // chooser.
    if (!list->CreateW(dialog, WindowRect{78, 140, 92, 16}))
        return;
    list->setPalette(GetAppPalette());
    FillIcons(*list);
    EnableWindow(list->getHwnd(), Editable());
    S().iconList = std::move(list);
}

// Sizes the window for the layout and places the controls. The two rows of fields keep their
// arrangement and move down as a block when expanded, to make room for the text and picture above
// them.
void Layout() {
    const bool expanded = S().layoutState == 1;
    RECT frame{0, 0, kClientWidth, expanded ? kExpandedHeight : kSmallHeight};
    // The layout heights are client heights, so the caption and borders are added before the
    // window is sized.
    AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLong(S().window, GWL_STYLE)), FALSE);
    SetWindowPos(S().window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The shift is 354 - 81 + 8 = 281, so the name edit at y 13 moves to 294, below the text and
    // picture areas that end at 274.
    const int top = expanded ? kExpandedHeight - kSmallHeight + 8 : 0;
    struct Place {
        int id, x, y, w, h;
    };
    const Place places[] = {
        {1038, 10, 21, 41, 30},         {kNameEdit, 53, 13, 132, 30},      {1055, 10, 54, 41, 30},
        {kIconList, 53, 51, 90, 18},    {1053, 190, 21, 36, 30},           {kLatitudeEdit, 228, 13, 71, 30},
        {1054, 190, 54, 36, 30},        {kLongitudeEdit, 228, 46, 71, 30}, {kLessButton, 305, 13, 58, 30},
        {kMoreButton, 305, 46, 58, 30}, {IDCANCEL, 382, 13, 80, 30},       {IDOK, 382, 46, 80, 30}};
    // Nothing is repainted move by move; the single InvalidateRect at the end redraws the dialog
    // in its new arrangement.
    for (const Place& p : places)
        MoveWindow(GetDlgItem(S().window, p.id), p.x, p.y + top, p.w, p.h, FALSE);
    HWND text = GetDlgItem(S().window, kTextEdit);
    MoveWindow(text, 10, 21, 204, 253, FALSE);
    ShowWindow(text, expanded ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(S().window, kMoreButton), !expanded && S().layoutState != 2);
    EnableWindow(GetDlgItem(S().window, kLessButton), expanded);
    EnableWindow(GetDlgItem(S().window, IDOK), Editable());
    InvalidateRect(S().window, nullptr, TRUE);
}

// Fills the controls from the state and the table. It needs pinId and the window set, and must run
// before Layout because it creates the icon chooser that Layout places.
void LoadFields() {
    HWND w = S().window;
    S().busy = true;
    SendDlgItemMessage(w, kNameEdit, EM_LIMITTEXT, kNameLimit, 0);
    SetDlgItemText(w, kNameEdit, S().name.c_str());
    FillPosition();
    // FillPosition has cleared the flag, so it is set again for the remaining fields.
    S().busy = true;
    for (int id : {kNameEdit, kLatitudeEdit, kLongitudeEdit, kTextEdit})
        SendDlgItemMessage(w, id, EM_SETREADONLY, !Editable(), 0);
    SendDlgItemMessage(w, kTextEdit, EM_LIMITTEXT, kTextLimit, 0);
    SetupEditControlWordBreakProc(GetDlgItem(w, kTextEdit));
    const MapPinEntry* pin = FindMapPin(S().pinId);
    std::string text = pin && !pin->text().empty() ? PinTextFromStored(pin->text().bytes, pin->textForm) : "";
    if (text.empty() && S().host.emptyPinTextPath) {
        // The default text is shown, not stored: the pin gets a text only when it is edited.
        std::vector<std::uint8_t> stored;
        const std::string path = S().host.emptyPinTextPath();
        if (!path.empty() && ReadPinTextFile(path.c_str(), kTextLimit, stored))
            text = PinTextFromStored(stored, 3);
    }
    SetDlgItemText(w, kTextEdit, text.c_str());
    // Confirm stores the text only when the edit's modify flag is set. Clearing it here keeps a
    // default text, or one merely looked at, from being written to the pin.
    SendDlgItemMessage(w, kTextEdit, EM_SETMODIFY, FALSE, 0);
    // The chooser has to exist before the loop below, which sends the font to it as well.
    MakeIconList(w);
    HFONT font = GetTerrox10Font();
    for (int id : {kNameEdit, kLatitudeEdit, kLongitudeEdit, kIconList, kTextEdit, IDOK, IDCANCEL, kMoreButton,
                   kLessButton, 1038, 1053, 1054, 1055})
        SendDlgItemMessage(w, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    S().busy = false;
}

// Runs inside CreateDialogParam, on WM_INITDIALOG. It settles which pin is edited, loads its
// picture and fields, and finally announces the pin through UpdatePin.
void Open(HWND window) {
    DialogState& s = S();
    s.window = window;
    // The pin may have left the table since the setup; the dialog then continues with the prepared
    // values as a new pin.
    if (s.isNew || !FindMapPin(s.editedId)) {
        s.isNew = true;
        // A new pin enters the table at once, so every later step works on a real id. Cancel
        // removes it again.
        s.pinId = AddMapPin(s.lat, s.lon, s.name.c_str(), IconField(), nullptr, nullptr, nullptr);
    } else {
        s.pinId = s.editedId;
        // The copy must be taken before the UpdatePin below writes to the entry, or Cancel would
        // have nothing unchanged to restore.
        s.original = *FindMapPin(s.editedId);
        if (s.host.moveGlobeTo)
            s.host.moveGlobeTo(s.lat, s.lon);
    }
    const MapPinEntry* pin = FindMapPin(s.pinId);
    s.picture = pin ? pin->picture() : PinBlob{};
    s.pictureChanged = false;
    s.pictureZoom = kNormalZoom;
    s.cursor = LoadCursor(nullptr, IDC_ARROW);
    MakeBitmap();
    LoadFields();
    Layout();
    SetWindowText(window, s.name.c_str());
    // Only user pins take dropped pictures and placing by mouse; Forget switches placing off
    // again.
    if (Editable()) {
        DragAcceptFiles(window, TRUE);
        if (s.host.setPinPlacing)
            s.host.setPinPlacing(true);
    }
    UpdatePin();
}

// The dialog goes; keptId is the pin it leaves in the table (0 when none).
void Forget(int keptId) {
    DialogState& s = S();
    HWND window = s.window;
    FreeBitmap();
    // The chooser's window goes with the dialog's, before its object.
    std::unique_ptr<SubPopList> iconList = std::move(s.iconList);
    // The state says closed before DestroyWindow, which sends messages synchronously. Whatever
    // asks for the dialog during the destruction, or from the host calls below, finds none open.
    s.window = nullptr;
    s.pinId = 0;
    s.editedId = 0;
    s.name = "Untitled";
    s.original = MapPinEntry{};
    s.picture = PinBlob{};
    if (window)
        DestroyWindow(window);
    iconList.reset();
    if (s.host.setPinPlacing)
        s.host.setPinPlacing(false);
    if (s.host.pinsChanged)
        s.host.pinsChanged(keptId);
    if (s.host.redrawGlobe)
        s.host.redrawGlobe();
    if (s.host.dialogClosed)
        s.host.dialogClosed();
}

std::string FieldText(int id) {
    char text[kTextLimit + 1] = {};
    GetDlgItemText(S().window, id, text, sizeof text);
    return text;
}

// Stores what the fields hold and closes the dialog. The position is read from the text again, so
// a latitude picked by mouse as 12.34567 is saved from the 12.346 shown. The name needs no
// reading, since its edit keeps s.name current.
void Confirm() {
    DialogState& s = S();
    s.lat = DegreesToAngle(PinLatitudeFromText(FieldText(kLatitudeEdit).c_str()));
    s.lon = DegreesToAngle(PinLongitudeFromText(FieldText(kLongitudeEdit).c_str()));
    // The table entry is updated first because the chunk names below are built from pin->name.
    UpdateMapPin(s.pinId, s.lat, s.lon, s.name.c_str(), IconField());
    if (MapPinEntry* pin = FindMapPin(s.pinId); pin && Editable()) {
        if (SendDlgItemMessage(s.window, kTextEdit, EM_GETMODIFY, 0, 0)) {
            const std::string text = FieldText(kTextEdit);
            // An emptied text removes the pin's text instead of storing a lone terminator.
            pin->setText(text.empty() ? PinBlob{}
                                      : PinBlob{"TEXT", PinBlobName(pin->name, "TEXT"), 0, 0, StoredFromPinText(text)});
            pin->textForm = 3;
        }
        if (s.pictureChanged) {
            // The copy gets its chunk name only now, since the pin may have been renamed after the
            // picture was dropped.
            PinBlob picture = s.picture;
            if (!picture.empty())
                picture.chunkName = PinBlobName(pin->name, picture.type);
            pin->setPicture(std::move(picture));
        }
    }
    // Forget sets pinId to zero, so the id is kept for the calls that follow.
    const int id = s.pinId;
    SetMapPinsAltered(1);
    Forget(id);
    if (s.host.selectPin)
        s.host.selectPin(id);
}

// Undoes the session in the table: a new pin is removed, and an edited one gets its whole saved
// entry back, text and picture included.
void Cancel() {
    DialogState& s = S();
    const int kept = s.isNew ? 0 : s.pinId;
    if (s.isNew)
        RemoveMapPin(s.pinId);
    else if (MapPinEntry* pin = FindMapPin(s.pinId))
        *pin = s.original;
    Forget(kept);
}

// Runs on each keystroke and parses only the edit that changed, so the other angle keeps its full
// precision. Half-typed text counts as well: on the way to -45 the pin passes through 0 and -4.
// The field is not rewritten, which leaves the caret alone.
void PositionChanged(bool latitude) {
    if (S().busy)
        return;
    const std::string text = FieldText(latitude ? kLatitudeEdit : kLongitudeEdit);
    if (latitude)
        S().lat = DegreesToAngle(PinLatitudeFromText(text.c_str()));
    else
        S().lon = DegreesToAngle(PinLongitudeFromText(text.c_str()));
    if (S().host.moveGlobeTo)
        S().host.moveGlobeTo(S().lat, S().lon);
    UpdatePin();
}

void OnCommand(int id, int code) {
    DialogState& s = S();
    switch (id) {
    case IDOK:
        // OK is also disabled for built-in pins in Layout; the test here covers a command that
        // arrives by another way.
        if (Editable())
            Confirm();
        return;
    case IDCANCEL:
        Cancel();
        return;
    case kMoreButton:
        s.layoutState = 1;
        Layout();
        return;
    case kLessButton:
        s.layoutState = 0;
        Layout();
        return;
    case kNameEdit:
        if (code == EN_CHANGE && !s.busy) {
            s.name = FieldText(kNameEdit).substr(0, kMapPinNameLength);
            SetWindowText(s.window, s.name.c_str());
            UpdatePin();
        }
        return;
    case kLatitudeEdit:
    case kLongitudeEdit:
        if (code == EN_CHANGE)
            PositionChanged(id == kLatitudeEdit);
        return;
    case kIconList:
        if (code == CBN_SELCHANGE) {
            HWND list = GetDlgItem(s.window, kIconList);
            const auto at = SendMessage(list, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, and the icon then stays as it was.
            if (at >= 0) {
                s.iconId = static_cast<int>(SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
                UpdatePin();
            }
        }
        return;
    default:
        return;
    }
}

// Tells whether a client point lies on a visible control. Hidden ones do not count, so in the
// small layout the text edit blocks no drop.
bool OnControl(HWND window, POINT p, int id) {
    HWND control = GetDlgItem(window, id);
    if (!control || !IsWindowVisible(control))
        return false;
    RECT r{};
    GetWindowRect(control, &r);
    POINT screen = p;
    // GetWindowRect answers in screen coordinates, so the point is converted to match.
    ClientToScreen(window, &screen);
    return PtInRect(&r, screen) != 0;
}

void OnDrop(HWND window, HDROP drop) {
    POINT at{};
    DragQueryPoint(drop, &at);
    char name[MAX_PATH] = {};
    // Index 0xFFFFFFFF asks for the number of files; a drop of several is ignored.
    const bool one = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) == 1;
    const bool onControls =
        OnControl(window, at, kTextEdit) || OnControl(window, at, IDOK) || OnControl(window, at, IDCANCEL);
    if (Editable() && one && !onControls && DragQueryFile(drop, 0, name, sizeof name) &&
        !PictureChunkTypeOf(name).empty()) {
        PinBlob picture;
        // The file is read into a local blob, so a failed read keeps the current picture. Success
        // changes only the dialog's state; the pin gets the picture in Confirm.
        if (ReadPinPictureFile(name, picture)) {
            S().picture = std::move(picture);
            S().pictureChanged = true;
            MakeBitmap();
            InvalidateRect(window, nullptr, TRUE);
        }
    }
    // Reached on every path, because the drop's memory must be released whether or not the file
    // was used.
    DragFinish(drop);
}

// The picture area of the zoom: beside the text, or the whole dialog.
RECT PictureArea(int zoom) {
    if (zoom == kNormalZoom)
        return kPictureArea;
    RECT client{};
    GetClientRect(S().window, &client);
    // Centres the zoomed area on the client height: at the expanded height of 354 the top is 0.
    const int top = (client.bottom - client.top) / 2 - kZoomedHeight / 2;
    return {0, top, kClientWidth, top + kZoomedHeight};
}

// The picture's rectangle for its size and the zoom: scaled to the area's width when
// zoomed or too wide, then down to its height when too tall; centred across, and down
// as well when zoomed.
void FitPinPicture() {
    DialogState& s = S();
    const RECT area = PictureArea(s.pictureZoom);
    const int areaW = area.right - area.left;
    const int areaH = area.bottom - area.top;
    int w = s.bitmapSize.cx, h = s.bitmapSize.cy;
    if (w <= 0 || h <= 0) {
        s.pictureRect = {0, 0, 0, 0};
        return;
    }
    const double ratio = static_cast<double>(w) / h;
    // Beside the text the area is 235 by 253 at (225, 21). A 400 by 600 picture becomes 235 by
    // 352, then 168 by 253 at left 258. One of 100 by 50 keeps its size at left 292; zoomed it is
    // enlarged to 472 by 236 with its top at 59.
    if (s.pictureZoom != kNormalZoom || w > areaW) {
        w = areaW;
        h = static_cast<int>(areaW / ratio);
    }
    if (h > areaH) {
        h = areaH;
        w = static_cast<int>(areaH * ratio);
    }
    const int left = area.left + (areaW - w) / 2;
    const int top = s.pictureZoom != kNormalZoom ? area.top + (areaH - h) / 2 : area.top;
    s.pictureRect = {left, top, left + w, top + h};
}

// Falls back to the arrow when the host supplies no function or no cursor, so the result can be
// used directly.
HCURSOR MainCursor(int id) {
    HCURSOR cursor = S().host.pointerCursor ? S().host.pointerCursor(id) : nullptr;
    return cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
}

// The rectangle is computed in the small layout too, where no picture is drawn, so the layout is
// tested as well.
bool OnPicture(POINT p) { return S().bitmap && S().layoutState == 1 && PtInRect(&S().pictureRect, p); }

void ShowZoomedAway(bool show) {
    ShowPinFields(show);
    for (int id : {kTextEdit, IDOK, IDCANCEL})
        ShowWindow(GetDlgItem(S().window, id), show ? SW_SHOW : SW_HIDE);
}

// A click on the picture: it fills the dialog, growing there from its place beside the
// text, or goes back.
void ToggleZoom() {
    DialogState& s = S();
    // A click that arrives while the zoom is still running is dropped.
    if (s.zooming)
        return;
    s.zooming = true;
    SetFocus(GetDlgItem(s.window, IDOK));
    const int zoom = s.pictureZoom == kNormalZoom ? kFullZoom : kNormalZoom;
    if (zoom == kFullZoom) {
        ShowZoomedAway(false);
        s.cursor = MainCursor(kZoomOutCursor);
    }
    // Taken before FitPinPicture overwrites the rectangle, as the start of the growing.
    const RECT from = s.pictureRect;
    s.pictureZoom = zoom;
    FitPinPicture();
    if (zoom == kFullZoom) {
        // Erases the hidden controls' places at once. OnPaint draws no picture while zooming is
        // set, so the animation starts on an empty background.
        RedrawWindow(s.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
        if (!ExpandRectangle(s.window, 0, 0, kClientWidth, kExpandedHeight, from, s.pictureRect, kZoomSteps,
                             kZoomStepMs))
            ErrorReport("MPIN_DLG", __LINE__, "toggleDialogDisplay failed to get screen DC. Safe to continue.");
    } else {
        ShowZoomedAway(true);
        s.cursor = MainCursor(kZoomInCursor);
    }
    // Must be cleared before UpdateWindow, which paints immediately; otherwise OnPaint would leave
    // the picture out.
    s.zooming = false;
    InvalidateRect(s.window, nullptr, TRUE);
    UpdateWindow(s.window);
}

void OnMouseMove(POINT p) {
    DialogState& s = S();
    if (s.moving || s.layoutState != 1)
        return;
    s.moving = true;
    if (OnPicture(p))
        s.cursor = MainCursor(s.pictureZoom == kNormalZoom ? kZoomInCursor : kZoomOutCursor);
    else
        s.cursor = LoadCursor(nullptr, IDC_ARROW);
    // The cursor is also kept in the state, from which WM_SETCURSOR sets it again.
    SetCursor(s.cursor);
    s.moving = false;
}

// The picture with its one-pixel black frame, drawn through a bitmap of the framed size.
void DisplayBitmap(HDC dc, const RECT& paint) {
    DialogState& s = S();
    const RECT& r = s.pictureRect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!s.bitmap || w <= 0 || h <= 0)
        return;
    // The canvas is two pixels larger each way, with the picture at (1, 1) inside the frame. A
    // picture from 225 to 460 across thus covers 225 to 462.
    const RECT framed{r.left, r.top, r.right + 2, r.bottom + 2};
    RECT shown{};
    if (!IntersectRect(&shown, &framed, &paint))
        return;
    HDC picture = CreateCompatibleDC(dc);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, w + 2, h + 2);
    if (picture && memory && canvas) {
        HGDIOBJ oldPicture = SelectObject(picture, s.bitmap);
        HGDIOBJ oldCanvas = SelectObject(memory, canvas);
        SetStretchBltMode(memory, COLORONCOLOR);
        // The source leaves out the bitmap's last row, and the max keeps one row for a picture a
        // single pixel high.
        StretchBlt(memory, 1, 1, w, h, picture, 0, 0, s.bitmapSize.cx, std::max<LONG>(1, s.bitmapSize.cy - 1),
                   SRCCOPY);
        DrawRectOutline(memory, 0, 0, w + 2, h + 2, RGB(0, 0, 0));
        BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, memory,
               shown.left - framed.left, shown.top - framed.top, SRCCOPY);
        // Both bitmaps are deselected first: GDI does not delete a bitmap that is still selected,
        // and FreeBitmap must be able to delete the picture later.
        SelectObject(memory, oldCanvas);
        SelectObject(picture, oldPicture);
    }
    if (canvas)
        DeleteObject(canvas);
    if (memory)
        DeleteDC(memory);
    if (picture)
        DeleteDC(picture);
}

// BeginPaint and EndPaint run even when nothing is drawn, since they validate the window; without
// them WM_PAINT would keep coming.
void OnPaint(HWND window) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (dc && S().layoutState == 1 && !S().zooming)
        DisplayBitmap(dc, ps.rcPaint);
    EndPaint(window, &ps);
}

// The halves are taken as signed, so a point left of or above the client area stays negative:
// 0xFFFF is -1, not 65535.
POINT PointOf(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

INT_PTR CALLBACK MapPinDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (OnPicture(PointOf(lParam)))
            ToggleZoom();
        return TRUE;
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        return TRUE;
    case WM_SETCURSOR:
        // wParam is the window under the pointer. Child controls are left out, so the edits keep
        // their own cursor.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == window && S().cursor) {
            SetCursor(S().cursor);
            // A dialog procedure's return value only says that the message was handled; the answer
            // that stops further cursor handling goes through DWLP_MSGRESULT.
            SetWindowLongPtr(window, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_INITDIALOG:
        Open(window);
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DROPFILES:
        OnDrop(window, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_KEYUP:
        // An edit with the focus receives its own key messages, so Delete pressed while typing
        // does not remove the picture.
        if (wParam == VK_DELETE)
            RemoveMapPinDialogPicture();
        return TRUE;
    case WM_PAINT:
        OnPaint(window);
        return TRUE;
    case WM_CLOSE:
        Cancel();
        return TRUE;
    default:
        return FALSE;
    }
}

HWND DialogWindow() { return S().window; }

// With regenerate set the host redraws the whole globe and nothing is drawn here. Otherwise, or
// without such a host function, the two lines go straight into the main window's current frame.
void DrawCrossHair(int regenerate) {
    if (regenerate && S().host.redrawGlobe) {
        S().host.redrawGlobe();
        return;
    }
    AviFrameCursor* frame = theMainWindow ? theMainWindow->frameCursor : nullptr;
    if (!frame || !frame->frame)
        return;
    const int colour = DibColourForIndex(frame->frame, kCrossHairColourIndex);
    DrawLongitudeLine(frame, S().lon, colour, 2);
    DrawLatitudeLine(frame, S().lat, colour, 2);
}

} // namespace

double PinLongitudeFromText(const char* text) {
    // Adding 180 before the remainder and taking it off after gives the wrap: 190 becomes 370,
    // then 10, then -170. Exactly 180 comes out as -180, the same meridian.
    double degrees = std::strtod(text ? text : "", nullptr) + 180.0;
    if (std::isnan(degrees))
        return 0;
    // strtod accepts "inf", and fmod of an infinity is NaN, so the value is made finite first.
    degrees = std::clamp(degrees, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    degrees = std::fmod(degrees, 360.0) - 180.0;
    // The remainder keeps the dividend's sign: -200 comes out as -200, the same place as 160.
    if (degrees < -180.0)
        degrees += 360.0;
    return degrees;
}

double PinLatitudeFromText(const char* text) {
    const double degrees = std::strtod(text ? text : "", nullptr);
    // clamp would pass a NaN through, so the text "nan" is caught here; "inf" ends at 90.
    if (std::isnan(degrees))
        return 0;
    return std::clamp(degrees, -90.0, 90.0);
}

void SetMapPinDialogHost(const MapPinDialogHost& host) {
    S().host = host;
    SetMapPinDialogHooks({&DialogWindow, &DrawCrossHair});
}

void SetupMapPinDialogForPin(int pinId, int layoutState) {
    const MapPinEntry* pin = FindMapPin(pinId);
    if (!pin) {
        ErrorReport("MPIN_DLG", __LINE__, "Failed to find map pin from ID %d.", pinId);
        return;
    }
    // The record is the one an open dialog works on, so setup belongs before CreateMapPinDialog,
    // not during a session.
    DialogState& s = S();
    s.layoutState = layoutState;
    s.lat = pin->place.latitude;
    s.lon = pin->place.longitude;
    s.iconId = MapPinIconID(pin->place.extra);
    s.isNew = false;
    s.editedId = pinId;
    s.pinKind = GetMapPinKind(pin->place.extra);
    s.name = pin->name;
    // Overrides the caller's layout: with neither text nor picture the expanded part would have
    // nothing to show.
    if (s.pinKind == kBuiltInMapPin && pin->text().empty() && pin->picture().empty())
        s.layoutState = 2;
}

void SetupMapPinDialogForNewPin(const char* name, BinaryAngle lat, BinaryAngle lon, int iconId, int isNew, int id,
                                const char* /*textFile*/, const char* /*imageFile*/) {
    DialogState& s = S();
    s.name = std::string(name ? name : "").substr(0, kMapPinNameLength);
    s.lat = lat;
    s.lon = lon;
    s.iconId = iconId;
    // An id that is not in the table makes the pin new, whatever isNew says.
    s.isNew = isNew != 0 || !FindMapPin(id);
    s.editedId = s.isNew ? 0 : id;
    // A new pin starts small; for an existing one the layout of the previous use is kept.
    if (s.isNew)
        s.layoutState = 0;
    const MapPinEntry* pin = FindMapPin(id);
    s.pinKind = pin ? GetMapPinKind(pin->place.extra) : kUserMapPin;
}

HWND CreateMapPinDialog(HWND owner) {
    if (S().window) {
        ErrorReport("MPIN_DLG", __LINE__, "Map pin dialog created when there is already one present");
        return nullptr;
    }
    SetMapPinDialogHooks({&DialogWindow, &DrawCrossHair});
    // WM_INITDIALOG is sent before this returns, so the fields are filled and laid out before the
    // window is shown.
    HWND window = CreateDialogParam(appInstance, MAKEINTRESOURCE(kMapPinDialogResource), owner, &MapPinDlgProc, 0);
    if (window)
        ShowWindow(window, SW_SHOW);
    return window;
}

int CloseMapPinDialog() {
    if (!S().window)
        return 0;
    Cancel();
    return 1;
}

RECT MapPinDialogPictureRect() { return S().window ? S().pictureRect : RECT{0, 0, 0, 0}; }

int MapPinDialogPictureZoom() { return S().window ? S().pictureZoom : kNormalZoom; }

void ShowPinFields(bool show) {
    if (!S().window)
        return;
    for (int id : {1038, 1053, 1054, 1055, kNameEdit, kLatitudeEdit, kLongitudeEdit, kLessButton, kMoreButton, kIconList})
        ShowWindow(GetDlgItem(S().window, id), show ? SW_SHOW : SW_HIDE);
}

bool MapPinDialogCanEdit() { return S().window && Editable() && S().layoutState != 0; }

int MapPinDialogPinId() { return S().window ? S().pinId : 0; }

void MovePinCrossHair(int x, int y) {
    BinaryAngle lat = 0, lon = 0;
    // A nonzero result means the point gave no position, and the pin stays where it is.
    if (!gCurrentGlobe || !S().window || GlobePixelToLatLong(gCurrentGlobe, x, y, &lat, &lon) != 0)
        return;
    SetMapPinDialogPosition(lat, lon);
}

void SetMapPinDialogPosition(BinaryAngle lat, BinaryAngle lon) {
    if (!S().window)
        return;
    S().lat = lat;
    S().lon = lon;
    // The fields follow without raising position changes, so the exact angles survive and the
    // table and host are updated just once, by UpdatePin.
    FillPosition();
    UpdatePin();
}

void PlaceMapPinFromDialog() {
    if (!S().window)
        return;
    UpdatePin();
    SetFocus(S().window);
}

void RemoveMapPinDialogPicture() {
    if (!S().window || !Editable() || S().picture.empty())
        return;
    S().picture = PinBlob{};
    // Together with the empty blob this makes Confirm clear the stored picture. Until then the
    // table keeps it, so Cancel loses nothing.
    S().pictureChanged = true;
    FreeBitmap();
    InvalidateRect(S().window, nullptr, TRUE);
}
