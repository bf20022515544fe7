/*
 * Builds a button's normal, pressed and disabled faces by blending three pictures through three
 * masks over a copy of the window's background, and uses the masks again to decide which points
 * react to the mouse. A build runs in a fixed order: names from string resources, pictures from
 * chunks or files, blended faces, private copies of the masks for hit testing, then release of the
 * pictures unless they are kept. Equal names share one handle, and the sharing flags record which
 * slot owns it for every later release. The toggle variant reuses all this but flips its own state
 * on a hit and posts the command itself.
 */
#include "framework/widgets/BlendButton.h"

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Utils/ERROR/Error.h"
#include "framework/widgets/MainWindowLink.h"
#include "imaging/BLEND.h"
#include "imaging/DIB.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"
#include "imaging/ImageChunks.h"
#include "imaging/ImagingHost.h"
#include "imaging/PictureFiles.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// These flags belong to the program, not to a button: while one blend button handles a mouse move,
// a move that reaches another is answered 0.
int blendPressBusy = 0;
int blendMoveBusy = 0;
int blendToggleBusy = 0;

// 1 when name i equals name 0, 2 when it equals name 1 (for i = 2), else 0.
void SharingFlags(const std::string (&names)[3], int (&flags)[3]) {
    // A 0 marks a slot that owns its handle; otherwise the flag minus one is the index of the
    // owner. Names {a, b, b} give {0, 0, 2} and {a, a, a} give {0, 1, 1}, so a flag leads straight
    // to an owner and not to another sharer.
    flags[0] = 0;
    flags[1] = names[1] == names[0] ? 1 : 0;
    flags[2] = names[2] == names[0] ? 1 : names[2] == names[1] ? 2 : 0;
}

// The whole string resource, however long; false when there is none or it is empty.
bool LoadWholeString(HINSTANCE instance, int id, std::string& out) {
    // A resource string holds at most 65535 characters.
    for (std::size_t size = 256; size <= 0x10000; size *= 2) {
        out.assign(size, '\0');
        const int length = LoadString(instance, static_cast<UINT>(id), out.data(), static_cast<int>(size));
        if (length <= 0) {
            out.clear();
            return false;
        }
        // LoadString cuts a long string without saying so, and a result that fills the buffer may
        // be such a cut. A string of exactly 255 characters is therefore read again with 512
        // bytes, and one of 254 is accepted at once.
        if (static_cast<std::size_t>(length) < size - 1) {
            out.resize(static_cast<std::size_t>(length));
            return true;
        }
    }
    // Reached when even the 65536-byte buffer came back full, which means 65535 characters, the
    // longest possible string.
    out.resize(0xFFFF);
    return true;
}

