/*
 * Runs the dialog in which the user picks two statistics and an operator to make a new user
 * statistic. A new choice of statistic, category or operator discards the texts in the edit fields
 * and proposes a name and units afresh. OK reads the selections and both fields back, passes them
 * to BuildUserStatistic and, on success, has the chart load the result. Two flags per edit field
 * govern whether a proposal may overwrite its text.
 */
#include "stats/charts/CreateStatisticDialog.h"

#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/PopList.h"
#include "framework/widgets/WidgetHelpers.h"
#include "globe/WaitCursor.h"
#include "stats/StatData.h"
#include "stats/UserStatistic.h"

#include "Generic/Utils/ERROR/Error.h"

namespace {

// Longest text handled here; the buffers add one more char for the terminating zero.
constexpr int kTextMost = 255;

std::string SelectedText(HWND list) {
    const LRESULT at = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    char text[kTextMost + 1] = "";
    if (at != LB_ERR)
        ListItemText(list, static_cast<int>(at), text, kTextMost);
    return text;
}

// Gives -1 both when nothing is selected and when the item data cannot be read. That is also the
// number of the user statistic, so the refusal of -1 in onOK keeps it from being an operand.
int SelectedData(HWND list) {
    const LRESULT at = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    return at == LB_ERR ? -1 : static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

std::string Units(int n) {
    char text[kTextMost + 1] = "";
    GetStatUnits(text, sizeof text, n);
    return text;
}

std::string WindowText(HWND w) {
    char text[kTextMost + 1] = "";
    if (w)
        GetWindowText(w, text, sizeof text);
    return text;
}

// Starting at -1 searches the whole list from the top. Without a match the present selection
// stays.
void SelectExact(HWND list, const char* text) {
    const LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (at != LB_ERR)
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

} // namespace

// The chart may be null; the user statistic is then built without anything being told to load it.
CreateStatisticDialog::CreateStatisticDialog(WindowHandle owner, HINSTANCE instance, StatChart* chart)
    : DlgBox(owner, instance, kCreateStatisticDialog), chart_(chart) {}

CreateStatisticDialog::~CreateStatisticDialog() = default;

LRESULT CreateStatisticDialog::ProcessInitDialog(UINT, WPARAM, LPARAM) {
    // The objects must exist before their windows are created, because the row height request
    // arrives during creation and statList has to find the object by its id.
    firstList_ = std::make_unique<TextListBox>(kFirstStatList);
    secondList_ = std::make_unique<TextListBox>(kSecondStatList);
    firstCategoryList_ = std::make_unique<PopList>(kFirstCategoryList, 0);
    secondCategoryList_ = std::make_unique<PopList>(kSecondCategoryList, 0);
    // The lists are placed in pixels, larger with large system fonts; each pop-up list sits
    // above its list, its right edge on the list's.
    const bool large = framework::SystemFontHeight() >= 18;
    // With small fonts the first list spans x 16 to 180 and its pop-up 80 to 180; with large fonts
    // the second list spans 352 to 598 and its pop-up 498 to 598.
    const int w = large ? 246 : 164, h = large ? 234 : 156;
    const int x2 = large ? 352 : 288;
    firstList_->setExtraValues(kSecondStatList, IDOK);
    secondList_->setExtraValues(IDOK, kFirstStatList);
    HWND self = getHwnd();
    if (!firstList_->CreateW(self, WindowRect(16, 72, w, h)) || !secondList_->CreateW(self, WindowRect(x2, 72, w, h)) ||
        !firstCategoryList_->CreateW(self, WindowRect(16 + w - 100, 48, 100, 16)) ||
        !secondCategoryList_->CreateW(self, WindowRect(x2 + w - 100, 48, 100, 16)))
        Error(3005, 0, "Error creating windows");
    FillStatCategoryCombo(firstCategoryList_.get());
    FillStatCategoryCombo(secondCategoryList_.get());
    // Each list shows a category of its own; the shared current category stays as it was.
    FillStatListBox(item(kFirstStatList), firstCategory_, false);
    FillStatListBox(item(kSecondStatList), secondCategory_, false);
    // The button ids follow the order of StatOperator, so adding an operator to kAddButton gives
    // its button; division is checked at the start.
    CheckRadioButton(self, kAddButton, kChangeButton, kAddButton + static_cast<int>(kStatDivide));
    nameSetByProgram_ = unitsSetByProgram_ = true;
    firstCategoryList_->setCurSel(firstCategoryList_->findItemData(firstCategory_));
    secondCategoryList_->setCurSel(secondCategoryList_->findItemData(secondCategory_));
    // These picks come after the filling, which selects the remembered items, and override them
    // where the texts are found. The proposal below then reads the final selections.
    SelectExact(item(kFirstStatList), "Gross National Product");
    SelectExact(item(kSecondStatList), "Population - Total");
    refreshNameAndUnits();
    return 0;
}

// Null for other ids and for a list not made yet, which the callers test for.
TextListBox* CreateStatisticDialog::statList(int id) const {
    return id == kFirstStatList ? firstList_.get() : id == kSecondStatList ? secondList_.get() : nullptr;
}

LRESULT CreateStatisticDialog::ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The lists' rows are drawn by their objects; the pop-up lists draw their menus' items.
    switch (static_cast<int>(wParam)) {
    case kFirstStatList:
    case kSecondStatList:
        if (TextListBox* list = statList(static_cast<int>(wParam)))
            return list->drawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 0;
    case kFirstCategoryList:
        return firstCategoryList_ ? firstCategoryList_->ProcessDrawItem(msg, wParam, lParam) : 0;
    case kSecondCategoryList:
        return secondCategoryList_ ? secondCategoryList_->ProcessDrawItem(msg, wParam, lParam) : 0;
    default:
        return DlgBox::ProcessDrawItem(msg, wParam, lParam);
    }
}

LRESULT CreateStatisticDialog::Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A list asks for its row height while it is being made: rows as high as their font.
    if (TextListBox* list = statList(static_cast<int>(wParam)))
        return list->measureItem(msg, wParam, lParam);
    return DlgBox::Process_MEASUREITEM(msg, wParam, lParam);
}

