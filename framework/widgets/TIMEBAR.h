// Time bars: horizontal sliders over a fixed number of positions (years or dates) that
// show a thumb at the current position, in the statistics mode a row of position labels,
// and tell a listener the new index when the user moves the thumb. The bar composes its
// image off screen over the main window's artwork and copies it onto the main window.
#pragma once

#include "framework/ChildWindow.h"
#include "framework/widgets/MainWindowLink.h"

#include <vector>

// What a slider tells its chart: the new index.
class TimeBarListener {
public:
    virtual ~TimeBarListener() = default;
    virtual void onIndexChanged(int index) = 0;
};

class TimeBar : public Control {
public:
    static constexpr ClassName className{"TimeBar"};

    TimeBar(int count, int spare, int alignment);
    ~TimeBar() override;

    const ClassName* classId() const override { return &className; }
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT, WPARAM, LPARAM) override { return 1; }

    // The label of an index; nonzero when a text was written.
    virtual int labelText(int index, char* buffer, int size) = 0;
    virtual int thumbText(int index, char* buffer, int size) { return labelText(index, buffer, size); }
    virtual int highlightsCurrentLabel() { return 1; }
    // Widest label width in the low 16 bits, tallest height in the high 16 bits.
    virtual unsigned maxLabelExtent(HDC hdc);
    virtual int paintBar(HDC hdc, const RECT* rect);

    // A "ChildClass" child at (x - thumb width / 2, y), thumb width wider than asked, so
    // that the positions span x .. x + width in the parent.
    BOOL CreateW(HWND parent, int x, int y, int width, int height);
    using Control::CreateW;
    void setIndex(int i);
    void notifyListener();
    void setThumbStyle(int style);
    void setBackgroundBitmap(WORD marker);
    // A labelled bar draws its labels along the track and the plain thumb with the current
    // label over it; the owner sets it (the statistics mode's year slider is labelled).
    void setLabelled(bool on) { labelled = on; }
    bool isLabelled() const { return labelled; }
    int positionOfIndex(int i);
    int indexAtX(int x);
    void drawLabels(HDC hdc, const RECT* rect);
    void drawThumb(HDC hdc);
    void drawThumbText(HDC hdc, int x, int y);

    // A new bitmap holding that rectangle of the main window's artwork; null without one.
    static HBITMAP copyMainBackgroundRect(int x, int y, int width, int height);

    int getIndex() const { return index; }
    int getCount() const { return count; }
    int getThumbX() const { return thumbX; }
    unsigned getThumbWidth() const { return thumbWidth; }
    unsigned getThumbHeight() const { return thumbHeight; }
    int isDragging() const { return dragging; }
    HBITMAP currentThumb() const { return thumb; }
    HBITMAP thumbBitmap(int resource) const;

    // Set and cleared by the owner; not owned.
    TimeBarListener* listener = nullptr;

protected:
    // indexAtX limited to the positions; 0 when there are none.
    int clampedIndexAtX(int x);
    int half() const { return static_cast<int>(thumbWidth / 2); }
    int thumbTop() const { return thumbStyle == 1 ? 8 : 0; }

    HFONT font = nullptr;
    int dragging = 0;
    HBITMAP thumbs[3] = {nullptr, nullptr, nullptr}; // resources 288, 289, 290
    HBITMAP thumb = nullptr;
    HBITMAP backgroundCopy = nullptr;
    WORD backgroundMarker = 0;
    int thumbStyle = 0;
    bool labelled = false;
    int erasing = 0;
    int thumbX = 0;
    unsigned thumbWidth = 0;
    unsigned thumbHeight = 0;
    int alignment = 0;
    int index = 0;
    int count = 0;
};

// 1 for a null, empty or all white-space text.
int isBlankText(const char* text);

class YearBar : public TimeBar {
public:
    static constexpr ClassName className{"YearBar"};

    YearBar(const int* years, int count, int spare, int alignment);
    ~YearBar() override = default;

    const ClassName* classId() const override { return &className; }
    int labelText(int index, char* buffer, int size) override;
    int thumbText(int index, char* buffer, int size) override;

    void setYears(const int* years, int count);
    // The first index whose year is at least the year, and 1; else the last index and 0.
    int selectYear(int year);
    const int* getYears() const { return years.empty() ? nullptr : years.data(); }

private:
    int yearAt(int i) const { return i >= 0 && i < static_cast<int>(years.size()) ? years[i] : 0; }

    std::vector<int> years;
};

class DateBar : public TimeBar {
public:
    static constexpr ClassName className{"DateBar"};

    DateBar(const DayMonth* dates, int count, int spare, int alignment);
    ~DateBar() override = default;

    const ClassName* classId() const override { return &className; }
    int labelText(int index, char* buffer, int size) override;
    int thumbText(int index, char* buffer, int size) override;
    int highlightsCurrentLabel() override { return 0; }

    void setDates(const DayMonth* dates, int count);

private:
    DayMonth dateAt(int i) const;

    std::vector<DayMonth> dates;
};