// A copy of the background's rectangle as a bitmap compatible with the window's DC.
HBITMAP BackgroundCopy(HBITMAP background, int x, int y, int w, int h, HPALETTE palette, HWND hwnd) {
    HDC windowDC = GetDC(hwnd);
    if (!windowDC)
        return nullptr;
    HBITMAP copy = CreateCompatibleBitmap(windowDC, w, h);
    HDC src = CreateCompatibleDC(windowDC);
    HDC dst = CreateCompatibleDC(windowDC);
    // The window's DC can go back already: the bitmap and the two memory DCs stand on their own
    // once created.
    ReleaseDC(hwnd, windowDC);
    if (!copy || !src || !dst) {
        if (copy)
            DeleteObject(copy);
        if (src)
            DeleteDC(src);
        if (dst)
            DeleteDC(dst);
        return nullptr;
    }
    // A palette matters on 256-colour screens; elsewhere the copy works on direct colours and the
    // selection is skipped.
    const bool eightBit = GetScreenBitsPerPixel() == 8 && palette;
    HPALETTE oldSrcPal = eightBit ? SelectPalette(src, palette, FALSE) : nullptr;
    HPALETTE oldDstPal = eightBit ? SelectPalette(dst, palette, FALSE) : nullptr;
    HGDIOBJ oldSrc = SelectObject(src, background);
    HGDIOBJ oldDst = SelectObject(dst, copy);
    // SelectObject returns null when it fails, for instance for a bitmap already selected into
    // another DC, so both results are tested before copying.
    BOOL copied = oldSrc && oldDst && BitBlt(dst, 0, 0, w, h, src, x, y, SRCCOPY);
    if (eightBit) {
        SelectPalette(src, oldSrcPal, FALSE);
        SelectPalette(dst, oldDstPal, FALSE);
    }
    // The bitmaps are deselected before the DCs are deleted, and the copy has to be free of its DC
    // before the caller can select or delete it.
    if (oldSrc)
        SelectObject(src, oldSrc);
    if (oldDst)
        SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    if (!copied) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

// One face: the picture through its mask over the background at (x, y). Null on failure.
HBITMAP BlendFace(HDIB picture, HDIB mask, HBITMAP background, int x, int y, HPALETTE palette, HWND hwnd) {
    // The picture and its mask are matched point by point, so differing sizes are refused before
    // anything is allocated.
    int pw = 0, ph = 0, mw = 0, mh = 0;
    if (!BlendButton::DibSize(picture, &pw, &ph) || !BlendButton::DibSize(mask, &mw, &mh) || pw != mw || ph != mh)
        return nullptr;
    HBITMAP face = BackgroundCopy(background, x, y, pw, ph, palette, hwnd);
    // Blend is given two separate copies of the same area: face, which is returned, and under,
    // which is freed whether or not the blend succeeds.
    HBITMAP under = BackgroundCopy(background, x, y, pw, ph, palette, hwnd);
    if (!face || !under) {
        if (face)
            DeleteObject(face);
        if (under)
            DeleteObject(under);
        return nullptr;
    }
    int blended = Blend(picture, mask, hwnd, palette, face, under, 0, 0, 0);
    DeleteObject(under);
    if (!blended) {
        DeleteObject(face);
        return nullptr;
    }
    return face;
}

// The row pointers belong to the copied bitmap, so they go first. Clearing the struct makes a
// second call on it harmless.
void FreeHitMask(HitMask& mask) {
    if (mask.rows)
        FreeLinePtrs(mask.rows);
    if (mask.dib)
        FreeDIBCopy(mask.dib);
    mask = {};
}

} // namespace

// ---- BlendButton

BlendButton::BlendButton(int id_, ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background,
                         int x, int y, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance_,
                         int wholeRectangle_, int keepPictures_)
    : Button(id_, 0), BitmapButton(), instance(instance_), wholeRectangle(wholeRectangle_),
      keepPictures(keepPictures_) {
    // After a failed check no picture is read and no face is made; check has already reported the
    // reason.
    if (!check(background, palette, backgroundWindow, instance_))
        return;
    buildFromChunks(manager, url, pictureId, maskId, background, x, y, palette, backgroundWindow);
}

BlendButton::BlendButton(int id_, int pictureId, int maskId, HBITMAP background, int x, int y, HPALETTE palette,
                         HWND backgroundWindow, HINSTANCE instance_, int wholeRectangle_, int keepPictures_)
    : Button(id_, 0), BitmapButton(), instance(instance_), wholeRectangle(wholeRectangle_),
      keepPictures(keepPictures_) {
    if (!check(background, palette, backgroundWindow, instance_))
        return;
    buildFromFiles(pictureId, maskId, background, x, y, palette, backgroundWindow);
}

// Without keepPictures the build has already released the pictures, so they are freed here just
// when they were kept.
BlendButton::~BlendButton() {
    if (keepPictures)
        freePictures();
    freeHitMasks();
    deleteFaces();
}

int BlendButton::check(HBITMAP background, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance_) {
    if (!background) {
        Error(3005, 0, "BlendButton::check - passed a NULL background HBITMAP.");
        return 0;
    }
    if (!palette) {
        Error(3005, 0, "BlendButton::check - passed a NULL HPALETTE pal.");
        return 0;
    }
    if (!backgroundWindow) {
        Error(3005, 0, "BlendButton::check - passed a NULL background Hwnd.");
        return 0;
    }
    if (!instance_) {
        Error(3005, 0, "BlendButton::check - passed a NULL HINSTANCE inst.");
        return 0;
    }
    return 1;
}