// Finds the checked button by walking the operators in id order, and falls back to division, the
// initial choice, when none is checked.
int CreateStatisticDialog::getOperator() const {
    for (int op = kStatAdd; op <= kStatChange; ++op)
        if (IsDlgButtonChecked(getHwnd(), static_cast<int>(kAddButton) + op) == BST_CHECKED)
            return op;
    return kStatDivide;
}

void CreateStatisticDialog::refreshNameAndUnits() {
    firstStatistic_ = SelectedData(item(kFirstStatList));
    secondStatistic_ = SelectedData(item(kSecondStatList));
    const int op = getOperator();
    // The name joins both list texts, as in "Gross National Product / Population - Total"; a
    // change needs only the first. The cut to kTextMost keeps a proposal within what WindowText
    // can read back on OK.
    if (!nameEditedByUser_) {
        name_ = SelectedText(item(kFirstStatList));
        if (op != kStatChange)
            name_ += StatOperatorText(op) + SelectedText(item(kSecondStatList));
        name_.resize(std::min<std::size_t>(name_.size(), kTextMost));
        SetWindowText(item(kNameEdit), name_.c_str());
    }
    // Units follow the same pattern from the statistics' own unit texts, except that a change is a
    // percentage whatever the operand was measured in.
    if (!unitsEditedByUser_) {
        units_ =
            op == kStatChange ? "% change" : Units(firstStatistic_) + StatOperatorText(op) + Units(secondStatistic_);
        units_.resize(std::min<std::size_t>(units_.size(), kTextMost));
        SetWindowText(item(kUnitsEdit), units_.c_str());
    }
}

// The flags must be reset before the refresh, which skips any field still marked as edited.
void CreateStatisticDialog::proposeAgain() {
    nameSetByProgram_ = unitsSetByProgram_ = true;
    nameEditedByUser_ = unitsEditedByUser_ = false;
    refreshNameAndUnits();
}

