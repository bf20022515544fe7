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
    if (gHandler) {
        gHandler(problem);
        return;
    }
    std::fputs(problem == GeometryProblem::MissingRectangle ? "SetGlobeRect: Tried to access a non-existent rectangle\n"
                                                            : "silly values\n",
               stderr);
}
