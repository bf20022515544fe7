// Fatal and refused reports end the process: abort for a memory failure and failed checks,
// exit status -1 otherwise; out of memory ends it whatever noExit says.
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

class ErrorExit : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        ErrorSetNoExit(0);
    }
};

constexpr int kExitMinusOne = 255;

void* NoHeap(void* block, std::size_t bytes) {
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    return nullptr;
}

TEST_F(ErrorExit, FatalErrorExitsWithMinusOne) {
    EXPECT_EXIT(Error(3000, 0, "globe.res"), testing::ExitedWithCode(kExitMinusOne), "");
    EXPECT_EXIT(Error(3005, 0, "dib Cache size too small (%d entries)", 3), testing::ExitedWithCode(kExitMinusOne), "");
}

TEST_F(ErrorExit, MemoryAllocationFailureAborts) { EXPECT_EXIT(Error(3001, 0), testing::KilledBySignal(SIGABRT), ""); }

TEST_F(ErrorExit, RefusingToContinueExits) {
    EXPECT_EXIT(
        {
            Answer({IDNO});
            Error(3006, 1, "statdata.sts");
        },
        testing::ExitedWithCode(kExitMinusOne), "");
    EXPECT_EXIT(
        {
            Answer({IDYES});
            Error(3006, 1, "statdata.sts");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(ErrorExit, RefusedFailedCheckAborts) {
    EXPECT_EXIT(
        {
            Answer({IDNO});
            ErrorReport("DIB", 12, "bad header");
        },
        testing::KilledBySignal(SIGABRT), "");
}

TEST_F(ErrorExit, RefusedPendingErrorExits) {
    EXPECT_EXIT(
        {
            ErrorPost(3212, ErrorSeverityFatal, nullptr, "x.pin");
            ErrorShowPending();
        },
        testing::ExitedWithCode(kExitMinusOne), "");
}

TEST_F(ErrorExit, OutOfMemoryExitsEvenWithNoExit) {
    EXPECT_EXIT(
        {
            ErrorSetNoExit(1);
            ErrorFatal(3300, nullptr);
        },
        testing::ExitedWithCode(kExitMinusOne), "");
}

TEST_F(ErrorExit, OutOfMemoryReportNeedsNoHeap) {
    // With every allocation failing the report must still reach its exit, not recurse into
    // the allocator that failed.
    EXPECT_EXIT(
        {
            MemSetHeapForTesting(NoHeap);
            MemAlloc(64);
        },
        testing::ExitedWithCode(kExitMinusOne), "");
    EXPECT_EXIT(
        {
            ErrorStackDestroy();
            MemSetHeapForTesting(NoHeap);
            ErrorPost(3203, ErrorSeverityWarning, nullptr);
        },
        testing::ExitedWithCode(kExitMinusOne), "");
}

TEST_F(ErrorExit, AllocatorOutOfMemoryShowsTheBox) {
    // The allocator knows nothing of the error handler; the box it shows comes through the
    // report the handler installs. The dying process writes its boxes where the test sees.
    EXPECT_EXIT(
        {
            std::atexit([] {
                for (const std::string& text : BoxTexts())
                    std::fprintf(stderr, "box: %s\n", text.c_str());
            });
            MemSetHeapForTesting(NoHeap);
            MemAlloc(64);
        },
        testing::ExitedWithCode(kExitMinusOne), "box: Fatal Error: Out of memory!");
}

} // namespace
