// Errors queued by the chunk and URL layers and shown or dropped later by their callers.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorStack.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <string>
#include <vector>

namespace {

using ErrorQueue = ErrorFixture;

// Reads the queue from oldest to newest without showing or removing anything.
std::vector<int> QueuedCodes() {
    std::vector<int> codes;
    for (int i = 0; i < ErrorCount(); ++i)
        codes.push_back(ErrorStackAt(i).code);
    return codes;
}

// Posting opens no box, yet the entry already holds its finished text, so the arguments need not
// outlive the call.
TEST_F(ErrorQueue, PostOnlyQueues) {
    EXPECT_EQ(ErrorPost(3207, ErrorSeverityError, nullptr, "a.chk"), 1);
    EXPECT_EQ(ErrorPost(3216, ErrorSeverityError, nullptr, "zoomin"), 1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(QueuedCodes(), (std::vector<int>{3207, 3216}));
    // The text is built when the error is posted.
    int code = 0, severity = 0;
    const char* text = nullptr;
    // Positions shift when entries go, so the lookup uses the serial of the second entry, not its
    // index.
    ASSERT_EQ(ErrorGetCodeAndSeverity(ErrorStackAt(1).serial, &code, &severity, &text), 1);
    EXPECT_EQ(code, 3216);
    EXPECT_EQ(severity, ErrorSeverityError);
    EXPECT_STREQ(text, "Chunk zoomin not found.");
}

// An empty queue counts as success: the result is 1 and no box appears.
TEST_F(ErrorQueue, ShowPendingShowsOldestFirstAndEmptiesTheQueue) {
    EXPECT_EQ(ErrorShowPending(), 1);
    EXPECT_TRUE(Boxes().empty());

    ErrorPost(3207, ErrorSeverityError, nullptr, "a.chk");
    ErrorPost(3208, ErrorSeverityWarning, nullptr, "b.chk");
    EXPECT_EQ(ErrorShowPending(), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"File a.chk not found.", "File b.chk is not a chunk file."}));
    EXPECT_EQ(ErrorCount(), 0);
}

// The No to the second box ends the loop, so the third error is never shown, but it is still
// dropped with the rest. The last text is the advice that follows a refusal, not a queued error.
TEST_F(ErrorQueue, ShowPendingStopsAtTheFirstRefusal) {
    ErrorPost(3212, ErrorSeverityInternal, nullptr, "one.pin");
    ErrorPost(3212, ErrorSeverityInternal, nullptr, "two.pin");
    ErrorPost(3212, ErrorSeverityInternal, nullptr, "three.pin");
    Answer({IDYES, IDNO});
    EXPECT_EQ(ErrorShowPending(), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Failed to read chunk file one.pin.\nDo you want to continue?",
                                                    "Failed to read chunk file two.pin.\nDo you want to continue?",
                                                    "We recommend you restart Windows."}));
    EXPECT_EQ(ErrorCount(), 0);
}

// ErrorShow and Error put their own entry behind the waiting ones and remove it by serial
// afterwards, so the two posted errors keep their places.
TEST_F(ErrorQueue, ImmediateReportLeavesQueuedOnesInOrder) {
    ErrorPost(3207, ErrorSeverityError, nullptr, "a.chk");
    ErrorPost(3208, ErrorSeverityError, nullptr, "b.chk");
    ErrorShow(3203, ErrorSeverityWarning, nullptr);
    Answer({IDYES});
    Error(3005, 1, "something %d", 1);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(QueuedCodes(), (std::vector<int>{3207, 3208}));
    ErrorClear();
    EXPECT_EQ(ErrorCount(), 0);
}

// Growth is decided before each push. The fourth finds 5 - 3 = 2 free places and leaves the
// capacity; the fifth finds 5 - 4 = 1 and doubles it to 10.
TEST_F(ErrorQueue, StackDoublesWhenOnePlaceIsLeft) {
    ErrorStackDestroy();
    EXPECT_EQ(ErrorStackCapacity(), 0);
    ErrorInit(HandleFromIndex<HINSTANCE>(1));
    EXPECT_EQ(ErrorStackCapacity(), 5);
    for (int i = 0; i < 4; ++i)
        ErrorPost(3203, ErrorSeverityWarning, nullptr);
    EXPECT_EQ(ErrorStackCapacity(), 5);
    ErrorPost(3203, ErrorSeverityWarning, nullptr);
    EXPECT_EQ(ErrorStackCapacity(), 10);
    ErrorPost(3203, ErrorSeverityWarning, nullptr);
    EXPECT_EQ(ErrorStackCapacity(), 10);
    for (int i = 0; i < 100; ++i)
        ErrorPost(3214, ErrorSeverityWarning, nullptr, i);
    // 5 + 1 + 100 posts. The last one, with i = 99, sits at index 105, and its text shows that
    // entries are intact after several enlargements.
    EXPECT_EQ(ErrorCount(), 106);
    int code = 0, severity = 0;
    const char* text = nullptr;
    ASSERT_EQ(ErrorGetCodeAndSeverity(ErrorStackAt(105).serial, &code, &severity, &text), 1);
    EXPECT_STREQ(text, "Unable to retrieve chunk ID 99.");
}

// A push creates the array itself when there is none, so ErrorInit is not needed to queue an
// error.
TEST_F(ErrorQueue, PostingBeforeInitCreatesTheStack) {
    ErrorStackDestroy();
    ErrorPost(3213, ErrorSeverityError, nullptr);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(ErrorStackCapacity(), 5);
}

// The error shown in between takes serial first + 1 and is gone again, but its number is not
// reused. The cast keeps the expected value right when the counter wraps, for example 65535 + 2 to
// 1.
TEST_F(ErrorQueue, SerialsCountUpAcrossRemovals) {
    ErrorPost(3213, ErrorSeverityError, nullptr);
    const std::uint16_t first = ErrorStackAt(0).serial;
    ErrorShow(3203, ErrorSeverityWarning, nullptr);
    ErrorPost(3213, ErrorSeverityError, nullptr);
    EXPECT_EQ(ErrorStackAt(1).serial, static_cast<std::uint16_t>(first + 2));
}

// SetUp emptied the queue, so no entry has serial 999. The lookup reports that in a box, returns 0
// and leaves the caller's code at -1; null output pointers are accepted.
TEST_F(ErrorQueue, UnknownSerialIsAFailedCheck) {
    Answer({IDYES});
    int code = -1;
    EXPECT_EQ(ErrorGetCodeAndSeverity(999, &code, nullptr, nullptr), 0);
    EXPECT_EQ(code, -1);
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string& text = Boxes()[0].text;
    // Searching from position 0 only makes this a prefix test. The line number after it is left
    // unchecked, as it moves with edits to the source.
    EXPECT_EQ(text.rfind("Generic/Utils/ERROR/ERRORS, line ", 0), 0u) << text;
    EXPECT_NE(text.find(" : Unknown error code 999 passed to ErrorGetCodeAndSeverity\nDo you want to continue?"),
              std::string::npos)
        << text;
}

// The fatal entry gives 0 even when the process may go on, which ends the loop: d.chk is discarded
// without a box.
TEST_F(ErrorQueue, ShowPendingWithNoExitReturnsAfterAFatalEntry) {
    ErrorPost(3208, ErrorSeverityFatal, nullptr, "c.chk");
    ErrorPost(3208, ErrorSeverityError, nullptr, "d.chk");
    EXPECT_EQ(ErrorShowPending(), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"File c.chk is not a chunk file.\nThe program must quit.",
                                                    "We recommend you restart Windows."}));
    EXPECT_EQ(ErrorCount(), 0);
}

} // namespace
