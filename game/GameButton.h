// An owner-drawn quiz button: a 120x40 face bitmap from the program's resources with a
// caption centred on it, wrapped at blanks. Complete, though the quiz itself uses the
// blended buttons.
#pragma once

#include "framework/widgets/Buttons.h"

#include <string>
#include <vector>

namespace game {

constexpr int kGameButtonWidth = 120;
constexpr int kGameButtonHeight = 40;
constexpr std::size_t kGameButtonCaptionMax = 80;

class GameButton : public Button {
public:
    static constexpr ClassName className{"GameButton"};

    GameButton(int id, int bitmapId);
    ~GameButton() override = default;

    const ClassName* classId() const override { return &className; }
    LRESULT Process_ERASEBKGND(UINT, WPARAM, LPARAM) override { return 1; }
    BOOL drawItem(DRAWITEMSTRUCT* item) override { return OREDrawImage(item); }
    BOOL isOwnerDraw() override { return 1; }
    // A hidden owner-drawn child at the rectangle; 0 when it has a window already or the
    // window cannot be made.
    BOOL CreateW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect) override;
    using Button::CreateW;

    BOOL OREDrawImage(DRAWITEMSTRUCT* item);
    void HandleSelectionState(HDC dc, UINT state);
    void DrawSelected(int selected);
    // Draws the face with the caption (white when selected, black otherwise) onto the
    // screen context at (0, 0); the memory context is the face's work surface.
    void DrawBitmapAndText(HDC screenDC, HDC memoryDC, UINT state, HBITMAP bitmap);
    void FlashButton(int count, int delay);
    void setCaption(const std::string& text);
    const std::string& getCaption() const { return caption; }

    // The caption's lines as drawn: at most 16 characters each, broken at blanks, or the
    // one line "Text too long" for a caption above 80 characters.
    static std::vector<std::string> CaptionLines(const std::string& caption);

private:
    HBITMAP loadFace() const;

    int bitmapId;
    HFONT font = nullptr;
    std::string caption;
};

} // namespace game
