// The info text box below the globe (and beside the postcard of the country view): one
// short text drawn over the window's background picture without flicker, and the
// word-wrapping routine it shares with other screens.
#pragma once

#include "platform/win.h"

#include <string_view>

// The box's font, "Terrox 10"; made once by the main window and deleted with it.
extern HFONT gInfoTextFont;
void CreateInfoTextFont();
void DeleteInfoTextFont();

// The box of a mode, in client coordinates of the main window.
struct InfoTextLayout {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    COLORREF colour = RGB(0, 0, 0);
    HFONT font = nullptr; // may be null: the context's font is used
    int inset = 0;        // left and right margin in pixels
    int firstGap = 0;     // pixels above the first line, and kept free at the bottom
    int lineGap = 0;      // extra pixels between lines
};

// What the wrapping measures text with and draws it on.
class TextSurface {
public:
    virtual ~TextSurface() = default;
    virtual SIZE measure(std::string_view text) = 0;
    virtual void draw(int x, int y, std::string_view text) = 0;
};

// Draws `text` in the box (left, top)-(right, bottom), breaking it at blanks (32 or 160,
// never the first character) so that each line fits between the insets. Line n lies at
// top + firstGap + (n - 1) x (line height + lineGap) (lineGap instead of firstGap for the
// first line when `first` is 0); lines stop where the next would come closer than
// firstGap to the bottom, and at a word too wide for a line.
void WrapTextOut(TextSurface& surface, int left, int top, int right, int bottom, int inset, int firstGap, int lineGap,
                 std::string_view text, int first);
// The same with the context's current font and colours.
void WrapTextOut(HDC dc, int left, int top, int right, int bottom, int inset, int firstGap, int lineGap,
                 const char* text, int first);
// WrapTextOut as a first line, transparent, in the colour and font given; the context's
// background mode, text colour and font are put back afterwards. Nothing for an empty text.
void DrawWrappedText(HDC dc, int left, int top, int right, int bottom, COLORREF colour, HFONT font, int inset,
                     int firstGap, int lineGap, const char* text);
// Draws the box of `layout` onto `dc` in one copy: the background picture's part under
// the box, with the text (if any) over it. 1, or 0 after a fatal report.
int BltTextInfo(HDC dc, HBITMAP background, const char* text, const InfoTextLayout* layout);
// The mode's box (an empty one for modes without it), moved up by the small-screen
// offset. Returns `layout`.
InfoTextLayout* GetInfoTextLayout(InfoTextLayout* layout, int mode);
