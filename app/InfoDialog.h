// The information box of "Get Info": the text file that belongs to the current display
// mode (in the statistics mode, to the chart kind), shown in a read-only field.
#pragma once

#include "framework/DlgBox.h"

#include <optional>
#include <string>

// The string-table id naming the mode's information file; 0 for a mode without one.
int InfoStringIdForMode(int mode, int submode);

class InfoDlg : public DlgBox {
public:
    static constexpr ClassName className{"InfoDlg"};
    // Room for the text with its line ends as CR LF, terminator included.
    static constexpr std::size_t kTextCapacity = 20480;

    // Reads the text at once, before the dialog exists.
    InfoDlg(WindowHandle owner, HINSTANCE instance, int mode, int submode);
    // True when there is a text to show.
    virtual bool hasText() const { return text_ && !text_->empty(); }

    const ClassName* classId() const override { return &className; }
    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;

    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};
