// libFuzzer target: the information and credits texts. The input is cut into the credits
// file (a length-prefixed piece) and a mode's information file (the rest). Each is read
// for its edit field as the about box and the information box read it, and shown in a
// read-only multi-line field; the credits' lines are measured for their scroll table, and
// the information text is wrapped into a mode's text box.
#include "app/AboutDialog.h"
#include "app/DataFiles.h"
#include "app/InfoDialog.h"
#include "app/InfoText.h"

#include "Generic/Utils/ERROR/tests/FuzzErrors.h"
#include "platform/tests/FuzzInput.h"
#include "platform/win.h"
#include "platform/winuser/session.h"

#include <cstdint>
#include <string>

namespace {

HWND Field(HWND parent) {
    return CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 300,
                          200, parent, nullptr, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HWND parent = [] {
        fuzz::ReportErrorsWithoutExit();
        platform::UseHeadlessDesktop();
        return CreateWindowEx(0, "static", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                              nullptr);
    }();
    fuzz::ForgetBoxes();
    fuzz::Pieces pieces(data, size);
    std::string text;
    if (ReadTextAsCrLf(fuzz::WriteInput("credits.", pieces.take()), 30000, text)) {
        HWND edit = Field(parent);
        SetWindowText(edit, text.c_str());
        buildLineOffsetsTable(edit, static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0)));
        DestroyWindow(edit);
    }
    bool cut = false;
    if (ReadTextAsCrLf(fuzz::WriteInput("info.txt", pieces.rest()), InfoDlg::kTextCapacity - 1, text, &cut)) {
        HWND edit = Field(parent);
        SetWindowText(edit, text.c_str());
        DestroyWindow(edit);
        HDC screen = GetDC(parent);
        DrawWrappedText(screen, 10, 10, 250, 200, RGB(0, 0, 0), nullptr, 4, 12, 2, text.c_str());
        ReleaseDC(parent, screen);
    }
    return 0;
}
