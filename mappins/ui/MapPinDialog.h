// The map pin dialog: the one place where a pin is made or changed (name, position, icon,
// text and picture). It is modeless, at most one at a time. While it is open the pin it
// edits stands in the table with the dialog's current values, under one id for the whole
// session: OK keeps it, Cancel puts the edited pin back as it was (or removes a new one).
#pragma once

#include "globe/records/BinaryAngle.h"
#include "platform/types.h"

#include <string>

constexpr int kMapPinDialogResource = 226;

// What the dialog asks of the main window; each may stay unset.
struct MapPinDialogHost {
    // Turns the globe so that the position is in view.
    void (*moveGlobeTo)(BinaryAngle lat, BinaryAngle lon) = nullptr;
    // Redraws the globe with the pins, from a clean frame; the main window draws the
    // cross-hair into it with RedrawPinCrossHair(0) while the dialog is open.
    void (*redrawGlobe)() = nullptr;
    void (*selectPin)(int pinId) = nullptr;
    // Pin placing by the mouse on the globe (drawing action 3) on or off.
    void (*setPinPlacing)(bool on) = nullptr;
    // After the dialog went: menus back, the picture panel's timer on again.
    void (*dialogClosed)() = nullptr;
    // A pin was added, changed or removed: lists of the pins follow; the pin to show as
    // chosen, 0 for none.
    void (*pinsChanged)(int pinId) = nullptr;
    // The main window's pointer cursors by resource id: 158 zoom in, 159 zoom out.
    HCURSOR (*pointerCursor)(int id) = nullptr;
    // The data file whose text a pin without one shows ("emptypin.sts"); "" for none.
    std::string (*emptyPinTextPath)() = nullptr;
};
void SetMapPinDialogHost(const MapPinDialogHost& host);

// Prepares the dialog for an existing pin; layoutState 0 small, 1 expanded.
void SetupMapPinDialogForPin(int pinId, int layoutState);
// Prepares the dialog for a new pin at the position (isNew 1, id 0), or from given
// values for the pin `id` in the table.
void SetupMapPinDialogForNewPin(const char* name, BinaryAngle lat, BinaryAngle lon, int iconId, int isNew, int id,
                                const char* textFile, const char* imageFile);
// Creates the prepared dialog, owned by `owner`; null when one is open already.
HWND CreateMapPinDialog(HWND owner);
// Closes an open dialog as Cancel does; 1 when one was open.
int CloseMapPinDialog();
// True when the dialog is open on a user pin in its expanded layout (the Edit menu's Cut,
// Delete and Paste work on its picture then).
bool MapPinDialogCanEdit();
// The id of the pin the open dialog shows, 0 when none is open.
int MapPinDialogPinId();

// Pin placing: a globe window point becomes the dialog's position and the cross-hair's.
void MovePinCrossHair(int x, int y);
void SetMapPinDialogPosition(BinaryAngle lat, BinaryAngle lon);
// The pin takes the dialog's current values (on the mouse's release).
void PlaceMapPinFromDialog();
// Removes the dialog's picture (the Delete key, Edit > Delete and Cut).
void RemoveMapPinDialogPicture();
// The picture's rectangle in the dialog's client area (empty without a picture) and its
// zoom: 0 in the picture area beside the text, 2 filling the dialog. A click on the
// picture toggles the zoom.
RECT MapPinDialogPictureRect();
int MapPinDialogPictureZoom();
// Shows or hides the fields: the labels, the name and position edits, Less, More and
// the icon list.
void ShowPinFields(bool show);

// The fields' texts as positions: a longitude wraps into -180 to 180, a latitude is held
// to -90 to 90; text that starts with no number gives 0.
double PinLongitudeFromText(const char* text);
double PinLatitudeFromText(const char* text);
