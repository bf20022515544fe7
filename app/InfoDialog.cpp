/*
 * Goes from a display mode to a string id, from that string to a file name and from the file to
 * the text of the box. The constructor does all the reading, and ProcessInitDialog later only puts
 * the result into the edit field. text_ without a value means that no file name was found; an
 * unreadable file gives a placeholder text instead.
 */
#include "app/InfoDialog.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "app/ModeTables.h"
#include "app/Settings.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <cstdio>

namespace {

constexpr int kInfoEdit = 1050;

struct InfoRange {
    int firstMode, lastMode, firstId;
};
// Within a range the string ids follow the mode ids one to one.
constexpr InfoRange kInfoRanges[] = {
    {2000, 2002, 1000}, {2004, 2004, 1056}, {2006, 2006, 1057}, {2101, 2101, 1003},
    {2102, 2108, 1005}, {2201, 2204, 1012}, {2301, 2309, 1016}, {2401, 2401, 1042},
    {2402, 2407, 1043}, {2501, 2506, 1025}, {2601, 2601, 1031}, {2602, 2611, 1032},
    {2612, 2616, 1049}, {2618, 2619, 1054}, {2701, 2701, 1004}, {2702, 2706, 1058},
};

constexpr int kStatisticsInfo = 1003;
constexpr int kChartInfoBase = 2000; // the chart kinds 13 to 16 have 2000 to 2003

} // namespace

int InfoStringIdForMode(int mode, int submode) {
    // Tested before the table because here the submode decides: chart kind 14 gives 2000 + 14 - 13
    // = 2001, and a kind outside 13 to 16 gives 1003.
    if (mode == kStatisticsMode)
        return submode >= 13 && submode <= 16 ? kChartInfoBase + submode - 13 : kStatisticsInfo;
    for (const InfoRange& range : kInfoRanges) {
        // Mode 2104 lies in the range from 2102 and gives 1005 + 2104 - 2102 = 1007.
        if (mode >= range.firstMode && mode <= range.lastMode)
            return range.firstId + mode - range.firstMode;
    }
    return 0;
}

InfoDlg::InfoDlg(WindowHandle owner, HINSTANCE instance, int mode, int submode) : DlgBox(owner, instance, 216) {
    const int id = InfoStringIdForMode(mode, submode);
    char name[256] = {};
    if (id == 0 || LoadString(instance, static_cast<UINT>(id), name, sizeof name) <= 0)
        return;
    std::string text;
    bool cut = false;
    // The limit leaves one byte of the capacity for the terminator. A text that was cut is
    // reported but still shown.
    if (!ReadTextAsCrLf(FileName(std::string_view(name)), kTextCapacity - 1, text, &cut)) {
        text_ = "Placeholder information";
        return;
    }
    if (cut)
        Error(3005, 1, "InfoDlg constructor read file too large for allocated space in 'str' ");
    MacToAnsi(text.data());
    text_ = std::move(text);
}

LRESULT InfoDlg::ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DlgBox::ProcessInitDialog(msg, wParam, lParam);
    SetDlgItemText(getHwnd(), kInfoEdit, text_ ? text_->c_str() : "Cannot get info resource");
    return result;
}
