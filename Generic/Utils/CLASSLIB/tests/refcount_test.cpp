// Reference-counted objects: holds, releases and the reports of misuse.
#include "Generic/Utils/CLASSLIB/RefCountObj.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"

#include <string>

namespace {

using RefCount = ErrorFixture;

bool ReportedFromModule(const std::string& text, const std::string& message) {
    return text.rfind("Generic/Utils/CLASSLIB/REFCNOBJ, line ", 0) == 0 &&
           text.find(" : " + message + "\nDo you want to continue?") != std::string::npos;
}

TEST_F(RefCount, HoldsAndReleasesBalance) {
    RefCountObj object;
    EXPECT_EQ(object.holdCount(), 0);
    EXPECT_EQ(object.hold(), 1);
    EXPECT_EQ(object.hold(), 1);
    EXPECT_EQ(object.holdCount(), 2);
    EXPECT_EQ(object.release(), 1);
    EXPECT_EQ(object.release(), 1);
    EXPECT_EQ(object.holdCount(), 0);
    EXPECT_TRUE(Boxes().empty());

    Answer({IDYES});
    EXPECT_EQ(object.release(), 1);
    EXPECT_EQ(object.holdCount(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(ReportedFromModule(Boxes()[0].text, "Object released when not held.")) << Boxes()[0].text;
}

TEST_F(RefCount, DestroyingAHeldObjectIsReported) {
    auto* object = new RefCountObj;
    object->hold();
    Answer({IDYES});
    delete object;
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(ReportedFromModule(Boxes()[0].text, "Object destroyed while still referenced")) << Boxes()[0].text;
}

TEST_F(RefCount, CountIsSixteenBitsWide) {
    RefCountObj object;
    for (int i = 0; i < 32768; ++i)
        object.hold();
    EXPECT_EQ(object.holdCount(), -32768);
    for (int i = 0; i < 32768; ++i)
        object.release();
    EXPECT_EQ(object.holdCount(), 0);
}

TEST_F(RefCount, DistinctObjectsAreNeverEqual) {
    RefCountObj a, b;
    EXPECT_NE(a.isLess(b), b.isLess(a));
    EXPECT_EQ(a.isLess(a), 0);
    EXPECT_EQ(a.classId(), &RefCountObj::className);
    EXPECT_NE(a.hash(), b.hash());
    RefManager manager;
    EXPECT_EQ(manager.manage(nullptr), 1);
}

} // namespace
