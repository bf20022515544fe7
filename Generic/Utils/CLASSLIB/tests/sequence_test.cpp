// Vector, OrderedCollection and List: places, growth, insertion, removal and walking.
#include "Generic/Utils/CLASSLIB/Iterator.h"
#include "Generic/Utils/CLASSLIB/List.h"
#include "Generic/Utils/CLASSLIB/OrderedCollection.h"
#include "Generic/Utils/CLASSLIB/tests/Elements.h"

#include <gtest/gtest.h>

namespace {

using V = std::vector<int>;

// Counts its deletions, to tell owning collections from the others.
class Tracked : public Integer {
public:
    // The counter is held by reference and written in the destructor, so it must outlive the
    // Tracked; the tests below declare it before any collection that may delete one.
    Tracked(int v, int& deaths) : Integer(v), deaths_(deaths) {}
    ~Tracked() override { ++deaths_; }

private:
    int& deaths_;
};

TEST(VectorTest, PlacesStartNilAndWalkSkipsThem) {
    Integers n;
    // The second argument is the ownership flag: 0 leaves the elements alone when the vector goes,
    // 1 deletes them, as OwnershipDecidesDeletion checks.
    Vector v(5, 0);
    EXPECT_EQ(v.isEmpty(), 1);
    EXPECT_EQ(v.firstIndex(), -1);
    // Filling places 1 and 3 of five leaves gaps before, between and after. The size must then
    // count the 2 filled places, while the capacity stays 5.
    v[1] = n(10);
    v[3] = n(30);
    EXPECT_EQ(v.size(), 2);
    EXPECT_EQ(v.capacity(), 5);
    EXPECT_EQ(Walk(v), (V{10, 30}));
    IteratorCollection it(v);
    // The iterator begins at place 1, the first filled one, so a single step must jump over the
    // nil place 2. Stepping back from place 1 finds nothing at place 0 and leaves the iterator
    // done, just as running off the end would.
    it.next();
    EXPECT_EQ(it.index(), 3);
    it.previous();
    EXPECT_EQ(it.index(), 1);
    it.previous();
    EXPECT_TRUE(it.isDone());
    EXPECT_EQ(v.previousIndex(0), -1);
    // A start of -1 does not mean "before the first place": the answer is -1 although place 1 is
    // filled. A forward walk therefore has to begin with firstIndex.
    EXPECT_EQ(v.nextIndex(-1), -1);
    EXPECT_EQ(v.nextIndex(3), -1);
    EXPECT_TRUE(IsNil(v.at(-1)));
    EXPECT_TRUE(IsNil(v.at(0)));
    EXPECT_EQ(v.includes(n(30)), 1);
    EXPECT_EQ(v.includes(n(20)), 0);
    v[4] = n(30);
    EXPECT_EQ(v.occurrencesOf(n(30)), 2);
    // The expected 10 agrees with an exclusive or over the elements, as in the list hash test: 10
    // ^ 30 ^ 30, where the two equal elements cancel out.
    EXPECT_EQ(v.hash(), 10);
    // The argument is the number of places to add, not the new capacity: 5 + 2 = 7. The elements
    // must keep their places and order.
    v.grow(2);
    EXPECT_EQ(v.capacity(), 7);
    EXPECT_EQ(Walk(v), (V{10, 30, 30}));
}

TEST(VectorTest, OwnershipDecidesDeletion) {
    int deaths = 0;
    {
        Vector borrowed(2, 0);
        borrowed[0] = new Tracked(1, deaths);
        Vector owner(3, 1);
        // The first element sits in both vectors. Locals are destroyed in reverse order, so owner
        // goes first and deletes it, and borrowed is left with a pointer it must not follow. A
        // count of 2 shows that neither element was deleted twice.
        owner[0] = borrowed[0];
        owner[2] = new Tracked(2, deaths);
        // A null place between two owned elements checks that the owner's clean-up passes over it
        // and still reaches place 2.
        owner[1] = nullptr;
    }
    EXPECT_EQ(deaths, 2);
}

TEST(VectorTest, OrderIsLexicographic) {
    Integers n;
    Vector a(2, 0), b(2, 0), longer(3, 0);
    a[0] = n(1);
    a[1] = n(2);
    b[0] = n(1);
    b[1] = n(3);
    // The third place stays nil, so the first two places tie and the length decides: the shorter
    // vector comes first.
    longer[0] = n(1);
    longer[1] = n(2);
    EXPECT_EQ(a.isLess(b), 1);
    EXPECT_EQ(b.isLess(a), 0);
    EXPECT_EQ(a.isLess(longer), 1);
    EXPECT_EQ(longer.isLess(a), 0);
    EXPECT_EQ(a.isLess(*n(1)), 0);
}

TEST(VectorDeath, PositionsOutsideTheCapacityEndTheProcess) {
    // EXPECT_EXIT runs its statement in a child process, so the exit with status 1 does not end
    // the test run. The cases are a capacity of zero, the place just past the end (2 of 2), and
    // negative positions.
    EXPECT_EXIT(Vector(0, 0), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            Vector v(2, 0);
            v[2] = nilObject;
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            Vector v(2, 0);
            v.safeAt(-1);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            OrderedCollection c(2, 0);
            c.insertAt(-1, nilObject);
        },
        testing::ExitedWithCode(1), "");
}

