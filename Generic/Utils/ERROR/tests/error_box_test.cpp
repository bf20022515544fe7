// The boxes of the severities and the entry points that show one at once.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <cstring>
#include <string>

namespace {

using ErrorBox = ErrorFixture;

// Expected in a second box after a fatal error or a refused internal one.
constexpr char kAdvice[] = "We recommend you restart Windows.";
constexpr UINT kAdviceStyle = MB_TASKMODAL | MB_ICONASTERISK | MB_OK;

// One call of ErrorMessageBox: what goes in, the first box expected, the return value, and whether
// the advice box follows it.
struct BoxCase {
    int severity;
    int answer; // 0: the box's default
    const char* caption;
    UINT style;
    const char* shown;
    int result;
    bool advice;
};

// The result is 0 for a fatal error and for an internal one answered with No, the same two cases
// that bring the advice box. Severities outside the known range, 7 and -1 here, lose their own
// text, show a fixed one and return 1.
TEST_F(ErrorBox, EachSeverityHasItsBox) {
    const BoxCase cases[] = {
        {ErrorSeverityFatal, 0, "Fatal Error", MB_TASKMODAL | MB_ICONHAND | MB_OK, "oops\nThe program must quit.", 0,
         true},
        {ErrorSeverityInternal, IDYES, "Internal Error", MB_TASKMODAL | MB_ICONHAND | MB_YESNO,
         "oops\nDo you want to continue?", 1, false},
        {ErrorSeverityInternal, IDNO, "Internal Error", MB_TASKMODAL | MB_ICONHAND | MB_YESNO,
         "oops\nDo you want to continue?", 0, true},
        {ErrorSeverityError, 0, "Error", MB_TASKMODAL | MB_ICONEXCLAMATION | MB_OK, "oops", 1, false},
        {ErrorSeverityWarning, 0, "Warning", MB_TASKMODAL | MB_ICONASTERISK | MB_OK, "oops", 1, false},
        {7, 0, "Internal Error", MB_TASKMODAL | MB_ICONHAND | MB_OK, "Unrecognised error severity", 1, false},
        {-1, 0, "Internal Error", MB_TASKMODAL | MB_ICONHAND | MB_OK, "Unrecognised error severity", 1, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "severity " << c.severity << " answer " << c.answer);
        // The log gathers boxes across calls, so without this the size check and index 0 would see
        // the previous case.
        platform::ClearMessageBoxLog();
        if (c.answer)
            Answer({c.answer});
        // An array of the full text size, as the handler's own callers pass, rather than one sized
        // to the four letters.
        char text[kErrorTextSize] = "oops";
        EXPECT_EQ(ErrorMessageBox(text, c.severity), c.result);
        ASSERT_EQ(Boxes().size(), c.advice ? 2u : 1u);
        EXPECT_EQ(Boxes()[0].caption, c.caption);
        EXPECT_EQ(Boxes()[0].type, c.style);
        EXPECT_EQ(Boxes()[0].text, c.shown);
        if (c.advice) {
            EXPECT_EQ(Boxes()[1].text, kAdvice);
            EXPECT_EQ(Boxes()[1].caption, "Warning");
            EXPECT_EQ(Boxes()[1].type, kAdviceStyle);
        }
    }
}

// Checks both sides of each cutting limit. The internal closing line has 24 characters, so 373 +
// newline + 24 = 398 fits whole, while 374 is cut to 370 + three dots + newline + 24, again 398.
// The fatal line has 22 characters, which moves the limit to 375. A plain error has no closing
// line and keeps all 399.
TEST_F(ErrorBox, LongTextsAreCutToKeepTheClosingLine) {
    struct {
        int severity;
        std::size_t length;
        std::string shown;
    } const cases[] = {
        {ErrorSeverityInternal, 380, std::string(370, 'x') + "...\nDo you want to continue?"},
        {ErrorSeverityInternal, 374, std::string(370, 'x') + "...\nDo you want to continue?"},
        {ErrorSeverityInternal, 373, std::string(373, 'x') + "\nDo you want to continue?"},
        {ErrorSeverityFatal, 399, std::string(372, 'x') + "...\nThe program must quit."},
        {ErrorSeverityFatal, 376, std::string(372, 'x') + "...\nThe program must quit."},
        {ErrorSeverityFatal, 375, std::string(375, 'x') + "\nThe program must quit."},
        {ErrorSeverityError, 399, std::string(399, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "severity " << c.severity << " length " << c.length);
        platform::ClearMessageBoxLog();
        Answer({IDYES});
        char text[kErrorTextSize] = {};
        // The array starts zeroed and the longest case is 399, so a terminator remains after the
        // fill.
        std::memset(text, 'x', c.length);
        ErrorMessageBox(text, c.severity);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes()[0].text, c.shown);
        EXPECT_LT(std::strlen(text), static_cast<std::size_t>(kErrorTextSize));
        // Drops an answer the case did not use, so that it cannot reach the next one.
        platform::ClearMessageBoxScript();
    }
}

// The owner is read when a box is shown, so each report uses the window set last, and null takes
// the owner away again.
TEST_F(ErrorBox, BoxesBelongToTheLastWindowGiven) {
    const HWND splash = HandleFromIndex<HWND>(5);
    ErrorSetWindow(splash);
    ErrorShow(3203, ErrorSeverityWarning, nullptr);
    ErrorSetWindow(nullptr);
    ErrorShow(3203, ErrorSeverityWarning, nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].owner, splash);
    EXPECT_EQ(Boxes()[1].owner, nullptr);
}

