// The program's string table (ERRORS.rc, linked into this test as the program links it)
// holds exactly the texts the handler registers for runs without it.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorResources, StringTableHoldsEveryErrorText) {
    for (const ErrorText& entry : ErrorTexts()) {
        char text[kErrorTextSize];
        ASSERT_GT(LoadString(nullptr, static_cast<UINT>(entry.code), text, sizeof text), 0) << entry.code;
        EXPECT_STREQ(text, entry.text) << entry.code;
    }
    char none[kErrorTextSize];
    EXPECT_EQ(LoadString(nullptr, 3404, none, sizeof none), 0);
}

TEST(ErrorResources, ReportsReadTheirTextsFromTheStringTable) {
    ErrorInit(HandleFromIndex<HINSTANCE>(1));
    ErrorSetNoExit(1);
    platform::QueueMessageBoxAnswer(IDYES);
    ErrorShow(3002, ErrorSeverityInternal, nullptr, "DIB", 7);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text,
              "Internal error detected in file \"DIB\" at line \"7\".\nDo you want to continue?");
    ErrorStackDestroy();
}

} // namespace
