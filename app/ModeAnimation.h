// The player of the animated submodes: the globe movie holds, for every globe position, a
// run of frames (one per date or year); the animation steps through the run every 83 ms
// while the mode's date or year bar follows it, and plays the mode's narration on demand.
#pragma once

#include "framework/widgets/TIMEBAR.h"

#include <string>

class ModeAnimation : public TimeBarListener {
public:
    // The narration's full path (null or empty for none), the mode's bar (not owned) and
    // the frames per globe position. Becomes the bar's listener.
    ModeAnimation(const char* narrationFile, TimeBar* bar, int frameCount);
    ~ModeAnimation() override;
    ModeAnimation(const ModeAnimation&) = delete;
    ModeAnimation& operator=(const ModeAnimation&) = delete;

    void onIndexChanged(int index) override { showFrame(index); }
    // 0 or 1 ends in that state; any other value toggles.
    virtual void toggleNarration(int state);
    // The modal play loop; it returns when a click, a close or a mode command ends it.
    virtual void play();
    // Shows the date `index` at the globe position now shown; an index outside the run
    // is ignored.
    virtual void showFrame(int index);
    // Ends the play loop at its next turn.
    void stop();

    bool isPlaying() const { return playing; }
    bool resumesPlay() const { return resumePlay; }
    bool narrationIsPlaying() const { return narrationPlaying; }
    int getFrameCount() const { return frameCount; }

private:
    TimeBar* bar;
    int frameCount;
    bool narrationPlaying = false;
    bool playing = false;
    bool resumePlay = false;
    std::string narrationFile;
};
