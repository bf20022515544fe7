// The political and statistics globes: each globe frame coloured by the country under
// every pixel, read from the click-map movie "gcountry.avi" whose frames match the globe
// frames pixel for pixel; and the outlines and label points of highlighted countries.
#pragma once

#include "globe/geometry/MainWindowServices.h"
#include "globe/geometry/CountryColours.h"
#include "imaging/DibTypes.h"

struct AviFrameCursor;

// The colour tables the colouring draws with.
extern std::uint8_t CountryColourIndex[256]; // palette index per colour index
extern ColourTable CountryColourRGB;         // colour per click value, deep screens
extern ColourTable StatRampRGB;              // the statistics ramp
extern std::uint8_t CountryColourMap[512];   // click value -> palette index; relief -> palette
extern int colourTablesMode;                 // 2002, 2003, or 0 before either

void OpenCountryFrames();
void CloseCountryFrames();
bool CountryFramesOpen();
// The ramp's colours and palette indices, once per switch to the statistics globe.
void BuildStatisticsRamp();
// Colours the frame the globe cursor holds (frame n of the mode's globe movie) with the
// statistics ramp (kStatisticsColourTables) or the political colours (any other value).
// Null when the globe cursor holds no picture.
AviFrameCursor* DrawCountryColouredFrame(AviFrameCursor* globe, std::int32_t n, int tables);
AviFrameCursor* ColourMixHQInto(AviFrameCursor* globe, AviFrameCursor* countries);
// Fills a block of a DIB with the blank colour: CountryColourIndex[1] in 8-bit DIBs,
// grey 90 in others. Rows count from the top.
void FillDibRows(BITMAPINFOHEADER* dib, int x, int row, int width, int count);

// ---- Highlights, drawn into the main window's globe frame from its click-map cursor.
// The label point (window coordinates) of a country, small territory or group after
// outlining it; (-1, -1) when nothing of it is in view.
POINT GetPlaceLabelPoint(MainWindowServices* win, AviFrameCursor* clickMap, HINSTANCE instance, int id);
POINT HighlightRegion(MainWindowServices* win, AviFrameCursor* clickMap, HINSTANCE instance, int clickValue);
POINT HighlightPlaceList(MainWindowServices* win, AviFrameCursor* clickMap, HINSTANCE instance,
                         const std::int16_t* ids);
int HighlightSmallTerritory(AviFrameCursor* globeFrame, AviFrameCursor* clickMap, BYTE* scratch, HINSTANCE instance,
                            int id, POINT* min, POINT* max, int pixelDoubled);
int MarkPlacePoint(AviFrameCursor* globeFrame, HINSTANCE instance, int id, POINT* min, POINT* max, int pixelDoubled);
// The box of a traced region to its label point; also clears the selected place and
// the distance measure.
POINT LabelPointFromHighlight(MainWindowServices* win, POINT min, POINT max);
