/*
 * Passes geometry problems to one handler shared by the whole program, or to standard error while
 * none is installed.
 */
#include "globe/geometry/GeometryReport.h"

#include <cstdio>

namespace {
GeometryReportHandler gHandler = nullptr;
}

GeometryReportHandler SetGeometryReportHandler(GeometryReportHandler handler) {
    GeometryReportHandler previous = gHandler;
    gHandler = handler;
    return previous;
}

void ReportGeometryProblem(GeometryProblem problem) {
    // An installed handler replaces the standard error text entirely, so exactly one of the two
    // receives each problem.
    if (gHandler) {
        gHandler(problem);
        return;
    }
    switch (problem) {
    case GeometryProblem::MissingRectangle:
        std::fputs("SetGlobeRect: Tried to access a non-existent rectangle\n", stderr);
        break;
    case GeometryProblem::SillyValues:
        std::fputs("silly values\n", stderr);
        break;
    case GeometryProblem::LineGrowFailed:
        std::fputs("realloc failed in AddPointToLine in measure\n", stderr);
        break;
    }
}
