// Reports of the picture toolkit that are not fatal: a picture refused from a user's
// file, a write that failed.
#pragma once

#include <string>

namespace imaging {

// An "Error" box (OK only) with the text; the program goes on.
void ReportPictureProblem(const std::string& text);

} // namespace imaging
