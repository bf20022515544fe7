/*
 * Puts the handler's shared state and the platform's message-box script and log back to a known
 * start around each test. Answers are queued before the report that consumes them, and boxes are
 * read from the log afterwards. The serial counter is not reset.
 */
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"

void ErrorFixture::SetUp() {
    RegisterErrorTexts();
    ErrorInit(HandleFromIndex<HINSTANCE>(1));
    ErrorSetNoExit(1);
    ErrorSetWindow(nullptr);
    ErrorClear();
    platform::ClearMessageBoxScript();
    platform::ClearMessageBoxLog();
}

void ErrorFixture::TearDown() {
    ErrorClear();
    // Takes the capacity to 0, so the next SetUp starts again with 5 places.
    ErrorStackDestroy();
    platform::ClearMessageBoxScript();
    platform::ClearMessageBoxLog();
}

const std::vector<platform::MessageBoxRecord>& ErrorFixture::Boxes() { return platform::MessageBoxLog(); }

std::vector<std::string> ErrorFixture::BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Boxes())
        texts.push_back(box.text);
    return texts;
}

void ErrorFixture::Answer(std::initializer_list<int> answers) {
    for (int answer : answers)
        platform::QueueMessageBoxAnswer(answer);
}