// A bitmap stored top-down has a negative biHeight, so the absolute value is the real height. On
// failure the outputs are left as they were.
bool BlendButton::DibSize(HDIB dib, int* w, int* h) {
    DibLock lock(dib);
    if (!lock)
        return false;
    *w = lock->biWidth;
    *h = std::abs(lock->biHeight);
    return true;
}

// Copies the whole mask so that hit testing goes on working after freePictures. If locking or
// copying fails the result has no bitmap, and isLive then treats every point as dead.
HitMask BlendButton::HitMaskCopy(HDIB mask) {
    HitMask copy;
    DibLock lock(mask);
    if (!lock)
        return copy;
    copy.dib = CreatePartDIBCopy(lock.get(), 0, 0, lock->biWidth, std::abs(lock->biHeight));
    if (copy.dib)
        copy.rows = GetLinePtrs(copy.dib);
    return copy;
}

HDIB BlendButton::DibFromDataFile(const char* name) {
    return imaging::ReadPictureFile(imaging::DataFileName(name), {imaging::PictureForm::Bmp}, 8);
}

// The three picture strings have consecutive ids, and so do the three mask strings: pictureId 100
// reads 100, 101 and 102. The sharing flags are worked out once all six names are there.
bool BlendButton::readNames(int pictureId, int maskId) {
    for (int i = 0; i < 3; ++i) {
        if (!LoadWholeString(instance, pictureId + i, pictureNames[i]) ||
            !LoadWholeString(instance, maskId + i, maskNames[i]))
            return false;
    }
    SharingFlags(pictureNames, pictureShared);
    SharingFlags(maskNames, maskShared);
    return true;
}

bool BlendButton::readChunks(ChunkManager* manager, const char* url) {
    Chunk* folder = ChunkMgrGetChunkAnyType(manager, nullptr, url);
    // The folder chunk is held while its children are looked up and is released below on success
    // and failure alike.
    if (!folder || !ChunkMgrHoldChunk(manager, folder)) {
        ErrorShowPending();
        return false;
    }
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        struct Slot {
            HDIB* dibs;
            const int* shared;
            const char* name;
        } slots[2] = {{pictures, pictureShared, pictureNames[i].c_str()}, {masks, maskShared, maskNames[i].c_str()}};
        for (const Slot& slot : slots) {
            if (!ok)
                break;
            if (slot.shared[i]) {
                // Slots are filled in rising order and a flag points to a lower slot, so the
                // owner's handle is already loaded here.
                slot.dibs[i] = slot.dibs[slot.shared[i] - 1];
                continue;
            }
            Chunk* chunk = ChunkMgrGetChunkAnyType(manager, folder, slot.name);
            if (!chunk) {
                ErrorShowPending();
                ok = false;
                break;
            }
            slot.dibs[i] = DibFromChunk(manager, chunk);
            // A failed read ends both loops. Handles loaded so far stay in their slots and are
            // left for freePictures.
            ok = slot.dibs[i] != nullptr;
        }
    }
    ChunkMgrReleaseChunk(manager, folder);
    return ok;
}

// Follows the same sharing rule as readChunks and stops at the first picture that cannot be read,
// leaving earlier ones for freePictures.
bool BlendButton::readFiles() {
    for (int i = 0; i < 3; ++i) {
        pictures[i] = pictureShared[i] ? pictures[pictureShared[i] - 1] : DibFromDataFile(pictureNames[i].c_str());
        if (!pictures[i])
            return false;
        masks[i] = maskShared[i] ? masks[maskShared[i] - 1] : DibFromDataFile(maskNames[i].c_str());
        if (!masks[i])
            return false;
    }
    return true;
}

