// The order in which the main window's commands find their handlers.
#include "app/Commands.h"

#include <gtest/gtest.h>

namespace {

// A table of command values and expected handlers is run through RouteCommand, and each result is
// compared with its row by handler name. Only the routing decision is exercised: no window is
// created, no message is sent and no handler is run. The rows share no state, so their order in
// the table groups them for reading and does not affect the outcome. Where ranges could claim the
// same value, the expected handler records which one wins.
struct Case {
    // The full message parameter, with the id in the low word and the notice code in the high
    // word. A plain number such as 261 therefore means notice code 0, while MAKEWPARAM(2, 1) is
    // 65538 and must still reach the handler for id 2.
    WPARAM wParam;
    CommandHandler handler;
};

// Ranges are pinned at their edges and just outside them: 2000 and 3000 are display modes, 1999
// and 3001 are not. Notice codes separate the two ways of comparing: MAKEWPARAM(2002, 1) is 67538
// yet still counts as 2002, whereas MAKEWPARAM(301, 1) is 65837 and misses the trail's 300 to 330.
TEST(CommandsTest, EachIdFindsItsHandlerInTheFixedOrder) {
    const Case cases[] = {
        // The online commands come before everything else.
        {261, CommandHandler::OnlineVisit},
        {262, CommandHandler::OnlinePreferences},
        // The display-mode range, by the low word; 2005 is the picon browser instead.
        {2000, CommandHandler::DisplayMode},
        {2707, CommandHandler::DisplayMode},
        {3000, CommandHandler::DisplayMode},
        {MAKEWPARAM(2002, 1), CommandHandler::DisplayMode},
        {2005, CommandHandler::PiconBrowser},
        {1999, CommandHandler::Fallback},
        {3001, CommandHandler::Fallback},
        // The trail compares the whole wParam: a notice code makes it no trail item.
        {300, CommandHandler::Trail},
        {301, CommandHandler::Trail},
        {330, CommandHandler::Trail},
        {331, CommandHandler::Fallback},
        {MAKEWPARAM(301, 1), CommandHandler::Fallback},
        // The controls and their menu twins.
        {1, CommandHandler::FeatureCombo},
        {MAKEWPARAM(2, 1), CommandHandler::PlaceList},
        {3, CommandHandler::NewMapPin},
        {219, CommandHandler::NewMapPin},
        {4, CommandHandler::ZoomIn},
        {135, CommandHandler::ZoomIn},
        {5, CommandHandler::ZoomOut},
        {136, CommandHandler::ZoomOut},
        {6, CommandHandler::Back},
        {7, CommandHandler::Fallback},
        {8, CommandHandler::Postcard},
        {9, CommandHandler::Postcard},
        {10, CommandHandler::OzoneSet},
        {12, CommandHandler::OzoneSet},
        {13, CommandHandler::Info},
        {137, CommandHandler::Info},
        {14, CommandHandler::PostSuperplay},
        {15, CommandHandler::PostGroupList},
        {16, CommandHandler::EarButton},
        {17, CommandHandler::Play},
        {18, CommandHandler::Movie},
        // The menus.
        {103, CommandHandler::NewPinList},
        {104, CommandHandler::OpenPinList},
        {105, CommandHandler::SavePinList},
        {106, CommandHandler::PrintSetup},
        {107, CommandHandler::PrintScreen},
        {108, CommandHandler::Exit},
        {110, CommandHandler::Fallback},
        {111, CommandHandler::Edit},
        {114, CommandHandler::Edit},
        {115, CommandHandler::SetHome},
        {116, CommandHandler::DistanceToHome},
        {117, CommandHandler::Preferences},
        {120, CommandHandler::Music},
        {121, CommandHandler::Volume},
        {123, CommandHandler::Volume},
        {153, CommandHandler::Volume},
        {155, CommandHandler::Volume}, // the silent level, which has no item
        {157, CommandHandler::Volume},
        {140, CommandHandler::JustGlobe},
        {141, CommandHandler::FeatureToggle},
        {146, CommandHandler::FeatureToggle},
        {229, CommandHandler::FeatureToggle},
        {230, CommandHandler::FeatureToggle},
        {206, CommandHandler::NarrationMenu},
        {207, CommandHandler::Fallback},
        {208, CommandHandler::SlaveUpdate},
        {209, CommandHandler::SpecialPinList},
        {215, CommandHandler::SpecialPinList},
        {217, CommandHandler::SavePinListAs},
        {218, CommandHandler::PrintData},
        {220, CommandHandler::EditMapPin},
        {221, CommandHandler::DeleteMapPin},
        {222, CommandHandler::Fallback},
        {228, CommandHandler::Fallback},
        {249, CommandHandler::GridsRestricted},
        {250, CommandHandler::GridsContinuous},
        {254, CommandHandler::About},
        {256, CommandHandler::Help},
        {3007, CommandHandler::GroupList},
        {3202, CommandHandler::LogScale},
        {3203, CommandHandler::ChartKind},
        {3206, CommandHandler::ChartKind},
        {3300, CommandHandler::GameMenu},
        {3302, CommandHandler::GameMenu},
        {3400, CommandHandler::Superplay},
        // Ctrl with "," and the ids of the mode's own controls go to the fall-backs.
        {3401, CommandHandler::Fallback},
        {20, CommandHandler::Fallback},
        {22, CommandHandler::Fallback},
    };
    // Comparing names makes a failure print both handlers in words, but two handlers sharing one
    // name would pass as equal. EXPECT lets the loop go on after a mismatch, so one run reports
    // every wrong row. The value is printed whole: 65837 stands for id 301 with notice code 1.
    for (const Case& c : cases)
        EXPECT_STREQ(CommandHandlerName(RouteCommand(c.wParam)), CommandHandlerName(c.handler))
            << "wParam " << c.wParam;
}

} // namespace
