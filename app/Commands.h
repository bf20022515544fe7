// Which handler a WM_COMMAND of the main window goes to, decided from the command id
// alone in a fixed order: the online commands, the display-mode range, the trail range,
// the command table, then the fall-backs (the mode's own controls, then the registered
// control of that id).
#pragma once

#include "platform/types.h"

enum class CommandHandler {
    OnlineVisit,       // 261
    OnlinePreferences, // 262
    DisplayMode,       // 2000 to 3000 but 2005
    Trail,             // the whole wParam 300 to 330
    FeatureCombo,      // 1
    PlaceList,         // 2
    NewMapPin,         // 3, 219
    ZoomIn,            // 4, 135
    ZoomOut,           // 5, 136
    Back,              // 6
    Postcard,          // 8, 9
    OzoneSet,          // 10, 11, 12
    Info,              // 13, 137
    PostSuperplay,     // 14
    PostGroupList,     // 15
    EarButton,         // 16
    Play,              // 17
    Movie,             // 18
    NewPinList,        // 103
    OpenPinList,       // 104
    SavePinList,       // 105
    PrintSetup,        // 106
    PrintScreen,       // 107
    Exit,              // 108
    Edit,              // 111 to 114
    SetHome,           // 115
    DistanceToHome,    // 116
    Preferences,       // 117
    Music,             // 120
    Volume,            // 121 to 123, 153 to 157 (155 the silent level, without an item)
    JustGlobe,         // 140
    FeatureToggle,     // 141 to 146, 229, 230
    NarrationMenu,     // 206
    SlaveUpdate,       // 208
    SpecialPinList,    // 209 to 215
    SavePinListAs,     // 217
    PrintData,         // 218
    EditMapPin,        // 220
    DeleteMapPin,      // 221
    GridsRestricted,   // 249
    GridsContinuous,   // 250
    About,             // 254
    Help,              // 256
    PiconBrowser,      // 2005
    GroupList,         // 3007
    LogScale,          // 3202
    ChartKind,         // 3203 to 3206
    GameMenu,          // 3300 to 3302
    Superplay,         // 3400
    Fallback,          // every other id
};

CommandHandler RouteCommand(WPARAM wParam);
const char* CommandHandlerName(CommandHandler handler);
