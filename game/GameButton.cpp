/*
 * Paints an owner-drawn button by composing its face and caption off screen and copying the result
 * to the window. Draw requests enter through OREDrawImage and flashes through DrawSelected; both
 * reach HandleSelectionState, which loads the face, lends it to DrawBitmapAndText and deletes it
 * again. Since each drawing starts from a freshly loaded bitmap, the caption can be written
 * straight onto it.
 */
#include "game/GameButton.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/Pumps.h"

namespace game {

namespace {

constexpr int kCaptionLineWidth = 15; // WrapTextAtSpaces allows one more
constexpr int kTooLongX = 1;

} // namespace

GameButton::GameButton(int id, int bitmapId) : Button(id, 0), bitmapId(bitmapId) {}

BOOL GameButton::CreateW(HWND parent, HFONT captionFont, const char* text, DWORD style, const WindowRect& rect) {
    if (getHwnd())
        return 0;
    if (!Control::CreateW(parent, captionFont, "button", "", style | WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect)) {
        Error(3005, 1, "GameButton::CreateW - failed to create window.");
        return 0;
    }
    // The window itself gets an empty text; the caption is kept here and drawn by hand.
    caption = text ? text : "";
    // The button is hidden although its style says visible, so the caller has to show it.
    ShowWindow(getHwnd(), SW_HIDE);
    // Only the handle is kept and nothing here deletes it, so the font must outlive the button's
    // drawing.
    font = captionFont;
    return 1;
}

std::vector<std::string> GameButton::CaptionLines(const std::string& text) {
    if (text.empty())
        return {};
    if (text.size() > kGameButtonCaptionMax)
        return {"Text too long"};
    // Wrapping edits the text in place and marks each break with '\r', so it works on a terminated
    // copy and the caption stays as it was.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    WrapTextAtSpaces(buffer.data(), kCaptionLineWidth);
    std::vector<std::string> lines(1);
    for (const char* c = buffer.data(); *c; ++c) {
        if (*c == '\r')
            lines.emplace_back();
        else
            lines.back() += *c;
    }
    return lines;
}

HBITMAP GameButton::loadFace() const { return LoadBitmap(GetAppInstance(), MAKEINTRESOURCE(bitmapId)); }

BOOL GameButton::OREDrawImage(DRAWITEMSTRUCT* item) {
    if (!item || static_cast<int>(item->itemID) == -1)
        return 1;
    // A focus change alters nothing in the picture, so it is not redrawn.
    if (item->itemAction == ODA_FOCUS)
        return 1;
    if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) {
        Error(3005, 1, "GameButton::OREDrawImage - found non-catered for DrawItem action.");
        return 1;
    }
    HandleSelectionState(item->hDC, item->itemState);
    return 1;
}

void GameButton::HandleSelectionState(HDC dc, UINT state) {
    HBITMAP face = loadFace();
    if (!face) {
        Error(3005, 1, "GameButton::HandleSelectionState - failed to load bitmap of resource id : %d", bitmapId);
        return;
    }
    if (!dc) {
        Error(3005, 1, "GameButton::HandleSelectionState - found NULL DC from DRAWITEMSTRUCT struct.");
        DeleteObject(face);
        return;
    }
    HDC memoryDC = CreateCompatibleDC(dc);
    if (memoryDC) {
        DrawBitmapAndText(dc, memoryDC, state, face);
        DeleteDC(memoryDC);
    } else {
        Error(3005, 1, "GameButton::HandleSelectionState - found NULL compat DC.");
    }
    // By now the face is no longer selected in any context, which DeleteObject requires: the
    // drawing puts the old bitmap back and the memory context is gone.
    DeleteObject(face);
}

void GameButton::DrawSelected(int selected) {
    HWND window = getHwnd();
    HDC dc = window ? GetDC(window) : nullptr;
    if (!dc)
        return;
    // This paints over the window without changing the button's own state, so the next draw
    // request shows the real state again.
    HandleSelectionState(dc, selected ? ODS_SELECTED : 0);
    ReleaseDC(window, dc);
}

void GameButton::DrawBitmapAndText(HDC screenDC, HDC memoryDC, UINT state, HBITMAP bitmap) {
    if (!bitmap || !screenDC || !memoryDC) {
        Error(3005, 1, "GameButton::DrawBitmapAndText - passed a NULL %s",
              !bitmap ? "bmp" : (!screenDC ? "screenDC." : "compat DC."));
        return;
    }
    if (!font) {
        Error(3005, 1, "GameButton::DrawBitmapAndText - has a NULL font handle.");
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memoryDC, bitmap);
    const COLORREF oldColour = SetTextColor(memoryDC, (state & ODS_SELECTED) ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const int oldMode = SetBkMode(memoryDC, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(memoryDC, font);
    const std::vector<std::string> lines = CaptionLines(caption);
    if (caption.size() > kGameButtonCaptionMax) {
        TextOut(memoryDC, kTooLongX, kTooLongX, lines[0].c_str(), static_cast<int>(lines[0].size()));
    } else if (!lines.empty()) {
        SIZE size{};
        GetTextExtentPoint32(memoryDC, "Ag", 2, &size);
        const int height = size.cy;
        // Centres the block of lines: two lines of height 16 start at (40 - 32) / 2 = 4, and the
        // second at 20.
        int top = (kGameButtonHeight - static_cast<int>(lines.size()) * height) / 2;
        for (const std::string& line : lines) {
            SIZE extent{};
            GetTextExtentPoint32(memoryDC, line.c_str(), static_cast<int>(line.size()), &extent);
            TextOut(memoryDC, (kGameButtonWidth - extent.cx) / 2, top, line.c_str(), static_cast<int>(line.size()));
            top += height;
        }
    }
    BitBlt(screenDC, 0, 0, kGameButtonWidth, kGameButtonHeight, memoryDC, 0, 0, SRCCOPY);
    // The context gets back what it held before, above all its old bitmap, so that the caller may
    // delete the face.
    SelectObject(memoryDC, oldFont);
    SetBkMode(memoryDC, oldMode);
    SetTextColor(memoryDC, oldColour);
    SelectObject(memoryDC, oldBitmap);
}

// Blocks for 2 * count * delay milliseconds, 600 for 3 flashes of 100, and ends on the unselected
// face. A count of 0 draws nothing.
void GameButton::FlashButton(int count, int delay) {
    for (int i = 0; i < count; ++i) {
        DrawSelected(1);
        WaitMilliseconds(static_cast<DWORD>(delay));
        DrawSelected(0);
        WaitMilliseconds(static_cast<DWORD>(delay));
    }
}

void GameButton::setCaption(const std::string& text) {
    // Without a window the text is only stored, and a later CreateW replaces it with its own text
    // argument.
    caption = text;
    if (getHwnd())
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

} // namespace game
