// The problems the grid and path code report while it works. The geometry has no windows of
// its own, so the reports go through a handler: the globe library installs one that
// shows them to the user; without one they are written to standard error.
#pragma once

enum class GeometryProblem {
    MissingRectangle, // a rectangle index outside the description
    SillyValues,      // a rectangle whose latitude or longitude step is zero
    LineGrowFailed,   // a point line could not grow by one point
};

using GeometryReportHandler = void (*)(GeometryProblem problem);

// Installs the handler and returns the previous one (null: standard error).
GeometryReportHandler SetGeometryReportHandler(GeometryReportHandler handler);
void ReportGeometryProblem(GeometryProblem problem);