LRESULT CreateStatisticDialog::onOtherCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case kNameEdit:
    case kUnitsEdit:
        if (code == EN_CHANGE) {
            bool& setByProgram = id == kNameEdit ? nameSetByProgram_ : unitsSetByProgram_;
            // While the set-by-program flag is up, a change merely lowers it. Once it is down, a
            // change marks the field as edited, and refreshNameAndUnits leaves that text alone
            // until proposeAgain clears the mark.
            if (setByProgram)
                setByProgram = false;
            else
                (id == kNameEdit ? nameEditedByUser_ : unitsEditedByUser_) = true;
            refreshNameAndUnits();
        }
        return 1;
    case kFirstStatList:
    case kSecondStatList:
        if (code == LBN_SELCHANGE) {
            const int category = id == kFirstStatList ? firstCategory_ : secondCategory_;
            // The pick is remembered under this list's own category, because the shared current
            // category may be a different one.
            SetStatCategorySelectionFor(category, static_cast<int>(SendMessage(item(id), LB_GETCURSEL, 0, 0)));
            proposeAgain();
        }
        return 1;
    case kFirstCategoryList:
    case kSecondCategoryList:
        if (code == CBN_SELCHANGE || code == LBN_SELCHANGE) {
            PopList* pop = id == kFirstCategoryList ? firstCategoryList_.get() : secondCategoryList_.get();
            int& category = id == kFirstCategoryList ? firstCategory_ : secondCategory_;
            // The row of the pop-up serves as the category number; a negative row, meaning no
            // selection, becomes category 0.
            category = pop ? std::max(0, pop->getCurSel()) : category;
            FillStatListBox(item(id == kFirstCategoryList ? kFirstStatList : kSecondStatList), category, false);
            proposeAgain();
        }
        return 1;
    default:
        if (id >= kAddButton && id <= kChangeButton) {
            // A change has one operand, so the second list and its categories are hidden. The
            // hidden list keeps its selection, which onOK still requires.
            const int show = id == kChangeButton ? SW_HIDE : SW_SHOW;
            ShowWindow(item(kSecondStatList), show);
            ShowWindow(item(kSecondCategoryList), show);
            proposeAgain();
            return 1;
        }
        return DlgBox::onOtherCommand(msg, wParam, lParam);
    }
}

LRESULT CreateStatisticDialog::onOK(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND first = item(kFirstStatList), second = item(kSecondStatList);
    if (SendMessage(first, LB_GETCURSEL, 0, 0) == LB_ERR || SendMessage(second, LB_GETCURSEL, 0, 0) == LB_ERR) {
        Error(3005, 1, "Invalid selections");
    } else if (SelectedData(first) == -1 || SelectedData(second) == -1) {
        Error(3005, 1, "Internal error reading stat IDs from list boxes");
    } else {
        // Selections and texts are read again from the controls, so what is built matches what the
        // dialog shows at this moment, including a typed name or units.
        firstStatistic_ = SelectedData(first);
        secondStatistic_ = SelectedData(second);
        name_ = WindowText(item(kNameEdit));
        units_ = WindowText(item(kUnitsEdit));
        if (!buildUserStatistic())
            return 0; // the refusal was shown: the dialog stays open with the choices made
        // Index -1 clears the selection in the main window's list, which would otherwise still
        // mark a row although the user statistic has just been built.
        if (HWND list = GetDlgItem(framework::MainWindow(), kStatListControl))
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    return DlgBox::onOK(msg, wParam, lParam);
}

// Returns false with the user statistic unchanged. Each path calls EndWait once to match
// BeginWait, and the failing path does so before the message box, so the wait state does not last
// while the user reads it.
bool CreateStatisticDialog::buildUserStatistic() {
    BeginWait();
    std::string refusal;
    const bool built =
        BuildUserStatistic(firstStatistic_, secondStatistic_, getOperator(), name_.c_str(), units_.c_str(), refusal);
    if (!built) {
        EndWait();
        if (!refusal.empty())
            MessageBox(getHwnd(), refusal.c_str(), "Create Statistic", MB_OK | MB_ICONSTOP);
        return false;
    }
    // The chart is told to load only after the build has succeeded, since it then picks up the new
    // contents under the number kUserStatistic.
    if (chart_)
        chart_->loadStatistic(kUserStatistic);
    EndWait();
    return true;
}
