// The pixel-doubled view: a top-most full-screen popup that shows the globe at twice its
// size beside a stripe of small buttons, forwards the mouse to the main window and runs
// its own message loop until it is closed.
#pragma once

#include "framework/widgets/Buttons.h"
#include "framework/WObj.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/PanZones.h"
#include "globe/geometry/PixelDoubleLayout.h"

#include <memory>
#include <vector>

class PixelDoubleWindow : public WindowObject {
public:
    static constexpr ClassName className{"PixelDoubleWindow"};

    PixelDoubleWindow(HINSTANCE instance, MainWindowServices* mainWindow, int withForwardButton);
    ~PixelDoubleWindow() override;
    const ClassName* classId() const override { return &className; }

    // Shows the view and returns when it is closed.
    void run();
    void updateButtonStates();
    void edgeScroll(int x, int y);
    void finishScroll();

    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT, WPARAM, LPARAM) override { return 1; }
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;

    const PixelDoubleLayout& layout() const { return layout_; }
    DibToggleButton* toggle(int id);
    bool hasZoomButtons() const { return zoomIn_ != nullptr; }
    bool stripeLoaded() const { return stripe_ != nullptr; }

    static PixelDoubleWindow* current;

private:
    void createButtons();
    void destroyButtons();
    void paintBackground(HDC hdc, const RECT& area);
    void applyLayoutToGlobe();

    HINSTANCE instance_;
    MainWindowServices* main_;
    HBITMAP stripe_ = nullptr;
    SIZE stripeSize_{0, 0};
    HCURSOR cursor_ = nullptr;
    std::unique_ptr<DibBitmapButton> zoomIn_, zoomOut_, close_, forward_;
    std::vector<std::unique_ptr<DibToggleButton>> toggles_;
    PixelDoubleLayout layout_;
    bool scrollPending_ = false;
    int withForward_ = 0;
    GlobeCursorState cursorState_;
};
