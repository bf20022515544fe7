// The picture browser's grid: the mode picons three to a row, four rows in view, a
// selection moved by the mouse and the keys, and a scroll position of whole rows. The
// dialog window draws what this model says; the model itself needs no window.
#pragma once

#include "media/pictures/Picons.h"

#include "platform/types.h"

#include <vector>

namespace media {

constexpr int kBrowserColumns = 3;
constexpr int kBrowserRows = 4;
constexpr int kBrowserCellsShown = kBrowserColumns * kBrowserRows;
constexpr int kBrowserGridX = 8;
constexpr int kBrowserGridY = 8;

// The positions of the table's records that the browser shows: those with a non-zero
// weight among the first `pairCount`, stopping at the end record.
std::vector<int> BrowserRecordPositions(std::span<const PiconRecord> records, int pairCount);

class PiconBrowserGrid {
public:
    // What a key or a click asks of the dialog.
    enum class Result { Nothing, Moved, EndWithSelection, Cancel };

    explicit PiconBrowserGrid(int count);

    int count() const { return count_; }
    int selected() const { return selected_; }
    int firstShown() const { return firstShown_; }
    int scrollPos() const { return pos_; }
    // The scroll range's top: the rows beyond the four in view (0 for a short grid).
    int scrollMax() const { return max_; }
    bool isShown(int cell) const { return cell >= firstShown_ && cell < firstShown_ + kBrowserCellsShown; }
    // The cell's place in the dialog's client area; empty for a cell out of view.
    RECT cellRect(int cell) const;
    // The cell at a point of the client area, or -1.
    int cellAt(POINT point) const;
    // The frame a shown cell displays: its first frame when selected, else its second.
    int cellFrame(int cell, int recordPosition) const { return 2 * recordPosition + (cell == selected_ ? 0 : 1); }

    void select(int cell);
    // A released key (virtual-key code).
    Result keyUp(int key);
    // The scroll bar: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBPOSITION,
    // SB_THUMBTRACK.
    void scroll(int code, int thumb);

private:
    void rowUp();
    void rowDown();
    void pageUp();
    void pageDown();
    void toTop();
    void lastPage();
    void show(int cell);

    int count_;
    int max_;
    int selected_;
    int pos_ = 0;
    int firstShown_ = 0;
};

} // namespace media
