// The program's single main window: the hub of its state. It owns the current display
// mode and its parameters, the main globe view with its three movies (the mode's globe,
// the locator globe "gslave.avi" and the country-id movie "gcountry.avi"), the
// background picture, fonts, cursors, the place list and feature combo, the trail of
// visited modes, the mode's objects and the chunk manager.
//
// It is also the globe code's main window (MainWindowServices): the display mode, the
// submode, the feature bits, the frame cursor, the label queue and the distance measure
// are stored once, in the fields that interface declares, and the mode parameters read
// them from there.
#pragma once

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Utils/CLASSLIB/String.h"
#include "app/GameLink.h"
#include "app/ModeTables.h"
#include "app/StatisticsView.h"
#include "app/TrailMenu.h"
#include "framework/Appw.h"
#include "framework/widgets/EditListBox.h"
#include "framework/widgets/PopList.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/PanZones.h"
#include "imaging/AviFrames.h"
#include "platform/vfw.h"

#include <array>
#include <memory>
#include <string>

namespace media {
struct PiconRecord;
class PiconFrames;
} // namespace media
// The picture panel, the context picons and the open postcard set (app/Picons.cpp).
struct TerroxPictures;

class CityMap;
class SanFranView;
class PixelDoubleWindow;
class ModeAnimation;
class BlackOutWindow;
struct PlaceLabel;
class BlendButton;
class BlendToggleButton;
class DateBar;
class TimeBar;
class YearBar;
class TimeLineBar;
class MciMovie;
class ListBox;
namespace media {
class TimeLineMovie;
}

// Panel layouts: 1001 shows the locator globe; the others leave its place to the mode.
constexpr int kPanelLocator = 1001;

// The current mode's settings. The mode id is the main window's displayMode and the
// submode its globe field displayType; the accessors of TerroxWin name them.
struct ModeParameters {
    int backgroundIndex = 0; // 0 to 65, into the background table
    int globeKind = 0;       // 1 political, 3 environmental, 4 physical, 5 the hidden mode, else 0
    int startSoundKind = 0;  // what starts after the transition sound
    int savedSubmode = 3;    // the submode to come back to in the globe modes
    int panelKind = kPanelLocator;
    int piconsShown = 0;
    std::string globeAviPath; // full path of the mode's globe movie
    std::string slaveAviPath; // the locator movie's path in modes 2000 to 2002
    std::string stripName;    // file name of the mode strip picture
};

// One open AVI movie: file, first video stream, frame cursor and drawing handle.
struct GlobeMovie {
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    PGETFRAME decoder = nullptr;
    AviFrameCursor cursor{};
    HDRAWDIB drawDib = nullptr;

    bool isOpen() const { return file != nullptr; }
    // Releases everything; the cursor is left empty.
    void close();
};

class TerroxWin : public Appw, public MainWindowServices {
public:
    TerroxWin();
    ~TerroxWin() override;

    // The quiz of mode 2004 (app/GameLink.cpp), null outside it.
    GameSessionHandle gameSession;

