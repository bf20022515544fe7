// The time-line bar: the slider under a time-line movie. A strip of the main window's
// artwork is divided into one cell per position with a thumb over the current cell; a
// press or drag selects a position and shows that frame, and `play` runs a modal loop
// that steps through the positions at the movie's frame rate until the user stops it.
#pragma once

#include "framework/ChildWindow.h"
#include "framework/widgets/MainWindowLink.h"

#include <string>
#include <vector>

class TimeLineBar : public Control {
public:
    static constexpr ClassName className{"TimeLineBar"};

    TimeLineBar(const char* const* labels, int framed);
    TimeLineBar(const char* const* labels, int framed, int id);
    TimeLineBar(const char* const* labels, int framed, int id, int value1, int value2);
    ~TimeLineBar() override;

    const ClassName* classId() const override { return &className; }
    // Not subclassed: what the bar does not handle goes to DefWindowProc.
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        return DefWindowProc(getHwnd(), msg, wParam, lParam);
    }
    BOOL DestroyW() override { return WindowObject::DestroyW(); }
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The four values after the parent are not used.
    BOOL CreateW(HWND parent, int, int, int, int, int x, int y, int width, int height);
    using Control::CreateW;
    void play();
    // The texts are not copied: they must live as long as the bar.
    void setPositionValues(std::vector<const char*> texts);
    void setPositionValues(int count, ...);
    // The text of a position, null outside them.
    const char* getPositionValue(int index) const;
    void setNarration(int on);
    // A labelled bar draws its cell labels; the owner sets it (no mode labels its bar yet).
    void setLabelled(bool on) { labelled = on; }
    bool isLabelled() const { return labelled; }
    void beforeRemove() {}
    const char* getLabel(unsigned index) const;
    void setLabels(const char* const* labels);
    // Replaces one label; an index outside the labels changes nothing.
    void setLabel(int index, const char* text);
    void hideThumb(HDC hdc);
    void showThumb(HDC hdc);
    void drawValueText(HDC hdc, int x, int y);
    void drawTwoLabels(HDC hdc, int a, int b);
    void drawThumb(HDC hdc);

    int getCurrent() const { return current; }
    int isPlaying() const { return playing; }
    int getPlayMode() const { return playMode; }
    int isDragging() const { return dragging; }
    int labelCount() const { return static_cast<int>(labels.size()); }
    const RECT& cell(int i) const { return cells[static_cast<std::size_t>(i)]; }
    const RECT& trackRect() const { return track; }
    // The thumb's left edge at the current position.
    int thumbLeft() const;
    // Frame delay of the play loop in milliseconds.
    int frameDelay() const;

    // Set by the creator.
    TimeLineMovie* movie = nullptr;
    int last = 100;
    int first = 0;
    int step = 1;

private:
    bool labelled = false;
    void setUp(const char* const* newLabels);
    void copyLabels(const char* const* newLabels);
    void layout();
    // The first cell whose column contains the point, -1 for none.
    int cellAt(int x, int y) const;
    void moveTo(int position);
    RECT stripRect() const;
    // The play loop's handling of one message; true when the loop is to stop.
    void filter(const MSG& msg, bool& stopped, bool& tidyUp, HWND play, HWND narration);
    void drawScale(HDC hdc, const RECT& update);

    int playing = 0;
    int playMode = 0;
    HBITMAP spareThumb = nullptr;
    HBITMAP thumb = nullptr;
    HFONT valueFont = nullptr;
    HFONT scaleFont = nullptr;
    HBITMAP backgroundCopy = nullptr;
    RECT bar{};
    RECT track{};
    std::vector<RECT> cells;
    int thumbWidth = 0;
    int thumbHeight = 0;
    int framed = 0;
    std::vector<std::string> labels;
    std::vector<const char*> positionTexts;
    int dragging = 0;
    int current = 0;
    int thumbHidden = 0;
};
