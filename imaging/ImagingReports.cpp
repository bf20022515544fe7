/*
 * Passes the toolkit's problem texts to ErrorShow at error severity.
 */
#include "imaging/ImagingReports.h"

#include "Generic/Utils/ERROR/Error.h"

namespace imaging {

void ReportPictureProblem(const std::string& text) { ErrorShow(3005, ErrorSeverityError, "", text.c_str()); }

} // namespace imaging
