/*
 * Chooses which table records get a cell, then keeps a selection and a scroll position over those
 * cells as plain arithmetic. The movers change pos_ (rows) and firstShown_ (cells) together, so
 * firstShown_ stays kBrowserColumns * pos_ and pos_ stays within 0 to max_. Keys move the
 * selection and then scroll it into view; the scroll bar moves the view alone and may leave the
 * selected cell out of sight.
 */
#include "media/pictures/PiconBrowser.h"

#include "platform/win.h"

#include <algorithm>

namespace media {

// The result holds table positions rather than copies, so gaps left by zero weights do not shift a
// later record's frames.
std::vector<int> BrowserRecordPositions(std::span<const PiconRecord> records, int pairCount) {
    std::vector<int> out;
    const int last = std::min<int>(pairCount, static_cast<int>(records.size()));
    for (int p = 0; p < last; ++p)
        if (records[static_cast<std::size_t>(p)].weight != 0)
            out.push_back(p);
    return out;
}

// Rows are rounded up: 14 cells make 5 rows, so max_ is 1. An empty grid has selected_ -1, which
// keyUp tests first.
PiconBrowserGrid::PiconBrowserGrid(int count)
    : count_(std::max(0, count)), max_(std::max(0, (count_ + kBrowserColumns - 1) / kBrowserColumns - kBrowserRows)),
      selected_(count_ > 0 ? 0 : -1) {}

RECT PiconBrowserGrid::cellRect(int cell) const {
    if (cell < 0 || cell >= count_ || !isShown(cell))
        return {0, 0, 0, 0};
    // The column needs no correction for scrolling because firstShown_ is a multiple of three.
    const int x = kBrowserGridX + kPiconWidth * (cell % kBrowserColumns);
    const int y = kBrowserGridY + kPiconHeight * ((cell - firstShown_) / kBrowserColumns);
    return {x, y, x + kPiconWidth, y + kPiconHeight};
}

// A cell out of view has an empty rectangle, which PtInRect never matches, so only shown cells are
// hit.
int PiconBrowserGrid::cellAt(POINT point) const {
    for (int i = 0; i < count_; ++i) {
        const RECT r = cellRect(i);
        if (PtInRect(&r, point))
            return i;
    }
    return -1;
}

void PiconBrowserGrid::select(int cell) {
    if (cell >= 0 && cell < count_)
        selected_ = cell;
}

void PiconBrowserGrid::rowUp() {
    if (pos_ > 0 && firstShown_ >= kBrowserColumns) {
        --pos_;
        firstShown_ -= kBrowserColumns;
    }
}

void PiconBrowserGrid::rowDown() {
    if (pos_ < max_ && firstShown_ + kBrowserCellsShown < count_) {
        ++pos_;
        firstShown_ += kBrowserColumns;
    }
}

void PiconBrowserGrid::pageUp() {
    pos_ = std::max(0, pos_ - kBrowserRows);
    firstShown_ = kBrowserColumns * pos_;
}

void PiconBrowserGrid::toTop() {
    pos_ = 0;
    firstShown_ = 0;
}

void PiconBrowserGrid::lastPage() {
    // The last page starts with the row that puts the last picon on the fourth row.
    pos_ = max_;
    firstShown_ = kBrowserColumns * pos_;
}

// With max_ 10, position 5 goes to 9, while 7 would reach 11 and so takes the last page; from 8 on
// the last page is taken directly.
void PiconBrowserGrid::pageDown() {
    if (pos_ < max_ - 2 && firstShown_ + kBrowserCellsShown < count_) {
        pos_ += kBrowserRows;
        firstShown_ += kBrowserCellsShown;
        if (pos_ > max_)
            lastPage();
    } else {
        lastPage();
    }
}

// Both loops end because each step moves pos_ by one toward its limit.
void PiconBrowserGrid::show(int cell) {
    while (cell < firstShown_ && pos_ > 0)
        rowUp();
    while (cell >= firstShown_ + kBrowserCellsShown && pos_ < max_)
        rowDown();
}

PiconBrowserGrid::Result PiconBrowserGrid::keyUp(int key) {
    if (selected_ < 0)
        return key == VK_ESCAPE ? Result::Cancel : Result::Nothing;
    const int s = selected_;
    const int c = count_;
    int target = -1;
    switch (key) {
    case VK_RETURN:
        return Result::EndWithSelection;
    case VK_ESCAPE:
        return Result::Cancel;
    case VK_LEFT:
        if (s >= 1)
            target = s - 1;
        break;
    case VK_UP:
        if (s >= kBrowserColumns)
            target = s - kBrowserColumns;
        break;
    case VK_RIGHT:
        if (s < c - 1)
            target = s + 1;
        break;
    case VK_DOWN:
        if (s + kBrowserColumns <= c - 1)
            target = s + kBrowserColumns;
        break;
    case VK_PRIOR:
        if (s >= 1) {
            target = s >= kBrowserCellsShown ? s - kBrowserCellsShown : 0;
            select(target);
            if (!isShown(target))
                pageUp();
            show(target);
            return Result::Moved;
        }
        break;
    case VK_NEXT:
        if (s < c - 1) {
            target = s + kBrowserCellsShown < c ? s + kBrowserCellsShown : c - 1;
            select(target);
            if (!isShown(target)) {
                if (target == c - 1)
                    lastPage();
                else
                    pageDown();
            }
            show(target);
            return Result::Moved;
        }
        break;
    case VK_HOME:
        target = 0;
        select(target);
        if (!isShown(target))
            toTop();
        return Result::Moved;
    case VK_END:
        target = c - 1;
        select(target);
        if (!isShown(target))
            lastPage();
        return Result::Moved;
    default:
        break;
    }
    // No move fits, as for the left key on cell 0, so the dialog need not redraw.
    if (target < 0)
        return Result::Nothing;
    select(target);
    show(target);
    return Result::Moved;
}

void PiconBrowserGrid::scroll(int code, int thumb) {
    switch (code) {
    // A click in the bar's shaft moves one row, like the arrows, not a page.
    case SB_LINEUP:
    case SB_PAGEUP:
        rowUp();
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        rowDown();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The cast reads the low 16 bits as signed, so 65535 becomes -1 and is clamped to 0.
        pos_ = std::clamp(static_cast<int>(static_cast<std::int16_t>(thumb)), 0, max_);
        firstShown_ = kBrowserColumns * pos_;
        break;
    default:
        break;
    }
}

} // namespace media
