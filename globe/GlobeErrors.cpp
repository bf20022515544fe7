#include "globe/GlobeErrors.h"

#include "platform/user.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Until the foundation's error entry points are linked in, the report is shown here in
// the same boxes: "Internal Error" with a question for a continuable one, "Fatal Error"
// otherwise, and the program ends when the user does not go on.
void GlobeError(bool continuable, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (continuable) {
        std::string question = std::string(text) + "\nDo you want to continue?";
        if (MessageBox(nullptr, question.c_str(), "Internal Error", MB_YESNO | MB_ICONHAND | MB_TASKMODAL) == IDNO) {
            std::exit(-1);
        }
        return;
    }
    MessageBox(nullptr, text, "Fatal Error", MB_OK | MB_ICONHAND | MB_TASKMODAL);
    std::exit(-1);
}