// A face is reused when both its picture and its mask point to the same earlier slot. With
// pictures {a, b, b} and masks {m, m, m} the flags for slot 2 are 2 and 1, so that face is blended
// anew. The members are set once all three faces exist, so a failure stores nothing.
bool BlendButton::makeFaces(HBITMAP background, int x, int y, HPALETTE palette, HWND backgroundWindow) {
    HBITMAP faces[3] = {};
    faces[0] = BlendFace(pictures[0], masks[0], background, x, y, palette, backgroundWindow);
    bool ok = faces[0] != nullptr;
    if (ok) {
        faces[1] = pictureShared[1] == 1 && maskShared[1] == 1
                       ? faces[0]
                       : BlendFace(pictures[1], masks[1], background, x, y, palette, backgroundWindow);
        ok = faces[1] != nullptr;
    }
    if (ok) {
        if (pictureShared[2] == 1 && maskShared[2] == 1)
            faces[2] = faces[0];
        else if (pictureShared[2] == 2 && maskShared[2] == 2)
            faces[2] = faces[1];
        else
            faces[2] = BlendFace(pictures[2], masks[2], background, x, y, palette, backgroundWindow);
        ok = faces[2] != nullptr;
    }
    if (!ok) {
        // Nothing is stored: the faces made so far go.
        for (int i = 0; i < 3; ++i) {
            // Faces may be the same handle, so each one is compared with those before it and
            // deleted once.
            bool seen = false;
            for (int j = 0; j < i; ++j)
                seen = seen || faces[j] == faces[i];
            if (faces[i] && !seen)
                DeleteObject(faces[i]);
        }
        return false;
    }
    // The normal picture alone sets the button's size, which CreateW, rebuild and isLive rely on.
    DibSize(pictures[0], &width, &height);
    up = faces[0];
    down = faces[1];
    disabled = faces[2];
    // The focus face is the normal face's handle, so code that deletes the faces must expect the
    // same handle in more than one member.
    focus = faces[0];
    return true;
}

// Must run before freePictures, since it copies from the masks. Shared slots receive the same
// pointers as their owner, which is why freeHitMasks consults the flags as well.
void BlendButton::makeHitMasks() {
    if (!masks[0])
        return;
    hitMasks[0] = HitMaskCopy(masks[0]);
    hitMasks[1] = maskShared[1] == 1 ? hitMasks[0] : HitMaskCopy(masks[1]);
    if (maskShared[2] == 1)
        hitMasks[2] = hitMasks[0];
    else if (maskShared[2] == 2)
        hitMasks[2] = hitMasks[1];
    else
        hitMasks[2] = HitMaskCopy(masks[2]);
}

// Slots with a nonzero flag hold another slot's handle and are cleared without being freed;
// freeing them too would release the same memory twice.
void BlendButton::freePictures() {
    for (int i = 0; i < 3; ++i) {
        if (pictures[i] && pictureShared[i] == 0)
            GlobalFree(pictures[i]);
        if (masks[i] && maskShared[i] == 0)
            GlobalFree(masks[i]);
        pictures[i] = masks[i] = nullptr;
    }
}

// Slot 0 owns its copy in any case. The flags must still be those the copies were made with, so
// this has to run before readNames computes new ones.
void BlendButton::freeHitMasks() {
    FreeHitMask(hitMasks[0]);
    for (int i = 1; i < 3; ++i) {
        if (maskShared[i] == 0)
            FreeHitMask(hitMasks[i]);
        hitMasks[i] = {};
    }
    // The current mask is a copy of one of these pointer pairs and would otherwise point to freed
    // memory.
    current = {};
}

void BlendButton::buildFromChunks(ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background,
                                  int x, int y, HPALETTE palette, HWND backgroundWindow) {
    current = {};
    if (readNames(pictureId, maskId) && readChunks(manager, url))
        makeFaces(background, x, y, palette, backgroundWindow);
    // Runs even when the faces could not be made; with no first mask loaded it returns at once.
    makeHitMasks();
    if (!keepPictures)
        freePictures();
    // A newly built button starts with the normal face's mask.
    current = hitMasks[0];
}

