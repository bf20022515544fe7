// The picture browser: a modal dialog showing the mode picons in a scrolling grid, three
// to a row and four rows in view, with OK and Cancel. Its result is the position of the
// chosen record in the mode picon table, or -1.
#pragma once

#include "framework/DlgBox.h"
#include "media/pictures/PiconBrowser.h"

#include <vector>

namespace media {

class PiconBrowser : public DlgBox {
public:
    static constexpr ClassName className{"PiconBrowser"};

    // Over the mode picon family and the mode table's records; the palette draws them.
    PiconBrowser(PiconFrames* frames, std::vector<PiconRecord> records, HPALETTE palette, HWND owner,
                 HINSTANCE instance);
    const ClassName* classId() const override { return &className; }

    // The chosen record's position, or -1.
    int run() { return static_cast<int>(runModal()); }
    const PiconBrowserGrid& grid() const { return grid_; }

    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_LBUTTONDBLCLK(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_VSCROLL(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CLOSE(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void endWithSelection();
    void finish(int result);
    void changed();

    PiconFrames* frames_;
    std::vector<int> positions_;
    PiconBrowserGrid grid_;
    HPALETTE palette_;
    HWND scrollBar_ = nullptr;
};

} // namespace media
