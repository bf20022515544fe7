/*
 * Connects lower layers to the main window through lambdas and function pointers, so that they
 * need not know its class. The lambdas hold a plain TerroxWin pointer, so ClearMainWindowLinks
 * must run before that object is gone. The place list functions go through the global theTerroxWin
 * instead and cope with its being null. Symbol drawing keeps a cache of prepared pictures, which
 * is emptied together with the links.
 */
#include "app/AppLink.h"

#include "app/DataFiles.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/WaitCursor.h"
#include "globe/labels/LabelDrawing.h"
#include "globe/labels/LabelText.h"
#include "globe/minicons/minicons.h"
#include "globe/places/SelectedPlace.h"
#include "imaging/ImagingHost.h"
#include "media/player/SoundPlayer.h"
#include "platform/gdi.h"
#include "platform/user.h"

#include <map>
#include <memory>
#include <utility>

namespace {

constexpr COLORREF kIconKey = RGB(255, 0, 255);
constexpr int kPlaceListId = 2;

// Each symbol made ready once for drawing on deep screens, by icon and depth; dropped
// with the main window's links. Kept to the end of the process: its bitmaps must not be
// deleted after the drawing layer's own tables are gone.
std::map<std::pair<int, int>, std::unique_ptr<TransparentPicture>>& PreparedSymbols() {
    static auto* symbols = new std::map<std::pair<int, int>, std::unique_ptr<TransparentPicture>>;
    return *symbols;
}

// A place symbol is its 16x16 mini icon, its magenta key left out, with its top-left at
// (x, y): the label's symbol box, which is already centred on the place.
bool DrawPlaceSymbol(HDC dc, int iconId, int x, int y) {
    if (TransparentPicture::Suits(dc)) {
        // The depth is part of the key because a picture prepared for 16 bits per pixel does not
        // serve a 32-bit context. Looking up a new key inserts an empty entry; if the icon cannot
        // be had, it stays empty and the next call tries again.
        auto& kept = PreparedSymbols()[{iconId, GetDeviceCaps(dc, BITSPIXEL)}];
        if (!kept) {
            HBITMAP icon = GetMiniIcon(iconId);
            if (!icon)
                return false;
            kept = std::make_unique<TransparentPicture>(dc, icon, kIconKey);
            DeleteObject(icon);
        }
        // A picture that could not be prepared stays in the cache, and later calls for it go
        // straight to the plain drawing below.
        if (kept->ok()) {
            kept->draw(dc, x, y);
            return true;
        }
    }
    HBITMAP icon = GetMiniIcon(iconId);
    if (!icon)
        return false;
    BltTransparent(dc, icon, x, y, kIconKey);
    DeleteObject(icon);
    return true;
}

HWND PlaceListWindow() {
    Base_WObj* list = theTerroxWin ? theTerroxWin->controlAt(kPlaceListId) : nullptr;
    return list ? list->getHwnd() : nullptr;
}

int PlaceListSelection() {
    HWND list = PlaceListWindow();
    // Without a list the answer is -1, the same value as LB_ERR, so callers see it as no
    // selection.
    return list ? static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)) : -1;
}

// Writes to data only on success; on false the caller's value is unchanged.
bool PlaceListItemData(int index, LPARAM* data) {
    HWND list = PlaceListWindow();
    if (!list)
        return false;
    const LRESULT value = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (value == LB_ERR)
        return false;
    *data = value;
    return true;
}

} // namespace

void InstallProgramLinks() {
    imaging::Host host;
    host.screenBitsPerPixel = [] { return screenBitsPerPixel; };
    host.fileName = [](const char* name) { return DataPath(name); };
    imaging::SetHost(std::move(host));
}

void ClearProgramLinks() { imaging::SetHost(imaging::Host{}); }

void InstallMainWindowLinks(TerroxWin* win) {
    framework::MainWindowLink link;
    // The handle is asked for at each call, so this link may be installed before the window has
    // one.
    link.window = [win] { return win->getHwnd(); };
    link.backgroundBitmap = [win] { return win->backgroundBitmap(); };
    link.displayType = [win] { return win->submode(); };
    link.selectedPlace = [win] { return win->getSelectedCountry(); };
    link.currentPicon = [](RECT*) { return false; };
    link.terrox10Font = [win] { return win->terrox10Font(); };
    link.terroxB11Font = [win] { return win->terroxB11Font(); };
    link.terroxXB11Font = [win] { return win->terroxXB11Font(); };
    link.control = [win](int id) -> Base_WObj* { return win->controlAt(id); };
    link.fillCountryListBox = [win](Control* listBox, int namesId, int placeType) {
        return win->fillCountryListBox(listBox, namesId, placeType);
    };
    link.setSoundType = [](int type) { soundPlayer.setSoundType(type); };
    link.isModeCommand = IsModeCommandId;
    framework::SetMainWindowLink(std::move(link));

    SetMainPlacesList({&PlaceListSelection, &PlaceListItemData});
    // Unlike the font links above, this reads the font once, so it must already exist when the
    // links are installed.
    SetPlaceLabelFont(win->terrox10Font());
    SetPlaceSymbolDrawer(&DrawPlaceSymbol);
}

void InstallWindowHandleLinks(TerroxWin* win) { SetCaptureNestedWindow(win->getHwnd()); }

void ClearMainWindowLinks() {
    // Deletes the prepared pictures while the drawing layer still exists; the map itself stays
    // usable for a later main window.
    PreparedSymbols().clear();
    framework::SetMainWindowLink(framework::MainWindowLink{});
    SetMainPlacesList({});
    SetPlaceLabelFont(nullptr);
    SetPlaceSymbolDrawer(nullptr);
    SetCaptureNestedWindow(nullptr);
}