TEST(OrderedCollectionTest, GrowsByDoubling) {
    Integers n;
    OrderedCollection c(2, 0);
    c.add(n(1));
    c.add(n(2));
    // The capacity of 2 is full here, so this add doubles it to 4. The fourth add still fits, and
    // addFirst then finds 4 of 4 in use and doubles again to 8.
    c.add(n(3));
    EXPECT_EQ(c.capacity(), 4);
    EXPECT_EQ(Walk(c), (V{1, 2, 3}));
    c.add(n(4));
    EXPECT_EQ(c.capacity(), 4);
    c.addFirst(n(0));
    EXPECT_EQ(c.capacity(), 8);
    EXPECT_EQ(Walk(c), (V{0, 1, 2, 3, 4}));
    EXPECT_EQ(c.size(), 5);
}

TEST(OrderedCollectionTest, InsertionsByPositionAndByElement) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers; the collection
        // and the element maker have to come in as arguments.
        void (*insert)(OrderedCollection&, Integers&);
        V expected;
    } const cases[] = {
        {"insertAt 0", [](OrderedCollection& c, Integers& n) { c.insertAt(0, n(9)); }, {9, 1, 2}},
        {"insertAt 1", [](OrderedCollection& c, Integers& n) { c.insertAt(1, n(9)); }, {1, 9, 2}},
        {"insertAfter 1", [](OrderedCollection& c, Integers& n) { c.insertAfter(1, n(9)); }, {1, 2, 9}},
        {"insertAfter -1", [](OrderedCollection& c, Integers& n) { c.insertAfter(-1, n(9)); }, {9, 1, 2}},
        // Past the end appends instead of leaving the element in a gap no walk reaches.
        {"insertAt 3", [](OrderedCollection& c, Integers& n) { c.insertAt(3, n(9)); }, {1, 2, 9}},
        {"insertAfter 5", [](OrderedCollection& c, Integers& n) { c.insertAfter(5, n(9)); }, {1, 2, 9}},
        {"addAfter 1", [](OrderedCollection& c, Integers& n) { c.addAfter(n(1), n(9)); }, {1, 9, 2}},
        {"addBefore 2", [](OrderedCollection& c, Integers& n) { c.addBefore(n(2), n(9)); }, {1, 9, 2}},
        {"addBefore absent", [](OrderedCollection& c, Integers& n) { c.addBefore(n(7), n(9)); }, {1, 2}},
        {"addLast", [](OrderedCollection& c, Integers& n) { c.addLast(n(9)); }, {1, 2, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Integers n;
        // Two elements fill the capacity of 2, so a case that inserts something has to grow the
        // storage as well as shift the elements.
        OrderedCollection c(2, 0);
        c.add(n(1));
        c.add(n(2));
        k.insert(c, n);
        EXPECT_EQ(Walk(c), k.expected);
        EXPECT_EQ(c.size(), static_cast<int>(k.expected.size()));
    }
}

TEST(OrderedCollectionTest, Removal) {
    Integers n;
    OrderedCollection c(4, 0);
    c.add(n(1));
    c.add(n(1));
    c.add(n(2));
    // One call removes both equal elements, and the remaining 2 moves down to place 0: {1, 1, 2}
    // becomes {2}.
    c.remove(n(1));
    EXPECT_EQ(Walk(c), (V{2}));
    EXPECT_EQ(c.size(), 1);
    EXPECT_EQ(static_cast<Integer*>(c.at(0))->value(), 2);
    // Positions outside the elements are refused without touching the count.
    c.removeAt(1);
    c.removeAt(-1);
    // Place 3 lies inside the capacity of 4 but holds no element, so the check has to be made
    // against the count, not the capacity.
    c.removeAt(3);
    EXPECT_EQ(c.size(), 1);
    c.removeAt(0);
    EXPECT_EQ(c.size(), 0);
    EXPECT_EQ(c.isEmpty(), 1);
    EXPECT_EQ(c.previousIndex(0), -1);
}

TEST(OrderedCollectionTest, OwnerDeletesItsElementsButRemovalDoesNot) {
    int deaths = 0;
    auto* kept = new Tracked(1, deaths);
    {
        // With a capacity of 1 the second add has to grow an owning collection. The count of 0
        // after the removal shows that neither the growth nor removeAt deleted an element.
        OrderedCollection c(1, 1);
        c.add(kept);
        c.add(new Tracked(2, deaths));
        c.removeAt(0);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    // Removal handed this element back to the test, so the collection's destruction accounts for
    // one death and this one must be deleted here.
    delete kept;
}

TEST(OrderedCollectionTest, OrderAndTypeTest) {
    Integers n;
    OrderedCollection a(2, 0), b(4, 0);
    a.add(n(1));
    b.add(n(1));
    b.add(n(0));
    EXPECT_EQ(a.isLess(b), 1); // a proper prefix comes first
    EXPECT_EQ(b.isLess(a), 0);
    List list;
    EXPECT_EQ(a.isLess(list), 0);
    // A class is identified by the address of its className member, so this compares pointers and
    // not the text of the name.
    EXPECT_EQ(a.classId(), &OrderedCollection::className);
    EXPECT_NE(list.classId(), a.classId());
}

TEST(ListTest, AddPutsAtTheFrontAddLastAppends) {
    Integers n;
    List front;
    // On a List, add puts the element in front, whereas OrderedCollection's add appends, so the
    // same calls give opposite orders.
    front.add(n(1));
    front.add(n(2));
    EXPECT_EQ(Walk(front), (V{2, 1}));
    List back;
    back.addLast(n(1));
    back.addLast(n(2));
    EXPECT_EQ(Walk(back), (V{1, 2}));
    EXPECT_EQ(static_cast<Integer*>(back.safeAt(0))->value(), 1);
    // Out of range, a List answers with nil, while the same call on a Vector ends the process.
    EXPECT_TRUE(IsNil(back.safeAt(2)));
    EXPECT_TRUE(IsNil(back.safeAt(-1)));
    List empty;
    EXPECT_TRUE(IsNil(empty.safeAt(0)));
    EXPECT_EQ(IteratorList(empty).isDone(), 1);
}

TEST(ListTest, InsertionsByPosition) {
    Integers n;
    List list;
    list.addLast(n(1));
    list.addLast(n(2));
    list.insertAt(2, n(9)); // no third node: nothing happens
    EXPECT_EQ(Walk(list), (V{1, 2}));
    list.insertAt(1, n(5));
    // After the insertion of 5 the list is {1, 5, 2}, so position 2 is its last node and 7 goes to
    // the end. Position 9 has no node and 8 is dropped, where an OrderedCollection would append
    // it.
    list.insertAfter(2, n(7));
    list.insertAfter(9, n(8));
    EXPECT_EQ(Walk(list), (V{1, 5, 2, 7}));
    list.addAfter(n(1), n(3));
    list.addBefore(n(7), n(6));
    list.addBefore(n(99), n(0));
    EXPECT_EQ(Walk(list), (V{1, 3, 5, 2, 6, 7}));
    EXPECT_EQ(list.size(), 6);
    EXPECT_EQ(list.capacity(), 6);
}

TEST(ListTest, RemovalNeverDeletesTheElement) {
    int deaths = 0;
    Tracked a(1, deaths), b(2, deaths);
    Integers n;
    {
        // The list is built with the ownership flag set but holds objects on the stack, which must
        // not be deleted. It is also destroyed while still holding a, so the final count of 0
        // covers destruction as well as removal.
        List list(1);
        list.addLast(&a);
        list.addLast(&b);
        list.remove(n(3));
        EXPECT_EQ(list.size(), 2);
        // The argument is a different object from a, so the match is made by value.
        list.remove(n(1));
        EXPECT_EQ(list.size(), 1);
        EXPECT_EQ(a.value(), 1);
        list.removeFirst();
        // The list is already empty at this second call, which must do nothing.
        list.removeFirst();
        EXPECT_EQ(list.size(), 0);
        list.addLast(&a);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(ListTest, WalksBothWays) {
    Integers n;
    List list;
    for (int v : {1, 2, 3})
        list.addLast(n(v));
    IteratorList it(list);
    it.next();
    it.next();
    EXPECT_EQ(static_cast<Integer*>(it.current())->value(), 3);
    it.previous();
    EXPECT_EQ(static_cast<Integer*>(it.current())->value(), 2);
    it.next();
    it.next();
    EXPECT_TRUE(it.isDone());
    // Positions walk the nodes too, so a list can be walked like the other collections.
    EXPECT_EQ(Walk(static_cast<const Collection&>(list)), (V{1, 2, 3}));
    // A start past the end gives the last position, 2 of three nodes, so a backward walk can begin
    // from any large index.
    EXPECT_EQ(list.previousIndex(5), 2);
    list.removeAt(1);
    list.removeAt(7);
    EXPECT_EQ(Walk(list), (V{1, 3}));
}

TEST(ListTest, HashAndOrder) {
    Integers n;
    List a, b;
    a.addLast(n(6));
    a.addLast(n(3));
    b.addLast(n(6));
    EXPECT_EQ(a.hash(), 6 ^ 3);
    EXPECT_EQ(b.isLess(a), 1);
    EXPECT_EQ(a.isLess(b), 0);
    EXPECT_EQ(a.includes(n(3)), 1);
    EXPECT_EQ(a.occurrencesOf(n(6)), 1);
}

} // namespace