// The same sequence as buildFromChunks, with the pictures read from data files.
void BlendButton::buildFromFiles(int pictureId, int maskId, HBITMAP background, int x, int y, HPALETTE palette,
                                 HWND backgroundWindow) {
    current = {};
    if (readNames(pictureId, maskId) && readFiles())
        makeFaces(background, x, y, palette, backgroundWindow);
    makeHitMasks();
    if (!keepPictures)
        freePictures();
    current = hitMasks[0];
}

void BlendButton::rebuild(ChunkManager* manager, const char* url, int pictureId, int maskId, HBITMAP background, int x,
                          int y, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance_) {
    deleteFaces();
    // With kept pictures the new names and source are ignored: the pictures in memory are blended
    // again over the new background, and their hit masks stay valid. Otherwise everything is read
    // afresh, and the old hit masks go first, while their flags still apply.
    if (!keepPictures) {
        freeHitMasks();
        instance = instance_;
        buildFromChunks(manager, url, pictureId, maskId, background, x, y, palette, backgroundWindow);
    } else {
        makeFaces(background, x, y, palette, backgroundWindow);
    }
    current = hitMasks[0];
    // Before CreateW there is no window to move. The size comes from the faces just built, so this
    // has to follow the build.
    if (getHwnd())
        MoveWindow(getHwnd(), x, y, width, height, TRUE);
}

void BlendButton::rebuild(int pictureId, int maskId, HBITMAP background, int x, int y, HPALETTE palette,
                          HWND backgroundWindow, HINSTANCE instance_) {
    deleteFaces();
    // As in the chunk variant, kept pictures are blended again and the ids given here are not
    // read.
    if (!keepPictures) {
        freeHitMasks();
        instance = instance_;
        buildFromFiles(pictureId, maskId, background, x, y, palette, backgroundWindow);
    } else {
        makeFaces(background, x, y, palette, backgroundWindow);
    }
    current = hitMasks[0];
    if (getHwnd())
        MoveWindow(getHwnd(), x, y, width, height, TRUE);
}

// The window takes the size of the normal picture, so the faces must have been built before this
// call.
BOOL BlendButton::CreateW(HWND parent, DWORD style, int x, int y) {
    return BitmapButton::CreateW(parent, style, WindowRect(x, y, width, height));
}

void BlendButton::swapFaces() { std::swap(up, down); }

// The window gets BM_SETSTATE, which ProcessOther also uses to switch the hit mask, so face and
// live area change together.
void BlendButton::sendState(int state) { SendMessageIfWindow(getHwnd(), BM_SETSTATE, static_cast<WPARAM>(state), 0); }

bool BlendButton::isLive(int x, int y) const {
    // Callers pass LOWORD and HIWORD values, which are unsigned: a coordinate of -1 arrives as
    // 65535 and fails the size test, so no separate check for negatives is needed.
    if (x >= width || y >= height || !current.dib || !current.rows)
        return false;
    // The current mask may be smaller than the normal face: the point must lie on it too.
    if (x >= current.dib->biWidth || y >= std::abs(current.dib->biHeight))
        return false;
    // The mask value decides: 7 is still dead and 8 is live, so faint edges do not react.
    return GetDIBPixel(current.dib, current.rows, x, y) > 7;
}

// The pressed face may have another outline, so later points are tested against its own mask.
void BlendButton::onSetState(int state) { current = state ? hitMasks[1] : hitMasks[0]; }

void BlendButton::onEnable(int enabled) { current = enabled ? hitMasks[0] : hitMasks[2]; }

// The standard button procedure takes over from here with its usual pressing and mouse capture.
LRESULT BlendButton::onHit(WPARAM wParam, LPARAM lParam) { return DefaultProc(WM_LBUTTONDOWN, wParam, lParam); }

// Taking back the pressed state shows the button released while the mouse is off its live area.
void BlendButton::onMiss() { SendMessageIfWindow(getHwnd(), BM_SETSTATE, 0, 0); }