// Error takes the argument after code 3005 as the format and switches to the blank code. The
// table's one blank and the joining blank give the two in front.
TEST_F(ErrorBox, ErrorWithFreeTextShowsTwoBlanksAndTheMessage) {
    Answer({IDYES});
    Error(3005, 1, "LoadMiniIcons() called before 'terrox' is initialized");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "  LoadMiniIcons() called before 'terrox' is initialized\nDo you want to continue?");
    EXPECT_EQ(Boxes()[0].caption, "Internal Error");
    EXPECT_EQ(Boxes()[0].type, MB_TASKMODAL | MB_ICONHAND | MB_YESNO);

    platform::ClearMessageBoxLog();
    // Not continuable, so the severity is fatal; the call returns only because the fixture sets
    // noExit.
    Error(3005, 0, "dib Cache size too small (%d entries)", 3);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"  dib Cache size too small (3 entries)\nThe program must quit.", kAdvice}));
}

// For codes other than 3005, Error passes no format, and the arguments fill the placeholders of
// the table text itself.
TEST_F(ErrorBox, ErrorWithACodeFillsItsText) {
    Error(3001, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Memory allocation failed.\nThe program must quit.", kAdvice}));
    platform::ClearMessageBoxLog();
    Answer({IDYES});
    Error(3006, 1, "statdata.sts");
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Could not read from file statdata.sts.\nDo you want to continue?"}));
}

TEST_F(ErrorBox, ShowReturnsTheAnswer) {
    Answer({IDNO});
    // ErrorShow gives 3005 no special treatment: its text "%s" is filled from the first argument,
    // so no blanks come in front.
    EXPECT_EQ(ErrorShow(3005, ErrorSeverityInternal, nullptr, "Cannot load frame"), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot load frame\nDo you want to continue?", kAdvice}));
    platform::ClearMessageBoxLog();
    EXPECT_EQ(ErrorShow(3007, ErrorSeverityError, "Error pausing music: %s", "busy"), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"  Error pausing music: busy"}));
    platform::ClearMessageBoxLog();
    // A fatal report that is allowed to return gives 0, like a refused one.
    EXPECT_EQ(ErrorFatal(3004, nullptr, "out.pin"), 0);
    EXPECT_EQ(Boxes().at(0).caption, "Fatal Error");
    // Nothing shown at once stays queued.
    EXPECT_EQ(ErrorCount(), 0);
}

// A report goes straight to the box with its own prefix, using neither the string table nor the
// queue. The "%n" arrives inside an argument, so it is copied as text and not read as a
// conversion.
TEST_F(ErrorBox, ReportNamesTheSourceAndLine) {
    Answer({IDYES});
    EXPECT_EQ(ErrorReport("JPEG/JPGTERROX", 42, "bad marker %d in %s", 7, "a%n.jpg"), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "JPEG/JPGTERROX, line 42 : bad marker 7 in a%n.jpg\nDo you want to continue?"}));
    platform::ClearMessageBoxLog();
    Answer({IDNO});
    // With noExit set, a refusal returns 0 instead of aborting.
    EXPECT_EQ(ErrorReport("DIB", 7, "short"), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"DIB, line 7 : short\nDo you want to continue?", kAdvice}));
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ErrorBox, ReportOfALongMessageStaysWithinItsBuffer) {
    Answer({IDYES});
    const std::string source(300, 's');
    ErrorReport(source.c_str(), 1, "%s", std::string(300, 'm').c_str());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              source + ", line 1 : " + std::string(370 - source.size() - 11, 'm') + "...\nDo you want to continue?");
}

} // namespace
