// How a report's text is made from the code's string-table text, the caller's format and
// the arguments.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstdint>
#include <string>

namespace {

class ErrorText : public ErrorFixture {
protected:
    // The text BuildErrorMessage makes; "<null>" for no text.
    static std::string Build(int code, int severity, const char* format, ...) {
        va_list args;
        va_start(args, format);
        char* text = BuildErrorMessage(code, severity, format, args);
        va_end(args);
        if (!text)
            return "<null>";
        EXPECT_EQ(MemSize(text), static_cast<std::size_t>(kErrorTextSize));
        std::string result = text;
        MemFree(text);
        return result;
    }
};

TEST_F(ErrorText, CodeTextFilledFromTheArguments) {
    EXPECT_EQ(Build(3000, 2, nullptr, "globe.res"), "Resource file globe.res not found.");
    EXPECT_EQ(Build(3002, 1, nullptr, "DIB", 12), "Internal error detected in file \"DIB\" at line \"12\".");
    EXPECT_EQ(Build(3303, 2, nullptr, "a.pin", "b.tmp"), "Failed to write a.pin. File saved as b.tmp.");
    EXPECT_EQ(Build(3001, 0, nullptr), "Memory allocation failed.");
}

TEST_F(ErrorText, ThirtyTwoBitIdsInLongConversions) {
    const std::int32_t id = -70000;
    EXPECT_EQ(Build(3214, 2, nullptr, id), "Unable to retrieve chunk ID -70000.");
    EXPECT_EQ(Build(3409, 0, nullptr, std::int32_t{70000}), "URL ID 70000 not found.");
}

TEST_F(ErrorText, FormatFollowsTheCodeTextAfterABlank) {
    // The arguments fill the code's own placeholders first, then the format's.
    EXPECT_EQ(Build(3005, 2, "%s.", "Failed to delete temporary map pin file ", "/tmp/p.pin"),
              "Failed to delete temporary map pin file  /tmp/p.pin.");
    // Code 3007 is one blank: with the separating blank the message starts after two.
    EXPECT_EQ(Build(3007, 2, "Error pausing music: %s", "busy"), "  Error pausing music: busy");
    EXPECT_EQ(Build(3207, 1, "(%d)", "x.chk", 4), "File x.chk not found. (4)");
}

TEST_F(ErrorText, MissingAndInvalidCodes) {
    EXPECT_EQ(Build(3305, 2, nullptr), "Code 3305: !GetErrorMessage() in BuildErrorMessage()");
    EXPECT_EQ(Build(3305, 2, "while writing %s", "a.pin"),
              "Code 3305: !GetErrorMessage() in BuildErrorMessage() while writing a.pin");
    EXPECT_EQ(Build(4000, 1, nullptr), "ErrorHandler received invalid error: code 4000, severity 1");
    EXPECT_EQ(Build(-1, 2, "x"), "ErrorHandler received invalid error: code -1, severity 2");
    EXPECT_EQ(Build(3000, 4, nullptr, "a"), "ErrorHandler received invalid error: code 3000, severity 4");
    EXPECT_EQ(Build(3000, -1, nullptr, "a"), "ErrorHandler received invalid error: code 3000, severity -1");
    EXPECT_EQ(Build(3300, 0, nullptr), "<null>");
}

TEST_F(ErrorText, TextsBeforeTheInstanceIsKnown) {
    ErrorInit(nullptr);
    EXPECT_EQ(Build(3000, 2, nullptr), "Code 3000: !GetErrorMessage() in BuildErrorMessage()");
}

TEST_F(ErrorText, LengthLimits) {
    const std::string longPath(500, 'p');
    EXPECT_EQ(Build(3007, 2, "%s", longPath.c_str()), "  " + std::string(397, 'p'));

    // A code text of 398 characters or more leaves no room for a format: the text is empty.
    platform::RegisterString(3100, std::string(398, 'c'));
    EXPECT_EQ(Build(3100, 2, "more"), "");
    EXPECT_EQ(Build(3100, 2, nullptr), std::string(398, 'c'));
    // Code text and format together are cut to 398 characters before they are filled.
    platform::RegisterString(3101, std::string(396, 'c'));
    EXPECT_EQ(Build(3101, 2, "abc"), std::string(396, 'c') + " a");
    // A cut through a conversion leaves its '%' as text.
    EXPECT_EQ(Build(3101, 2, "%d", 5), std::string(396, 'c') + " %");
}

TEST_F(ErrorText, OutsideTextIsNeverAFormat) {
    const char* path = "C:\\100%s\\%n%d.pin";
    EXPECT_EQ(Build(3007, 2, "%s", path), std::string("  ") + path);
    EXPECT_EQ(Build(3207, 2, nullptr, path), std::string("File ") + path + " not found.");
    // Even a caller that passes outside text as its format cannot make %n write.
    EXPECT_EQ(Build(3007, 2, "a%nb"), "  a%nb");
}

} // namespace
