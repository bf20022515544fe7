// The root class, class identities and the nil object.
#include "Generic/Utils/CLASSLIB/Object.h"

#include <gtest/gtest.h>

namespace {

// Two small classes in the library's manner: each with its own holder, ordering only
// within its class.
class Number : public Object {
public:
    static constexpr ClassName className{"Number"};
    explicit Number(int v) : value(v) {}
    const ClassName* classId() const override { return &className; }
    int hash() const override { return value; }
    int isLess(const Object& other) const override {
        return IsMemberOf(other, className) && value < static_cast<const Number&>(other).value;
    }
    int value;
};

// A derived class that keeps its base's identity.
class PlainNumber : public Number {
public:
    using Number::Number;
};

class Word : public Object {
public:
    static constexpr ClassName className{"Word"};
    const ClassName* classId() const override { return &className; }
    int hash() const override { return 1; }
    int isLess(const Object&) const override { return 0; }
};

TEST(Object, IdentityIsTheHolderAddress) {
    Number a(1), b(2);
    PlainNumber c(3);
    Word w;
    EXPECT_EQ(a.classId(), b.classId());
    EXPECT_EQ(a.classId(), &Number::className);
    EXPECT_EQ(c.classId(), &Number::className);
    EXPECT_NE(w.classId(), a.classId());
    EXPECT_TRUE(IsMemberOf(c, Number::className));
    EXPECT_FALSE(IsMemberOf(w, Number::className));
    EXPECT_STREQ(Number::className.name(), "Number");
}

TEST(Object, EqualityIsNeitherLess) {
    Number one(1), two(2), otherOne(1);
    Word w;
    EXPECT_FALSE(IsEqual(one, two));
    EXPECT_TRUE(IsEqual(one, otherOne));
    // Objects of classes that do not order across classes count as equal.
    EXPECT_TRUE(IsEqual(one, w));
}

TEST(Object, NilIsTheOneUndefined) {
    ASSERT_NE(nilObject, nullptr);
    EXPECT_TRUE(IsNil(nilObject));
    EXPECT_EQ(nilObject->classId(), &Undefined::className);
    EXPECT_EQ(nilObject->hash(), 0);
    Number n(5);
    EXPECT_EQ(nilObject->isLess(n), 0);
    EXPECT_EQ(nilObject->isLess(*nilObject), 0);
    // By the equality rule an object that does not order across classes equals nil; empty
    // places are therefore told by identity only.
    EXPECT_TRUE(IsEqual(n, *nilObject));
    EXPECT_FALSE(IsNil(&n));
}

// Statics of other files may use the nil object and class identities while they are built.
const Object* const seenAtStart = nilObject;
const ClassName* const holderAtStart = &Undefined::className;

TEST(Object, UsableDuringStaticInitialisation) {
    EXPECT_EQ(seenAtStart, nilObject);
    EXPECT_EQ(holderAtStart, nilObject->classId());
}

} // namespace
