// The text model of an edit control: the characters, the selection, the line layout
// (hard breaks are CR LF; wrapping makes soft breaks) and one level of undo. Kept apart
// from the window so it can be tested as plain data.
#pragma once

#include "platform/win.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::user::controls {

struct EditLine {
    int start = 0;     // index of the first character
    int length = 0;    // characters shown, without the break
    bool soft = false; // ends in a wrap, not in CR LF
};

class EditText {
public:
    // The width of text[from, from + count), in pixels.
    using Measure = std::function<int(const char* text, int count)>;

    const std::string& Text() const { return text_; }
    int Length() const { return static_cast<int>(text_.size()); }
    void SetText(std::string text);

    int SelStart() const { return std::min(anchor_, caret_); }
    int SelEnd() const { return std::max(anchor_, caret_); }
    int Caret() const { return caret_; }
    // Selects [anchor, caret); -1 for `caret` means the end of the text.
    void Select(int anchor, int caret);
    void MoveCaret(int to, bool extend);
    bool HasSelection() const { return anchor_ != caret_; }
    std::string Selected() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

    // Replaces the selection with `text` (cut to `room` characters); false when nothing
    // changed. Undo takes the text back to before the change.
    bool ReplaceSelection(const std::string& text, int room);
    bool CanUndo() const { return canUndo_; }
    bool Undo();
    void ForgetUndo() { canUndo_ = false; }

    // Lines for a control `width` pixels wide; `wrap` breaks long lines at word breaks
    // (`isDelimiter` says where one may break; null: at blanks).
    void Layout(bool wrap, int width, const Measure& measure, const std::function<bool(int)>& isDelimiter);
    const std::vector<EditLine>& Lines() const { return lines_; }
    int LineOf(int index) const;
    // The text with every soft break written as CR CR LF (EM_FMTLINES).
    std::string WithSoftBreaks() const;

private:
    std::string text_;
    int anchor_ = 0;
    int caret_ = 0;
    std::vector<EditLine> lines_{EditLine{}};
    std::string undoText_;
    int undoAnchor_ = 0;
    int undoCaret_ = 0;
    bool canUndo_ = false;
};

} // namespace platform::user::controls
