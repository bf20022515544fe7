// Drawing great-circle point lines into the globe frame, and the distance measure's
// path and information line in the main window.
#pragma once

#include "globe/geometry/MainWindowServices.h"
#include "globe/distance/DistMeasure.h"
#include "globe/geometry/GreatCircle.h"

struct AviFrameCursor;

// Joins the line's points in the frame with 2-pixel lines in the colour; points the
// globe hides break the line.
void DrawPointLine(AviFrameCursor* frame, GlobeRecord* globe, const PointLine* line, int colour);

// The measure's path into the main window's frame (palette index or value 255) and,
// when showText, its information line. Nothing unless the mode measures distances and
// shows the information text.
void DrawDistanceMeasure(MainWindowServices* win, int showText);

// Chooses what the information line says: the measure, else the selected place, else
// nothing. Returns the text (empty for nothing).
std::string printDisplayDistanceInfo(MainWindowServices* win, HINSTANCE instance, const DistMeasure* measure);
// Builds the information text and hands it to the main window when it changed.
std::string DisplayDistance(MainWindowServices* win, const DistanceInfo* startInfo, const DistanceInfo* endInfo,
                            double angle);

// The measure the main window keeps: creates it from the pressed label (any old one
// deleted first by the caller), deletes it.
int CreateDistanceMeasure(MainWindowServices* win, HINSTANCE instance, std::int32_t x, std::int32_t y,
                          const PlaceLabel* label);
int DeleteDistanceMeasure(MainWindowServices* win);
