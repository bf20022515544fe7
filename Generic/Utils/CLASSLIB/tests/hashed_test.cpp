// Bag, Set and Dictionary: probing, growth, removal with collisions, and the value
// classes used as their elements and keys.
#include "Generic/Utils/CLASSLIB/Association.h"
#include "Generic/Utils/CLASSLIB/Bag.h"
#include "Generic/Utils/CLASSLIB/Dictionary.h"
#include "Generic/Utils/CLASSLIB/RefCountObj.h"
#include "Generic/Utils/CLASSLIB/Set.h"
#include "Generic/Utils/CLASSLIB/String.h"
#include "Generic/Utils/CLASSLIB/tests/Elements.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A dictionary of Integer keys whose keys and values live as long as the test.
class IntDictionary {
public:
    explicit IntDictionary(int capacity) : dict(capacity, 1) {}
    void put(int key, int value) { dict.atPut(n(key), n(value)); }
    // The value stored for key, or -1 when there is none.
    int get(int key) {
        const Object* v = dict.at(n(key));
        return IsNil(v) ? -1 : static_cast<const Integer*>(v)->value();
    }
    Integers n;
    Dictionary dict;
};

TEST(DictionaryTest, GrowsAtThreeQuartersAndKeepsEveryKey) {
    IntDictionary d(4);
    d.put(1, 10);
    d.put(2, 20);
    d.put(3, 30);
    EXPECT_EQ(d.dict.capacity(), 4);
    d.put(4, 40);
    EXPECT_EQ(d.dict.capacity(), 8);
    EXPECT_EQ(d.dict.size(), 4);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(d.get(k), k * 10) << k;
}

TEST(DictionaryTest, FirstValueOfAKeyStays) {
    IntDictionary d(8);
    d.put(7, 1);
    d.put(7, 2);
    EXPECT_EQ(d.get(7), 1);
    EXPECT_EQ(d.dict.size(), 1);
}

TEST(DictionaryTest, AbsentKeyGivesNilAndChangesNothing) {
    IntDictionary d(8);
    d.put(1, 10);
    EXPECT_EQ(d.get(2), -1);
    EXPECT_TRUE(IsNil(d.dict.associationAt(d.n(2))));
    EXPECT_EQ(d.dict.size(), 1);
    EXPECT_EQ(d.dict.capacity(), 8);
}

