// The "Create Statistic" dialog (template 181): two statistics lists, each with a pop-up
// list of its category, five operator buttons ("+", "-", "*", "/", "^") and the name and
// unit text the dialog proposes and the user may edit. OK builds the user statistic
// (statistic -1) and shows it in the current chart.
//
// How the main window runs it: for command 3201 construct it with the main window and the
// chart shown (null when none), runModal(), and destroy it.
#pragma once

#include "framework/DlgBox.h"
#include "stats/charts/StatChart.h"

#include <memory>
#include <string>

class TextListBox;
class PopList;

constexpr int kCreateStatisticDialog = 181;
enum CreateStatisticControl : int {
    kNameEdit = 1003,
    kUnitsEdit = 1046,
    kFirstStatList = 1038,
    kSecondStatList = 1039,
    kAddButton = 1040,
    kChangeButton = 1044,
    kFirstCategoryList = 2001,
    kSecondCategoryList = 2002,
};

class CreateStatisticDialog : public DlgBox {
public:
    CreateStatisticDialog(WindowHandle owner, HINSTANCE instance, StatChart* chart);
    ~CreateStatisticDialog() override;

    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onOtherCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onOK(UINT msg, WPARAM wParam, LPARAM lParam) override;

    int getOperator() const;
    void refreshNameAndUnits();
    // Builds the user statistic from the two selections; false (after telling the user why)
    // when it is refused.
    bool buildUserStatistic();

    const std::string& nameText() const { return name_; }
    const std::string& unitsText() const { return units_; }

private:
    void proposeAgain();
    // The statistics list with that id, null for any other id or before the dialog opens.
    TextListBox* statList(int id) const;
    HWND item(int id) const { return GetDlgItem(getHwnd(), id); }

    StatChart* chart_;
    std::unique_ptr<TextListBox> firstList_, secondList_;
    std::unique_ptr<PopList> firstCategoryList_, secondCategoryList_;
    int firstStatistic_ = 0, secondStatistic_ = 0;
    int firstCategory_ = 1, secondCategory_ = 5;
    std::string name_, units_;
    bool nameSetByProgram_ = false, unitsSetByProgram_ = false;
    bool nameEditedByUser_ = false, unitsEditedByUser_ = false;
};
