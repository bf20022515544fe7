#include "platform/win.h"

#include <gtest/gtest.h>

namespace {

struct BoxCase {
    UINT type;
    int expectedDefault;
};

TEST(MessageBox, UnscriptedBoxTakesFirstButtonOfItsSet) {
    const BoxCase cases[] = {
        {MB_OK, IDOK},       {MB_OKCANCEL, IDOK},          {MB_YESNO | MB_ICONHAND, IDYES},
        {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    platform::ClearMessageBoxScript();
    for (const auto& c : cases)
        EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.type), c.expectedDefault) << c.type;
}

TEST(MessageBox, ScriptedAnswersAreTakenInOrderAndLogged) {
    platform::ClearMessageBoxLog();
    platform::QueueMessageBoxAnswer(IDNO);
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MessageBox(nullptr, "first", "Internal Error", MB_YESNO | MB_TASKMODAL), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "second", "Internal Error", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "third", "Warning", MB_OK), IDOK);

    const auto& log = platform::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "first");
    EXPECT_EQ(log[0].caption, "Internal Error");
    EXPECT_EQ(log[0].type, MB_YESNO | MB_TASKMODAL);
    EXPECT_EQ(log[0].answer, IDNO);
    EXPECT_EQ(log[2].answer, IDOK);
}

} // namespace
