// The fixed 3-D city view of mode 2505: a grid of views around the city that turns
// toward the pointer while the button is held, with the globe's pan logic.
#pragma once

#include "globe/PanZones.h"
#include "globe/geometry/GlobeRecord.h"

class SanFranView {
public:
    // Starts the view at the top row of the first rectangle, without changing the zoom.
    explicit SanFranView(GlobeRecord* globe);
    ~SanFranView() = default;

    // One step of the idle loop: while pressed off the inner globe area, one cell toward
    // the pointer. True when the view moved: the caller then shows the record's frame.
    bool loopStep(const GlobeCursorState& state, bool pressed);
    int processLeftDown(GlobeCursorState& state, WPARAM wParam, LPARAM lParam);
    // Ends the press; outside the view's square the default cursor comes back.
    int processLeftUp(GlobeCursorState& state, WPARAM wParam, LPARAM lParam);

private:
    GlobeRecord* globe_;
};
