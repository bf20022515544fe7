/*
 * Covers the registry that maps window handles to their objects, and the basic window calls that
 * depend on it. Creating a window binds its object and raises a shared count; destroying it undoes
 * both, and the last one to go posts a quit. Lookups that find nothing give nilObject rather than
 * null. Some tests use made-up handles, which exercise the registry without any window behind
 * them.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/Dispatch.h"
#include "framework/Registry.h"

namespace {

class Registry : public FrameworkTest {};

TEST_F(Registry, CreateBindsOnceAndDestroyUnbinds) {
    Probe probe;
    ASSERT_TRUE(probe.Create());
    const HWND first = probe.getHwnd();
    EXPECT_EQ(FindWindowObject(first), &probe);
    EXPECT_EQ(registeredWindowCount, 1);
    // A second create leaves the first window bound.
    EXPECT_FALSE(probe.Create());
    EXPECT_EQ(probe.getHwnd(), first);
    EXPECT_EQ(registeredWindowCount, 1);

    EXPECT_TRUE(probe.DestroyW());
    EXPECT_EQ(probe.getHwnd(), nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowObject(first), nilObject);
    EXPECT_EQ(registeredWindowCount, 0);
    // Without a window there is nothing to destroy; the object can make a new one.
    EXPECT_FALSE(probe.DestroyW());
    EXPECT_TRUE(probe.Create());
    EXPECT_TRUE(probe.DestroyW());
}

TEST_F(Registry, TheLastRegisteredWindowPostsExactlyOneQuit) {
    Probe a;
    Probe b;
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create(a.getHwnd(), WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(registeredWindowCount, 2);
    // The parent's destruction takes the child with it.
    EXPECT_TRUE(a.DestroyW());
    // The child's object is unbound as well, although DestroyW was called just on the parent. The
    // count falls from 2 to 0 in that one call, and a single quit with code 0 follows.
    EXPECT_EQ(b.getHwnd(), nullptr);
    EXPECT_EQ(registeredWindowCount, 0);
    EXPECT_EQ(DrainQuits(), std::vector<int>{0});
}

TEST_F(Registry, UnregisteringWhatIsNotRegisteredLeavesTheCount) {
    Probe a;
    ASSERT_TRUE(a.Create());
    Probe stranger;
    // Neither this object nor the handle below was registered. Counting them down would take the
    // count to 0 or less while a window is still open.
    UnregisterWindowObject(&stranger);
    UnregisterWindowHandle(WindowHandle(HandleFromIndex<HWND>(999)));
    EXPECT_EQ(registeredWindowCount, 1);
    EXPECT_TRUE(DrainQuits().empty());
    // So the quit still comes when the real last window goes, not before and not never.
    EXPECT_TRUE(a.DestroyW());
    EXPECT_EQ(registeredWindowCount, 0);
    EXPECT_EQ(DrainQuits(), std::vector<int>{0});
}

TEST_F(Registry, DuplicateRegistrationsAreFoundNewestFirst) {
    Probe older;
    Probe newer;
    const HWND shared = HandleFromIndex<HWND>(4242);
    // Registration takes the key from the object, so the handle has to be set first.
    older.setHwnd(shared);
    newer.setHwnd(shared);
    RegisterWindowObject(&older);
    RegisterWindowObject(&newer);
    EXPECT_EQ(FindWindowObject(shared), &newer);
    // Removes one entry, the newest, so the older object under the same handle comes into view
    // again.
    UnregisterWindowHandle(WindowHandle(shared));
    EXPECT_EQ(FindWindowObject(shared), &older);
    UnregisterWindowObject(&older);
    EXPECT_EQ(FindWindowObject(shared), nilObject);
    EXPECT_EQ(registeredWindowCount, 0);
    // No window stands behind 4242, so both objects give the handle up before they go out of
    // scope.
    older.setHwnd(nullptr);
    newer.setHwnd(nullptr);
}

TEST_F(Registry, KeyValueListRemovesWithoutCounting) {
    Probe a;
    Probe b;
    // A list on its own, apart from the registry: adding and removing change neither the shared
    // count nor the queue. A missing key gives nilObject, and a missing value gives a null handle.
    KeyValueList list;
    const HWND ka = HandleFromIndex<HWND>(10);
    const HWND kb = HandleFromIndex<HWND>(11);
    list.add(ka, &a);
    list.add(kb, &b);
    EXPECT_EQ(list.valueOf(kb), &b);
    EXPECT_EQ(list.keyOf(&a), ka);
    EXPECT_TRUE(list.removeValue(&b));
    EXPECT_FALSE(list.removeValue(&b));
    EXPECT_EQ(list.valueOf(kb), nilObject);
    EXPECT_EQ(list.keyOf(&b), nullptr);
    EXPECT_TRUE(list.removeKey(ka));
    EXPECT_EQ(registeredWindowCount, 0);
    EXPECT_TRUE(DrainQuits().empty());
}

TEST_F(Registry, WindowHandlesCompareUnsignedAndOnlyWithHandles) {
    const WindowHandle none;
    const WindowHandle low(HandleFromIndex<HWND>(5));
    // As a signed 32-bit number this would be -16 and sort below 5; compared unsigned it is the
    // larger one.
    const WindowHandle high(HandleFromIndex<HWND>(0xFFFFFFF0u));
    EXPECT_TRUE(IsEqual(none, WindowHandle()));
    EXPECT_FALSE(IsEqual(low, none));
    EXPECT_TRUE(low.isLess(high));
    EXPECT_FALSE(high.isLess(low));
    EXPECT_EQ(low.hash(), 5);
    // Another class never orders against a handle.
    Probe probe;
    EXPECT_FALSE(low.isLess(probe));
}

TEST_F(Registry, GetTextCopiesAtMostTheCallersBuffer) {
    WindowObject probe;
    ASSERT_TRUE(probe.CreateW("WOBJClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, Instance(), nullptr));
    const std::string longText(300, 'x');
    ASSERT_TRUE(probe.setText(longText.c_str()));
    // Filled with '#' so that a missing terminator would show as extra characters after the 300
    // copied.
    std::vector<char> big(400, '#');
    EXPECT_EQ(std::string(probe.getText(big.data(), static_cast<int>(big.size()))), longText);
    char small[8];
    // Eight bytes hold seven characters and the terminator, so the text is cut rather than written
    // past the end.
    EXPECT_STREQ(probe.getText(small, sizeof small), "xxxxxxx");
    WindowObject unbound;
    char none[4] = "abc";
    // Without a window the buffer is still written, so the old "abc" does not pass for a window
    // text.
    EXPECT_STREQ(unbound.getText(none, sizeof none), "");
}

TEST_F(Registry, ChildRectAndParentHandle) {
    Probe parent;
    ASSERT_TRUE(parent.CreateW("WOBJClass", "p", WS_POPUP, 30, 40, 200, 100, nullptr, nullptr, Instance(), nullptr));
    Probe child;
    ASSERT_TRUE(
        child.CreateW("WOBJClass", "c", WS_CHILD, 5, 6, 20, 10, parent.getHwnd(), nullptr, Instance(), nullptr));
    EXPECT_EQ(child.getParentHwnd(), parent.getHwnd());
    const WindowRect r = child.getRect();
    // The rectangle is in screen coordinates, though the child was placed relative to its parent:
    // 30 + 5 = 35 across and 40 + 6 = 46 down.
    EXPECT_EQ(r.x, 35);
    EXPECT_EQ(r.y, 46);
    EXPECT_EQ(r.width, 20);
    EXPECT_EQ(r.height, 10);
    EXPECT_TRUE(child.MoveW(WindowRect(1, 2, 3, 4), FALSE));
    // MoveW takes parent coordinates again, so x = 1 reads back as 30 + 1 = 31.
    EXPECT_EQ(child.getRect().x, 31);
    // A null window is answered with 0 or FALSE, so callers may pass a handle that was never set.
    EXPECT_EQ(Base_WObj::SendMessageIfWindow(nullptr, WM_USER, 0, 0), 0);
    EXPECT_FALSE(Base_WObj::PostMessageIfWindow(nullptr, WM_USER, 0, 0));
}

} // namespace
