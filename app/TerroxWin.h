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
#include "app/ModeTables.h"
#include "app/TrailMenu.h"
#include "framework/Appw.h"
#include "framework/EditListBox.h"
#include "framework/PopList.h"
#include "globe/MainWindowServices.h"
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

// Panel layouts: 1001 shows the locator globe; the others leave its place to the mode.
constexpr int kPanelLocator = 1001;

// The current mode's settings. The mode id and submode live in the main window's globe
// fields (displayMode, displayType); the accessors of TerroxWin name them.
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

    // ---- Window messages (the handlers of this floor; later floors add theirs).
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CLOSE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_DESTROY() override;
    LRESULT Process_MCINOTIFY(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_SETCURSOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL createChildControls() override;
    BOOL setupMenus() override;
    void setupChildControls() override;

    // ---- The mode: ids and parameters.
    int currentMode() const { return displayMode; }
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
    void readHomeLocation();
    void writeHomeLocation();
    void reloadModeStrip();
    void loadCursors();
    void destroyCursors();
    void alignWindowX(int clientX, int clientY, int flush);
    // The home location lives in the place database's home record (its one owner); the
    // settings file keeps it between runs.
    HFONT terrox10Font() const { return textFont; }
    HFONT terroxB11Font() const { return boldFont; }
    HBITMAP backgroundBitmap() const { return background; }
    int getSelectedCountry() const { return selectedCountry; }
    int isModeReady() const { return modeReady; }
    int isButtonHeld() const { return buttonHeld; }
    int getVolume() const { return volume; }
    TrailMenu& getTrailMenu() { return trailMenu; }
    const String& getInfoText() const { return infoText; }
    PlaceLabelQueue* getLabelQueue() const { return labelQueue; }
    // Whether construction got through every step; false after a fatal report that let
    // the program go on (tests), in which case the window must not be opened.
    bool isComplete() const { return complete; }
    // The idle step of the main loop: spins and flies the globe while the button is held.
    void LoopFunction();

private:
    bool loadStartPictures();
    bool openStartMovies();
    void setupStartGlobe();
    void applyModeColour(ModeColourRule rule);
    HBITMAP loadPictureAsBitmap(const std::string& path, int skipRows);
    HBITMAP readBitmap(const char* name);

    // Set by the menu-select handler while the highlighted item is command 3.
    int newPinItemHot = 0;
    CityMap* cityMap = nullptr;
    SanFranView* sanFran = nullptr;
    PixelDoubleWindow* pixelDoubleWindow = nullptr;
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
    HFONT boldFont = nullptr; // "TerroxB 11"
    HFONT textFont = nullptr; // "Terrox 10", the window's font

    int narrationOn = 1;
    int musicOn = 1;
    int volumeMenuItem = 123;
    int volume = 0;
    int modeStarted = 1;
    String infoText;
    ChunkManager* chunkManager = nullptr;
    int modeReady = 0;
    int selectedCountry = 0;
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
bool IsCityMapModeWithMap(int mode);

// The main window object, null before it is built and after the exit handler deleted it.
extern TerroxWin* theTerroxWin;

// The current mode in the upper 16 bits, the submode in the lower; -1 without a main window.
int GetModeAndType();
// The faces "Terrox 11" and "TerroxXB 11" made with the main window, or the stock
// variable-width font without one.
HFONT GetTerrox11Font();
HFONT TerroxXB11FontHandle();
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
