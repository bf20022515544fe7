// The main window's command ids: its menu items, accelerators and the controls whose
// notices arrive as commands (the controls' ids are their commands). The display modes'
// ids, which are commands too, are in app/ModeTables.h.
#pragma once

// ---- The mode controls (their control ids).
inline constexpr int kFeatureComboCommand = 1;
inline constexpr int kPlaceListCommand = 2;
inline constexpr int kNewPinButtonCommand = 3;
inline constexpr int kZoomInButtonCommand = 4;
inline constexpr int kZoomOutButtonCommand = 5;
inline constexpr int kBackButtonCommand = 6;
inline constexpr int kFirstPostcardCommand = 8;
inline constexpr int kLastPostcardCommand = 9;
inline constexpr int kFirstOzoneSetCommand = 10;
inline constexpr int kLastOzoneSetCommand = 12;
inline constexpr int kInfoButtonCommand = 13;
inline constexpr int kSuperplayButtonCommand = 14;
inline constexpr int kGroupButtonCommand = 15;
inline constexpr int kEarButtonCommand = 16;
inline constexpr int kPlayCommand = 17;
inline constexpr int kMovieCommand = 18;

// ---- File.
inline constexpr int kNewPinListCommand = 103;
inline constexpr int kOpenPinListCommand = 104;
inline constexpr int kSavePinListCommand = 105;
inline constexpr int kPrintSetupCommand = 106;
inline constexpr int kPrintScreenCommand = 107;
inline constexpr int kExitCommand = 108;
inline constexpr int kSavePinListAsCommand = 217;
inline constexpr int kPrintDataCommand = 218;

// ---- Edit.
inline constexpr int kCutCommand = 111;
inline constexpr int kCopyCommand = 112;
inline constexpr int kPasteCommand = 113;
inline constexpr int kDeleteCommand = 114;
inline constexpr int kSetHomeCommand = 115;
inline constexpr int kDistanceToHomeCommand = 116;
inline constexpr int kPreferencesCommand = 117;
inline constexpr int kGetInfoCommand = 137;
inline constexpr int kNewMapPinCommand = 219;
inline constexpr int IDM_EDITMAPPIN = 220;
inline constexpr int IDM_DELETEMAPPIN = 221;

// ---- Sound.
inline constexpr int kMusicCommand = 120;
inline constexpr int kFirstVolumeCommand = 121; // 121 to 123 and 153 to 157
inline constexpr int kLastVolumeCommand = 123;
inline constexpr int kFirstMoreVolumeCommand = 153;
inline constexpr int kSilentVolumeCommand = 155; // the silent level, without a menu item
inline constexpr int kLastMoreVolumeCommand = 157;
inline constexpr int kNarrationCommand = 206;

// ---- Display.
inline constexpr int kZoomInCommand = 135;
inline constexpr int kZoomOutCommand = 136;
inline constexpr int kJustGlobeCommand = 140;
inline constexpr int kGridCommand = 141;
inline constexpr int kCitiesCommand = 142;
inline constexpr int kMapPinsCommand = 143;
inline constexpr int kMountainsCommand = 144;
inline constexpr int kOceanDepthsCommand = 145;
inline constexpr int kVolcanoesCommand = 146;
inline constexpr int kRiversCommand = 229;
inline constexpr int kSeasAndLakesCommand = 230;
inline constexpr int kSlaveUpdateCommand = 208;  // no menu item carries it
inline constexpr int kFirstPinListCommand = 209; // the built-in pin lists, 209 to 215
inline constexpr int kLastPinListCommand = 215;
inline constexpr int kGridsRestrictedCommand = 249; // no menu item carries it
inline constexpr int kGridsContinuousCommand = 250; // no menu item carries it
inline constexpr int kSuperplayCommand = 3400;

// ---- Help and online.
inline constexpr int kAboutCommand = 254;
inline constexpr int kHelpCommand = 256;
inline constexpr int kOnlineVisitCommand = 261;
inline constexpr int kOnlinePreferencesCommand = 262;

// ---- The modes' own menus.
inline constexpr int kGroupListCommand = 3007;
inline constexpr int kLogScaleCommand = 3202;
inline constexpr int kFirstChartKindCommand = 3203;
inline constexpr int kLastChartKindCommand = 3206;
inline constexpr int kFirstGameCommand = 3300;
inline constexpr int kLastGameCommand = 3302;
