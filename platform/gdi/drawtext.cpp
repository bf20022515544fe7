// DrawText: text laid out in a rectangle, with line breaks, word wrapping, alignment
// and "&" prefixes.
#include "platform/gdi/font.h"
#include "platform/gdi/mapping.h"
#include "platform/gdi/text_draw.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace platform::gdi;

namespace {

// `underline` is an index into `text`, so code that cuts the text must adjust it: Wrap shifts it
// to the piece that holds the character, and AddEllipsis clears it when the character is cut off.
struct Line {
    std::string text;
    int underline = -1; // character shown underlined ("&x"), or -1
};

constexpr int kTabChars = 8;

// Removes "&" prefixes: "&&" shows one "&", "&x" underlines x.
Line StripPrefixes(const std::string& in, bool prefixes) {
    Line out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // "&File" becomes "File" with index 0 underlined, and "A&&B" becomes "A&B" with none. If
        // several characters are prefixed, the last one wins. A lone "&" at the end has nothing to
        // mark and is dropped.
        if (prefixes && in[i] == '&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != '&')
                out.underline = static_cast<int>(out.text.size());
        } else if (prefixes && in[i] == '&') {
            continue;
        }
        out.text += in[i];
    }
    return out;
}

// Tab stops are counted in characters, not pixels. "ab" followed by a tab gets 6 spaces; a tab at
// column 8 gets 8, so at least one space is added.
std::string ExpandTabs(const std::string& in) {
    std::string out;
    for (char c : in) {
        if (c == '\t')
            out.append(kTabChars - out.size() % kTabChars, ' ');
        else
            out += c;
    }
    return out;
}

// Starts with one line, so empty text still yields an empty line with a height. "\r\n" counts as
// one break. In single-line mode the break characters vanish and the text joins: "a\r\nb" becomes
// "ab".
std::vector<std::string> SplitLines(std::string_view text, bool single) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (single)
                continue;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Breaks a line at spaces so each piece fits `width`; a word wider than the width
// keeps a line of its own.
std::vector<Line> Wrap(RealizedFont& font, const Line& line, int width) {
    std::vector<Line> out;
    const std::string& t = line.text;
    std::size_t start = 0;
    while (true) {
        // lastFit is the end of the last word accepted. While it is npos no word has been taken,
        // so the first one is accepted at any width.
        std::size_t end = start, lastFit = std::string::npos;
        while (end <= t.size()) {
            const std::size_t next = t.find(' ', end);
            const std::size_t wordEnd = next == std::string::npos ? t.size() : next;
            if (RunWidth(font, std::string_view(t).substr(start, wordEnd - start)) > width &&
                lastFit != std::string::npos)
                break;
            lastFit = wordEnd;
            if (next == std::string::npos)
                break;
            end = next + 1;
        }
        Line piece;
        piece.text = t.substr(start, lastFit - start);
        if (line.underline >= static_cast<int>(start) && line.underline < static_cast<int>(lastFit))
            piece.underline = line.underline - static_cast<int>(start);
        out.push_back(std::move(piece));
        // Spaces at the break belong to neither piece. Skipping them also guarantees progress: if
        // the piece was empty, the text at `start` is a space, so `start` still moves on and the
        // loop ends.
        start = lastFit;
        while (start < t.size() && t[start] == ' ')
            ++start;
        if (start >= t.size())
            break;
    }
    return out;
}

void AddEllipsis(RealizedFont& font, Line& line, int width) {
    if (RunWidth(font, line.text) <= width)
        return;
    // Characters go one at a time until the rest fits together with the dots. If even the dots are
    // too wide, they remain alone.
    while (!line.text.empty() && RunWidth(font, line.text + "...") > width)
        line.text.pop_back();
    line.text += "...";
    // The length less 3 is the number of characters kept. "Settings" cut to "Sett..." keeps 4, so
    // an underline at index 4 or above would fall under the dots.
    if (line.underline >= static_cast<int>(line.text.size()) - 3)
        line.underline = -1;
}

} // namespace

// Text is split into lines, stripped of prefixes, wrapped and shortened in that order, all
// measured in device pixels. The finished lines are then either measured for DT_CALCRECT or drawn.
// Results go back in logical units. Null text is accepted just with a count of 0.
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || !rect || (!text && count != 0))
        return 0;
    const std::size_t n = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    RealizedFont* font = FontFor(*dc);
    if (!font)
        return 0;
    // The DC's mapping may flip an axis, so the corners are sorted again to make width and height
    // positive.
    const RECT d = [&] {
        const RECT r = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
        return NormalisedRect(r.left, r.top, r.right, r.bottom);
    }();
    const bool single = format & DT_SINGLELINE;
    const int width = d.right - d.left;

    std::vector<Line> lines;
    for (std::string raw : SplitLines(std::string_view(text, n), single)) {
        if (format & DT_EXPANDTABS)
            raw = ExpandTabs(raw);
        Line line = StripPrefixes(raw, !(format & DT_NOPREFIX));
        if ((format & DT_WORDBREAK) && !single) {
            for (Line& piece : Wrap(*font, line, width))
                lines.push_back(std::move(piece));
        } else {
            lines.push_back(std::move(line));
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (Line& l : lines)
            AddEllipsis(*font, l, width);

    const TEXTMETRIC& tm = font->Metrics();
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int total = lineHeight * static_cast<int>(lines.size());
    // Mapping two points and subtracting cancels the window and viewport origins. The absolute
    // value covers mappings whose y axis points up.
    auto logicalHeight = [&](int device) {
        const POINT a = ToLogical(dc->state, POINT{0, 0}), b = ToLogical(dc->state, POINT{0, device});
        return std::abs(b.y - a.y);
    };

    // Nothing is drawn here, and the rectangle's left and top stay as given; right and bottom move
    // to enclose the widest line and all the lines.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, RunWidth(*font, l.text));
        POINT corner = ToLogical(dc->state, POINT{d.left + widest, d.top + total});
        rect->right = corner.x;
        rect->bottom = corner.y;
        return logicalHeight(total);
    }

    int top = d.top;
    // Vertical placement applies to single-line text alone. In a rectangle 40 high, a line of 16
    // starts 12 below the top.
    if (single && (format & DT_VCENTER))
        top = d.top + (d.bottom - d.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = d.bottom - lineHeight;
    // DrawRun works in surface coordinates, so the DC's origin is added to the clip limit here and
    // to the text position below.
    const RECT limit{d.left + dc->origin.x, d.top + dc->origin.y, d.right + dc->origin.x, d.bottom + dc->origin.y};
    const bool opaque = dc->state.bkMode == OPAQUE;
    for (const Line& l : lines) {
        const int w = RunWidth(*font, l.text);
        int x = d.left;
        if (format & DT_CENTER)
            x = d.left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = d.right - w;
        // The y passed is the baseline, hence the ascent added to the line's top. Centred text
        // wider than the rectangle has a negative offset and sticks out on both sides, unless the
        // limit cuts it.
        DrawRun(*dc, *font, x + dc->origin.x, top + tm.tmAscent + dc->origin.y, l.text, nullptr, opaque,
                (format & DT_NOCLIP) ? nullptr : &limit, (format & DT_HIDEPREFIX) ? -1 : l.underline);
        top += lineHeight;
    }
    // Centred or bottom text reports where its bottom lies below the rectangle's top.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return logicalHeight(top - d.top);
    return logicalHeight(total);
}