// The hit mask is switched first and the message then goes on to the default procedure, which
// still has to enable or repaint the button.
LRESULT BlendButton::ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ENABLE)
        onEnable(static_cast<int>(wParam));
    else if (msg == BM_SETSTATE)
        onSetState(static_cast<int>(wParam));
    return DefaultProc(msg, wParam, lParam);
}

LRESULT BlendButton::ProcessLeftBD(UINT, WPARAM wParam, LPARAM lParam) {
    return RunUnlessBusy(blendPressBusy, [&]() -> LRESULT {
        // With wholeRectangle set, a press anywhere in the window counts and the mask is not
        // consulted. A press off the live area is swallowed with 0, so the standard button does
        // not see it.
        if (wholeRectangle || isLive(LOWORD(lParam), HIWORD(lParam)))
            return onHit(wParam, lParam);
        return 0;
    });
}

LRESULT BlendButton::Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (blendMoveBusy)
        return 0;
    // Both branches below can cause further messages before they return, so a nested move is
    // turned away until this one is done.
    blendMoveBusy = 1;
    LRESULT result = 0;
    if (isLive(LOWORD(lParam), HIWORD(lParam)))
        result = DefaultProc(msg, wParam, lParam);
    else
        onMiss();
    blendMoveBusy = 0;
    return result;
}

// ---- BlendToggleButton

BlendToggleButton::BlendToggleButton(int initialState, int id_, ChunkManager* manager, const char* url, int pictureId,
                                     int maskId, HBITMAP background, int x, int y, HPALETTE palette,
                                     HWND backgroundWindow, HINSTANCE instance_, int wholeRectangle_, int keepPictures_)
    : Button(id_, 0), BlendButton(id_, manager, url, pictureId, maskId, background, x, y, palette, backgroundWindow,
                                  instance_, wholeRectangle_, keepPictures_) {
    // Must follow the base constructor, because the faces it picks from are made there.
    setState(initialState);
}

BlendToggleButton::BlendToggleButton(int initialState, int id_, int pictureId, int maskId, HBITMAP background, int x,
                                     int y, HPALETTE palette, HWND backgroundWindow, HINSTANCE instance_,
                                     int wholeRectangle_, int keepPictures_)
    : Button(id_, 0), BlendButton(id_, pictureId, maskId, background, x, y, palette, backgroundWindow, instance_,
                                  wholeRectangle_, keepPictures_) {
    setState(initialState);
}

// Any nonzero value counts as on and is stored as 1. The pressed face stands for on and the normal
// face for off, and the chosen handle is kept for drawItem.
void BlendToggleButton::setState(int on) {
    state = on ? 1 : 0;
    currentFace_ = on ? down : up;
}

// The toggle's state and face follow the message first; the base then switches the hit mask.
void BlendToggleButton::onSetState(int on) {
    setState(on);
    BlendButton::onSetState(on);
}

// The default procedure is not called, so the standard press and click handling does not run and
// the command has to be sent from here.
LRESULT BlendToggleButton::onHit(WPARAM, LPARAM) {
    if (blendToggleBusy)
        return 0;
    blendToggleBusy = 1;
    HWND parent = getParentHwnd();
    // Posted, not sent, so the parent acts on it after this method has finished with the button.
    // The low word carries the id and the high word 0, the code for a click.
    PostMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), reinterpret_cast<LPARAM>(getHwnd()));
    SetFocus(parent);
    setState(state ? 0 : 1);
    // RDW_UPDATENOW repaints before the call returns, so the new face shows at once and does not
    // wait for the queue.
    RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    blendToggleBusy = 0;
    return 0;
}

// Draw requests for another kind of control or another window are refused with 0. The face comes
// from the stored toggle state, not from the state bits in the request.
BOOL BlendToggleButton::drawItem(DRAWITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_BUTTON || item->hwndItem != getHwnd())
        return 0;
    return DrawFacePlain(item->hDC, currentFace_);
}
