/*
 * Holds the characters and selection of an edit control and works out where its lines start and
 * end. The selection runs between anchor_ and caret_, in either order. ReplaceSelection saves the
 * state that Undo later swaps back. Layout fills lines_ from the text as it stands, and LineOf and
 * WithSoftBreaks read only that result, so Layout has to run again after a change before either is
 * asked.
 */
#include "platform/user/controls/edit_text.h"

#include <algorithm>

namespace platform::user::controls {

void EditText::SetText(std::string text) {
    text_ = std::move(text);
    anchor_ = caret_ = 0;
    canUndo_ = false;
}

void EditText::Select(int anchor, int caret) {
    const int n = Length();
    // The anchor is tested first, so Select(-1, 5) ignores the 5 and collapses the selection at
    // the old caret.
    if (anchor < 0) {
        // A negative start drops the selection and leaves the caret.
        anchor_ = caret_;
        return;
    }
    if (caret < 0)
        caret = n;
    anchor_ = std::clamp(anchor, 0, n);
    caret_ = std::clamp(caret, 0, n);
}

void EditText::MoveCaret(int to, bool extend) {
    caret_ = std::clamp(to, 0, Length());
    // Never between the CR and LF of a break.
    if (caret_ > 0 && caret_ < Length() && text_[static_cast<std::size_t>(caret_)] == '\n' &&
        text_[static_cast<std::size_t>(caret_ - 1)] == '\r')
        ++caret_;
    if (!extend)
        anchor_ = caret_;
}

bool EditText::ReplaceSelection(const std::string& text, int room) {
    const int start = SelStart(), end = SelEnd();
    // `room` limits the whole text, not the insert: with 10 characters, 3 of them selected, and
    // room 9, keep is 7 and the insert is cut to 2. A negative room sets no limit.
    const int keep = Length() - (end - start);
    std::string insert = text;
    if (room >= 0 && keep + static_cast<int>(insert.size()) > room)
        insert.resize(static_cast<std::size_t>(std::max(0, room - keep)));
    if (insert.empty() && start == end)
        return false;
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    canUndo_ = true;
    text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), insert);
    anchor_ = caret_ = start + static_cast<int>(insert.size());
    return true;
}

bool EditText::Undo() {
    if (!canUndo_)
        return false;
    // Swapping instead of copying keeps the undone text, so a second Undo brings the change back.
    std::swap(text_, undoText_);
    std::swap(anchor_, undoAnchor_);
    std::swap(caret_, undoCaret_);
    return true;
}

void EditText::Layout(bool wrap, int width, const Measure& measure, const std::function<bool(int)>& isDelimiter) {
    lines_.clear();
    const int n = Length();
    int start = 0;
    auto delimiter = [&](int i) {
        return isDelimiter ? isDelimiter(i)
                           : (text_[static_cast<std::size_t>(i)] == ' ' || text_[static_cast<std::size_t>(i)] == '\t');
    };
    for (;;) {
        int end = start;
        while (end < n && text_[static_cast<std::size_t>(end)] != '\r' && text_[static_cast<std::size_t>(end)] != '\n')
            ++end;
        // [start, end) is one paragraph; wrap it into lines.
        int lineStart = start;
        while (wrap && width > 0 && lineStart < end && measure(text_.data() + lineStart, end - lineStart) > width) {
            // A line takes at least one character even when that is wider than the control;
            // otherwise the loop would not advance.
            int fit = lineStart + 1;
            while (fit < end && measure(text_.data() + lineStart, fit + 1 - lineStart) <= width)
                ++fit;
            int breakAt = fit;
            // Looks back for the last delimiter that fits and leaves it on this line. If four
            // characters of "ab cd" fit, the line is "ab " and the next starts at 3. Without a
            // delimiter the word is cut at `fit`.
            for (int i = fit; i > lineStart; --i)
                if (delimiter(i - 1)) {
                    breakAt = i;
                    break;
                }
            lines_.push_back(EditLine{lineStart, breakAt - lineStart, true});
            lineStart = breakAt;
        }
        lines_.push_back(EditLine{lineStart, end - lineStart, false});
        if (end >= n)
            break;
        // Skip the break: CR LF, or a lone CR or LF.
        start = end + 1;
        if (text_[static_cast<std::size_t>(end)] == '\r' && start < n && text_[static_cast<std::size_t>(start)] == '\n')
            ++start;
        if (start > n)
            break;
    }
    if (lines_.empty())
        lines_.push_back(EditLine{});
}

int EditText::LineOf(int index) const {
    int line = 0;
    // Starts ascend, so the last match wins; an index at a soft break belongs to the line after
    // it.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].start <= index)
            line = static_cast<int>(i);
    return line;
}

std::string EditText::WithSoftBreaks() const {
    std::string out;
    std::size_t from = 0;
    for (const EditLine& line : lines_) {
        if (!line.soft)
            continue;
        const auto to = static_cast<std::size_t>(line.start + line.length);
        out.append(text_, from, to - from);
        out += "\r\r\n";
        from = to;
    }
    out.append(text_, from, std::string::npos);
    return out;
}

} // namespace platform::user::controls