    // ---- Window messages (the handlers of this floor; later floors add theirs).
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CLOSE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_DESTROY() override;
    LRESULT Process_MCINOTIFY(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Every WM_COMMAND, in the fixed order of tests of RouteCommand (app/Commands.h).
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ACTIVATEAPP(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ACTIVATE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_SYSCOMMAND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_TIMER(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_LBUTTONDBLCLK(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_RBUTTONDOWN(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_NCHITTEST(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_KEYDOWN(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessKeyUp(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_SETFOCUS(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MENUSELECT(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_PALETTECHANGED(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_QUERYNEWPALETTE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // WM_QUERYENDSESSION: the pin save question; every other message goes to the base.
    LRESULT ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL createChildControls() override;
    BOOL setupMenus() override;
    void setupChildControls() override;

    // ---- The mode: ids and parameters.
    int currentMode() const { return displayMode; }
    // The movie of a movie mode, or null.
    const MciMovie* modeMovie() const { return movie; }
    int submode() const { return displayType; }
    void setSubmode(int value) { displayType = value; }
    const ModeParameters& modeParameters() const { return modeParams; }
    COLORREF getModeColour() const { return modeColour; }
    // Fills the mode parameters and the per-mode flags; 0 (after the "Changing Mode" box)
    // for an id without parameters, which changes nothing.
    int SetModeParameters(int id);
    // The first mode's music after start-up, when the volume is not 0.
    void startModeSound();
    // Starts the picture-panel timer in the modes that cycle their panels.
    void resumePiconTimer();
    // The whole mode change; 0 when the new mode could not be set up, which leaves the old
    // mode as it was.
    int ChangeMode(int id);
    void runPixelDoubleView();

    // ---- Mode-change steps, also used by the rest of the window.
    int startTransitionSound(int unused);
    int playModeMusic(int wait);
    int loadBackground(int index);
    // Makes the background bitmap of the index from its picture (taken over and freed).
    int makeBackground(int index, HDIB picture);
    int setupGlobeRecordForMode();
    int startMode(const char* path);
    int openGlobeFile(const char* path, int drawFlag, int format);
    void closeGlobeFile();
    void closeModeMovies();
    void SetupVisualModeChanges();
    void RemoveVisualModeChanges(int oldMode, int oldSubmode, int newMode);
    int piconClick(LPARAM point);
    void selectTrailEntry(int id);
    void showCountry(int id);
    void stopModeNarration();
    void showModeInfo();

    // ---- Picture panels and postcards (app/Picons.cpp).
    // Puts a new picon on the panel (nothing while the picture browser is open).
    void ChangePicon(const media::PiconRecord& record, media::PiconFrames* frames, int frame, int showNow);
    // The mode's picon from the mode table, first frame; 0 when the mode has none.
    int setupModeSpecificPicon(int mode);
    // Deletes the panel's picon (the mode change does, before the new background).
    void dropPicon();
    // The shown picon draws on the window's current background and panel background.
    void repointPicon();
    // The id of the picon the panel shows (a mode, or a country's place), else 0.
    int shownPiconId() const;
    // The mode command's panel: the dialogs close and, when the mode being left shows
    // picons, the chosen mode's picon appears pressed and the globe turns to its place.
    // 0 when the picon table cannot be read (the command then does nothing).
    int showChosenModePicon(int id);
    // The mode's fixed place becomes the selected place, then the globe turns to the
    // place of the panel's picon.
    void showModeFeaturePlace(int mode);
    // Turns the globe to the place of the panel's picon and zooms to its level; 0 when
    // the picon timer could not be stopped or started.
    int showPiconPlace(int placeSelected);
    // The selected place of the label queue; a picon city shows its city's picon unless
    // noPicon is set.
    void setSelectedPlace(PlaceLabelQueue* queue, int id, int kind, int noPicon);
    // Selects the place in the place list when the list shows its kind.
    void selectInFeatureList(int id, int kind);
    // A country's place picon, first frame, shown at once; 0 erases the panel. 1 shown.
    int showCountryPicon(int id);
    // The city mode's picon for the six city places.
    void showCityPicon(int cityPlace);
    // One step of the picon timer in modes 2000 to 2002.
    void nextContextPicon(int mode);
    // A click in the client area on the panel: 1 when the picon took it (and went to what
    // it advertises).
    int piconClickAt(POINT point);
    // The modes' picon families; null when their movies cannot be read.
    media::PiconFrames* modePiconFrames();
    media::PiconFrames* placePiconFrames();
    // Command 2005: the picture browser over the mode picons; a choice changes to its mode.
    void runPiconBrowser();
    // Mode 2006: keeps the background's globe area and band, opens and closes the set of
    // a country, paints its page, and its commands 8 and 9, keys and band clicks.
    void savePostcardBackgroundParts(HDIB modeBackground);
    int setupPostcards(int placeId);
    void closePostcards();
    void drawPostcards(HDC dc);
    void postcardCommand(int id);
    void showPostcardPage(int page);
    int postcardKeyUp(int key);
    int postcardBandClick(POINT point);
    // The pointer over the band: the clickable-place cursor inside it while a set is
    // open, the arrow elsewhere.
    HCURSOR postcardBandCursor(POINT point) const;
    void playPostcardNarration();
    // The profile text of the open set, or empty.
    std::string postcardTextFileName();

    // ---- Drawing.
    void drawGlobeFrame(HDC dc, HDRAWDIB drawDib, AviFrameCursor* cursor, int x, int y, int labels);
    void drawLocatorGlobe(HDC dc, GlobeRecord* record);
    int paintGlobeArea(HDC dc, const PAINTSTRUCT& ps);
    int paintLocatorArea(HDC dc, const PAINTSTRUCT& ps);
    int paintBackground(HDC dc, const PAINTSTRUCT& ps);
    int setInfoText(const char* text);
    void showInfoText(HDC dc, const char* text);
    void paintInfoText(HDC dc, const RECT& paint);
    // Repaints the whole window now, and drops a pending repaint.
    void refresh();
    void validateArea();

    // ---- MainWindowServices: what the globe code asks of the main window.
    int screenOffset() const override;
    MainWindowPreferences currentPreferences() const override;
    AviFrameCursor* getModeSpecificAVIFrame(AviFrameCursor* cursor, std::int32_t frame) override;
    void updateGlobeFeatureList(HDC dc, GlobeRecord* globe, int what) override;
    void drawGlobe(HDC dc) override;
    void drawGlobeWithoutLabels(HDC dc) override;
    void updateSlaveGlobe(GlobeRecord* globe, HDC dc) override;
    void updatePiconNavButtons() override {}
    HDC getGlobeDC() override;
    void releaseGlobeDC(HDC dc) override;
    void drawDistanceMeasure(int showText) override;
    void showInfoText(const char* text) override;
    HWND windowHandle() override { return getHwnd(); }

    // ---- Settings and small services.
    // The home location lives in the place database's home record (its one owner); the
    // settings file keeps it between runs.
    void readHomeLocation();
    void writeHomeLocation();
    void reloadModeStrip();
    void loadCursors();
    void destroyCursors();
    // The pointer cursors 158 (zoom in), 159 (zoom out) and 224 (a clickable place); null
    // for any other id.
    HCURSOR pointerCursor(int id) const;
    void alignWindowX(int clientX, int clientY, int flush);
    // The fonts made with the window: "Terrox 10" (the window's own), "TerroxB 11", and
    // the program-wide "Terrox 11" and "TerroxXB 11"; null where one could not be made.
    HFONT terrox10Font() const { return textFont; }
    HFONT terroxB11Font() const { return boldFont; }
    HFONT terrox11Font() const { return plainFont; }
    HFONT terroxXB11Font() const { return heavyFont; }
    HBITMAP backgroundBitmap() const { return background; }
    HBITMAP contentsPicture(bool lit) const { return lit ? contHBitmap : contBitmap; }
    int getSelectedCountry() const { return selectedCountry; }
    void selectCountry(int id) { selectedCountry = id; }
    // Set while the Group List is asked to list all countries (command 3007).
    int isGroupListRequested() const { return groupListRequested; }
    void setGroupListRequested(int on) { groupListRequested = on; }
    HBITMAP getModeStrip() const { return modeStrip; }
    // The map-pin dialog goes when another dialog of the window opens.
    void closeMapPinDialog();
    int isModeReady() const { return modeReady; }
    int isButtonHeld() const { return buttonHeld; }
    int getVolume() const { return volume; }
    TrailMenu& getTrailMenu() { return trailMenu; }
    const String& getInfoText() const { return infoText; }
    PlaceLabelQueue* getLabelQueue() const { return labelQueue; }
    // How many times the main globe has been drawn to the screen.
    int globeDrawCount() const { return globeDraws; }
    EditListBox& getPlaceList() { return placeList; }
    // Whether construction got through every step; false after a fatal report that let
    // the program go on (tests), in which case the window must not be opened.
    bool isComplete() const { return complete; }
    // The idle step of the main loop: spins and flies the globe while the button is held.
    void LoopFunction() override;

    // ---- Globe pointer actions (app/IdleStep.cpp, app/PointerActions.cpp).
    // One spin step toward the pointer; one pointer-action step on the inner globe.
    void loopF(HDC dc, GlobeRecord* globe);
    void globePointerStep(HDC dc, GlobeRecord* globe);
    // Reads the country-id frame under (lastPointerX, lastPointerY); 1 when the selected
    // country changed.
    int pickCountryAtPointer(GlobeRecord* globe);
    int GlobeLBDown(LPARAM lParam) override;
    int GlobeLBUp(LPARAM lParam) override;
    // The place list's notifications (1 selection changed, 2 double click).
    LRESULT handleMainListBox(UINT msg, WPARAM wParam, LPARAM lParam);
    // Turns the globe to the place, flying when the user asked for it; 1 when drawn.
    int moveGlobeTo(GlobeRecord* globe, BinaryAngle latitude, BinaryAngle longitude);
    bool isPointInGlobeRect(int x, int y) const;
    int getAppDrawAction() const { return appDrawAction; }
    PixelDoubleWindow* getPixelDoubleWindow() const { return pixelDoubleWindow; }
    // The mode's animation player, made and deleted with the mode's controls; not owned.
    ModeAnimation* getModeAnimation() const { return modeAnimation; }
    void setModeAnimation(ModeAnimation* animation) { modeAnimation = animation; }
    void setAppDrawAction(int action) { appDrawAction = action; }
    int lastPointX() const { return lastPointerX; }
    int lastPointY() const { return lastPointerY; }

    // ---- Commands (app/Commands.cpp) and the entry points other parts fill in
    // (app/CommandHooks.cpp).
    void redrawGlobeFeatures(int commandId) override;
    void redrawGlobeFeatures(HWND window, int commandId);
    void zoomCommand(int zoomIn);
    void applyNarration(int on);
    void setHomeFromSelection();
    void distanceToHome();
    void justGlobe();
    void toggleFeature(int commandId);
    void editCommand(int commandId, LPARAM lParam);
    void displayModeCommand(int id);
    // Starts the mode's movie, when it has one that is not playing, without waiting.
    void startModeMovie();
    void onlineVisit();
    void onlinePreferences();
    void piconBrowserCommand();
    void preferencesCommand();
    void aboutCommand();
    void helpCommand();
    void infoCommand();
    void printSetupCommand();
    void printModeData();
    // The current chart's page, when it has data and is not the scatter chart.
    void printChartData();
    void printScreenCommand();
    void printDataCommand();
    void newMapPinCommand();
    void newPinListCommand();
    void openPinListCommand();
    void saveMapPinList(int asNew);
    void specialPinListCommand(int id);
    // The feature combo's pin entry under a new text, chosen; the place list emptied for
    // the pins.
    void renameMapPinItem(const char* newText, const char* oldText);
    void editMapPinCommand();
    void deleteMapPinCommand();
    void groupListCommand();
    // The Group List, after closing an open one: all countries, or the members of the
    // selected place (a continent or a group).
    void openGroupList(int allCountries);
    // The map-pin dialog for a pin (any open one closes first); a label opens it only
    // when it is a pin's.
    void openPinDialogForPin(int pin);
    void openPinDialogForLabel(const PlaceLabel& label);
    // A double click in the place list, by the kind it shows.
    void placeListDoubleClick();
    // The list's place of a kind becomes the selected place (a country, continent or group
    // the selected country) and the globe turns to it.
    void turnToListedPlace(int id, int kind);
    void logScaleCommand();
    // The statistics chart's own controls and input (the chart kinds' routing): the
    // scatter chart's second statistics list 27 and category list 28 and the ranking list
    // 29 (1 when handled), the ranking list's owner-drawn rows (true when the chart drew or
    // measured), the place list's choice, a press in the chart, and Cut or Delete.
    LRESULT statChartListCommand(int id, HWND control);
    bool statChartMeasureItem(MEASUREITEMSTRUCT* item);
    bool statChartDrawItem(const DRAWITEMSTRUCT* item);
    void statChartPlaceChosen(int placeId);
    void statChartMouseDown(LPARAM lParam);
    void statChartMouseUp(LPARAM lParam);
    void statChartDeleteSelected();
    void chartKindCommand(int id);
    void gameMenuCommand(WPARAM wParam, LPARAM lParam);
    void ozoneSetCommand(int id);
    void playCommand();
    // The mode's movie full screen (command 18), and stopped (the back button).
    void movieCommand();
    void stopModeMovie();
    void superplayCommand();
    void closeModeDialogs();

    // ---- Media pause and resume (1 pauses, 0 resumes), the picon timer, the backdrop.
    void suspendSound(int pause);
    void suspendMovie(int pause);
    void suspendAnimation(int pause);
    void suspendGame(int pause);
    void suspendMedia(int pause);
    void suspendPiconTimer();
    // The picture-panel timer of this window, through its own running flag.
    int startPiconTimer();
    int stopPiconTimer();
    bool isPiconTimerRunning() const { return piconTimerRunning; }
    // The main window was shown as the foreground window. The application's activation
    // went to the start-up window before the main window existed, so the main window
    // takes the application as active from here, as its timer steps need.
    void noteShownInForeground();
    void showBackdrop();
    BlackOutWindow* getBackdrop() const { return backdrop; }
    // Makes the backdrop when "Show stars" is set and the screen is not small, and
    // deletes it when the setting is clear.
    void updateBackdrop();
    LRESULT Process_NCPAINT(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The question before pins are dropped on closing; true when the close may go on.
    bool askToSavePins();
    // The quiz, the picons and the postcards: what the handlers give them (app/CommandHooks.cpp).
    void nextContextPicon();
    void showCountryPicon();

    // ---- Mode controls (ModeControls.cpp, ButtonFamilies.cpp, ModeControlCommands.cpp).
    // The commands of the mode's own controls that the command table does not know: 1 when
    // taken, 0 to let the control dictionary have it.
    LRESULT DynamicControlFunctions(UINT msg, WPARAM wParam, LPARAM lParam);
    int showPlaceControls();
    // Removes whatever mode controls are still registered (all but the two place lists)
    // and the objects they drive: for a window that ends without leaving its mode.
    void removeModeControls();
    // After each zoom step: the zoom buttons and menu items follow the globe's limits.
    void updateZoomButtons() override;
    // Button makers, one per family: (first face id, first mask id).
    BlendButton* makeNewPinButton(int faceId, int maskId);
    BlendButton* makeBackButton(int faceId, int maskId);
    BlendButton* makeInfoButton(int faceId, int maskId);
    BlendButton* makeSuperplayButton(int faceId, int maskId);
    BlendButton* makeGroupButton(int faceId, int maskId);
    BlendToggleButton* makeEarButton(int faceId, int maskId);
    BlendToggleButton* makePlayButton(int faceId, int maskId);
    BlendButton* makeMovieButton(int faceId, int maskId);
    // One of the quiz's answer buttons (ids 30 to 32) at a place of the 640x480 layout.
    BlendButton* makeQuizButton(int id, int faceId, int maskId, int x, int y) {
        return makeBlendButton(id, faceId, maskId, x, y, 0);
    }
    int makeZoomButtons(int inFaceId, int inMaskId, int outFaceId, int outMaskId);
    DateBar* AddDateBar(int unused, int count, int x, int y, int width, int height);
    YearBar* AddYearBar(int unused, int count, int x, int y, int width, int height);
    int setUpTimeLineBar(int mode);
    int createOzoneButtons();
    int playModeNarration();
    void reselectCountryInList();
    int createStatChart(int kind);
    int closeStatChart(int oldKind);
    BlendToggleButton* getEarButton() const { return earButton; }
    TimeLineBar* getTimeLineBar() const { return timeLineBar; }
    // The statistics mode's chart, its kind, its host and its print jobs (StatisticsView.cpp).
    StatisticsView statistics{*this};

    // ---- Place lists (PlaceLists.cpp).
    // The place-kind list and the place list at their places, filled, then the mode's controls.
    void setupPlaceControls();
    int fillCountryListBox(Control* list, int namesId, int kind);
    int fillMapPinListBox();
    LRESULT ProcessPlaceKindCommand(UINT msg, WPARAM wParam, LPARAM lParam);
    void selectPlaceKind(int index, int mode);
    void switchPlaceListKind(int index, int mode);
    void refillPlaceList(int index, int mode);
    PopList& getCategoryList() { return categoryList; }

    // ---- Menus (Menus.cpp, ContentsMenu.cpp).
    void setMenusForSubmode(int mode);
    // The Edit menu's Cut, Copy, Paste and Delete as the search field and clipboard allow now.
    void resetEditMenus();
    // The Edit menu's home and map-pin items for the place selected on the globe.
    void resetSelectionMenus();
    void setDisplayMenuChecks(std::uint32_t bits) override;
    HMENU buildContentsMenu();
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MEASUREITEM(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paintStripCorner(HDC dc, const RECT& rect);

private:
    bool loadStartPictures();
    bool openStartMovies();
    void setupStartGlobe();
    void applyModeColour(ModeColourRule rule);
    HBITMAP loadPictureAsBitmap(const std::string& path, int skipRows);
    HBITMAP readBitmap(const char* name);

    // Removes a control when one is registered under the id; nothing otherwise.
    void dropControl(int id) {
        if (controlAt(id))
            removeControl(id);
    }
    BlendButton* makeBlendButton(int id, int faceId, int maskId, int x, int y, int keepPictures);
    BlendToggleButton* makeToggleButton(int id, int state, int faceId, int maskId, int x, int y);
    void makeCommonButtons(int mode);
    void setUpStatisticsControls();
    void removeStatisticsControls();
    void setUpSpecialPinList(int mode);
    void undoSpecialPinList(int newMode);
    void setUpModeAnimation(TimeBar* bar, int frames);
    void hidePlaceControls();
    void showPlaceControlsOnly();

    BlendToggleButton* earButton = nullptr;
    MciMovie* movie = nullptr;
    TimeLineBar* timeLineBar = nullptr;
    media::TimeLineMovie* timeLineMovie = nullptr;
    // Put aside while a mode shows its own pin list.
    PlaceLabelQueue* savedLabelQueue = nullptr;
    std::uint32_t savedFeatureBits = 0;
    int savedComboIndex = 2;
    bool specialListShown = false;

    // Set by the menu-select handler while the highlighted item is command 3.
    int newPinItemHot = 0;
    CityMap* cityMap = nullptr;
    SanFranView* sanFran = nullptr;
    PixelDoubleWindow* pixelDoubleWindow = nullptr;
    ModeAnimation* modeAnimation = nullptr;
    BlackOutWindow* backdrop = nullptr; // the star backdrop, while "Show stars" is set
    bool piconTimerRunning = false;     // timer 1, the picture panel's, is set
    int applicationActive = 0;          // the last WM_ACTIVATEAPP's wParam
    // 0 while a media pause holds the mode's sound, its animation, its movie or the quiz.
    int soundRunning = 1;
    int animationRunning = 1;
    int movieRunning = 1;
    int gameRunning = 1;
    // The menu item last highlighted when it is a mode command (2000 to 3000), 117 or 137.
    int lastHighlightedItem = 0;
    std::array<HMENU, 9> contentsMenus{};

    GlobeMovie globeMovie;   // the mode's globe
    GlobeMovie slaveMovie;   // the locator globe
    GlobeMovie countryMovie; // the country ids
    int globeFrameCount = 0;
    int slaveFrameIndex = 0;

    EditListBox placeList; // control 2: the search field with the place list
    PopList categoryList;  // control 1: the feature combo
    TrailMenu trailMenu;

    HBITMAP piconBackground = nullptr;
    std::shared_ptr<TerroxPictures> pictures;
    HBITMAP modeStrip = nullptr;
    HBRUSH backgroundBrush = nullptr;
    HBITMAP contBitmap = nullptr;
    HBITMAP contHBitmap = nullptr;
    HFONT boldFont = nullptr;  // "TerroxB 11"
    HFONT textFont = nullptr;  // "Terrox 10", the window's font
    HFONT plainFont = nullptr; // "Terrox 11"
    HFONT heavyFont = nullptr; // "TerroxXB 11"

    int narrationOn = 1;
    int musicOn = 1;
    int volumeMenuItem = 123;
    int volume = 0;
    int modeStarted = 1;
    String infoText;
    ChunkManager* chunkManager = nullptr;
    int modeReady = 0;
    int selectedCountry = 0;
    int globeDraws = 0;
    int groupListRequested = 0;
    HBITMAP background = nullptr;

    BinaryAngle globeViewLatitude = 0;
    BinaryAngle globeViewLongitude = 0;
    int globeViewZoom = 0;

    int globeX = 44;
    int globeY = 108;
    int lastPointerX = 0;
    int lastPointerY = 0;
    int slaveX = 509;
    int slaveY = 364;

    std::array<HCURSOR, 17> cursors{};
    HCURSOR cursor158 = nullptr;
    HCURSOR cursor159 = nullptr;
    HCURSOR cursor224 = nullptr;
    HCURSOR arrowCursor = nullptr;
    HCURSOR currentCursor = nullptr;
    HICON modeIcon = nullptr;
    GlobeCursorState cursorState;

    int displayMode = 0; // the display mode id, 0 before the first mode
    ModeParameters modeParams;
    COLORREF modeColour = kModeColourA;
    int globeMode = 0;
    std::uint32_t featuresDrawn = 0;
    int pointerState1 = 0;
    int pointerState2 = 0;
    int buttonHeld = 0;
    int appDrawAction = 0;
    PlaceLabelQueue* ownLabelQueue = nullptr;
    // The transition sound's end has been seen during the current mode change.
    bool transitionEnded = false;
    bool complete = false;

    friend struct TerroxWinTestAccess;
};

// Modes 2501 to 2504 and 2506, which show a scrolling city map.

// The picture-panel timer (timer 1 of the window). The window's flag says whether it
// runs; every start and stop goes through these two, so the flag never goes stale. Each
// returns 0 only when the system call failed.
int StartPiconTimer(HWND window, bool& running);
int StopPiconTimer(HWND window, bool& running);
// The main window's picture-panel timer runs; false without a main window.
bool IsPiconTimerRunning();
// The search field of the main window's place list, when it is visible.
HWND SearchFieldIfVisible(TerroxWin* win);
void FocusSearchField(TerroxWin* win);
void SelectAllInSearchField(TerroxWin* win);
void ClearSearchField(TerroxWin* win);

// The map pins' links: the chunk manager, the pin folder, the close question, the pin
// dialog's host and the special lists' hooks; and their release with the window.
void InstallPinLinks(TerroxWin* win, ChunkManager* chunks);
void ClearPinLinks();
// The text of the feature combo's pin entry in a mode: the open list's title while there
// are pins, else the mode's own name for them.
std::string MapPinEntryTitle(int mode);
// The statistics charts' links: the values file, the print jobs and the chart hooks.
class StatChart;
void InstallStatisticsLinks(TerroxWin& win);
void ClearStatisticsLinks(TerroxWin& win);
// The ozone time line's hooks and link (OzoneLink.cpp).
void InstallOzoneLinks();
void ClearOzoneLinks();
// The world clock's hooks (ClockLink.cpp).
void InstallClockLinks();
void ClearClockLinks();
// The animated modes' hooks: each mode's player over its date or year bar
// (ModeAnimation.cpp).
void InstallModeAnimationLinks();
// The chart the statistics mode shows, or null.
StatChart* CurrentStatChart();

// The main window object, null before it is built and after the exit handler deleted it.
// The one handle to it on this floor; below, theMainWindow names the same object.
extern TerroxWin* theTerroxWin;

// The current mode in the upper 16 bits, the submode in the lower; -1 without a main window.
int GetModeAndType();
// The face "Terrox 11" made with the main window, or the stock variable-width font
// without one ("TerroxXB 11" is GetTerroxXB11Font's).
HFONT GetTerrox11Font();
const char* GetHomeLocationName();
int GetHomeLocationIconID();
// Counted start and stop of the AVI file library.
void RefAVIFileInit();
void RefAVIFileExit();
// A 160x84 copy of the background under the picture panel, or null when the mode shows none.
HBITMAP CreatePiconBackground(HDC dc, HBITMAP background, int flag);
// Draws the mode's scale picture into the background bitmap at (0, 100); 1 or 0.
int DrawBackgroundScale(HBITMAP bitmap, int mode, int submode);
// When status is 0, music is on and an MCI notice for the window is queued, dispatches
// that one message and returns 1; otherwise returns status.
int DispatchPendingMciNotify(HWND window, int status);