TEST(DictionaryTest, RemovalInsideACollisionRunKeepsTheRestFindable) {
    struct Case {
        const char* name;
        std::vector<int> keys; // in insertion order, into a table of 8
        int removed;
    } const cases[] = {
        {"three keys of one home, middle removed", {1, 9, 17}, 9},
        {"three keys of one home, first removed", {1, 9, 17}, 1},
        {"run wrapping past the end", {7, 15, 23}, 7},
        {"element at its own home stays", {1, 9, 2}, 1},
        {"key at its own home after the run", {1, 2, 9}, 2},
        {"negative keys", {-5, 3, 11}, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntDictionary d(8);
        for (int k : c.keys)
            d.put(k, k * 10);
        Association* removed = d.dict.removeKey(d.n(c.removed));
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(static_cast<Integer*>(removed->key())->value(), c.removed);
        delete removed;
        EXPECT_EQ(d.dict.size(), static_cast<int>(c.keys.size()) - 1);
        for (int k : c.keys)
            EXPECT_EQ(d.get(k), k == c.removed ? -1 : k * 10) << k;
        EXPECT_EQ(d.dict.removeKey(d.n(c.removed)), nullptr);
    }
}

TEST(DictionaryTest, RemoveNeedsTheAssociationItself) {
    IntDictionary d(8);
    d.put(1, 10);
    d.put(9, 90);
    // A key of another class than the elements is "equal" to the first association of its
    // probe run, so remove() takes what the caller found with associationAt.
    Object* second = d.dict.associationAt(d.n(9));
    d.dict.remove(second);
    delete second;
    EXPECT_EQ(d.get(1), 10);
    EXPECT_EQ(d.get(9), -1);
}

TEST(DictionaryTest, DictionariesCompareEqualWhateverTheyHold) {
    IntDictionary a(8), b(8);
    a.put(1, 1);
    EXPECT_EQ(a.dict.isLess(b.dict), 0);
    EXPECT_EQ(b.dict.isLess(a.dict), 0);
}

TEST(BagTest, DuplicatesAndTheSubsetOrder) {
    Integers n;
    Bag small(8, 0), large(8, 0);
    small.add(n(1));
    small.add(n(1));
    large.add(n(1));
    large.add(n(2));
    EXPECT_EQ(small.size(), 2);
    EXPECT_EQ(small.occurrencesOf(n(1)), 2);
    EXPECT_EQ(small.isLess(large), 1);
    EXPECT_EQ(large.isLess(small), 0);
    EXPECT_EQ(Bag(4, 0).isLess(small), 1);
    small.remove(n(1));
    EXPECT_EQ(small.occurrencesOf(n(1)), 1);
    small.remove(n(5));
    EXPECT_EQ(small.size(), 1);
    EXPECT_EQ(large.hash(), 1 | 2);
}

TEST(BagTest, HashPlacesAreUnsigned) {
    Integers n;
    Bag bag(8, 0);
    bag.add(n(-5)); // 2^32 - 5 leaves 3 modulo 8
    EXPECT_EQ(bag.firstIndex(), 3);
    EXPECT_EQ(Walk(bag), (std::vector<int>{-5}));
    EXPECT_TRUE(IsNil(bag.at(-1)));
}

TEST(SetTest, RefusesEqualElements) {
    Integers n;
    Set set(8, 0);
    set.add(n(3));
    set.add(n(3));
    set.add(n(4));
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(set.includes(n(3)), 1);
    // Reference-counted objects are equal only to themselves.
    RefCountObj a, b;
    Set objects(8, 0);
    objects.add(&a);
    objects.add(&b);
    objects.add(&a);
    EXPECT_EQ(objects.size(), 2);
    // A Set is not a Bag: the subset order answers 0.
    Bag bag(8, 0);
    EXPECT_EQ(bag.isLess(set), 0);
}

TEST(SetTest, OwnerDeletesItsElements) {
    Set set(2, 1);
    for (int i = 0; i < 20; ++i)
        set.add(new Integer(i));
    EXPECT_EQ(set.size(), 20);
    EXPECT_EQ(set.capacity(), 32);
    // The leak check sees all twenty deleted with the set.
}

TEST(ValueTest, IntegersOrderSigned) {
    Integer minus(-5), three(3), otherThree(3);
    String text("3");
    EXPECT_EQ(minus.isLess(three), 1);
    EXPECT_EQ(three.isLess(minus), 0);
    EXPECT_TRUE(IsEqual(three, otherThree));
    EXPECT_FALSE(IsEqual(minus, three));
    EXPECT_TRUE(IsEqual(three, text)); // different classes do not order
    EXPECT_EQ(minus.hash(), -5);
}

TEST(ValueTest, StringHashes) {
    struct {
        const char* text;
        int hash;
    } const cases[] = {
        {"", 0},   {"sea", 1602291},     {"\xE9", 7657},
        {"a", 97}, {"\xFF\xFF", 982911}, // (2^32 - 1) mod 8388593 = 7679; 7679 * 128 - 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(c.text).hash(), c.hash) << c.text;
}

TEST(ValueTest, StringsOrderByUnsignedBytes) {
    String a("a"), b("b"), e("\xE9"), ab("ab");
    EXPECT_EQ(a.isLess(b), 1);
    EXPECT_EQ(b.isLess(e), 1);
    EXPECT_EQ(e.isLess(b), 0);
    EXPECT_EQ(a.isLess(ab), 1);
    EXPECT_EQ(a.isLess(String("a")), 0);
}

TEST(ValueTest, StringCopiesAndAssignment) {
    String s(nullptr);
    EXPECT_STREQ(s.text(), "");
    s = "pin";
    String copy(s);
    s = s.text();
    s = s;
    EXPECT_STREQ(s.text(), "pin");
    s = "map";
    EXPECT_STREQ(copy.text(), "pin");
    EXPECT_STREQ((s + copy).text(), "mappin");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.length(), 0u);
}

TEST(ValueTest, AssociationOrdersByKeyAndOwnsNothing) {
    Integer one(1), two(2), value(0);
    Association a(&one, &value), b(&two, &value);
    EXPECT_EQ(a.isLess(b), 1);
    EXPECT_EQ(a.hash(), 1);
    EXPECT_EQ(a.isLess(one), 0);
    EXPECT_EQ(a.classId(), &Association::className);
}

} // namespace
