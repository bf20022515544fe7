// Dropped files reach the window that accepts them; the help window shows a help file.
#include "platform/kernel/tests/TempFolder.h"
#include "recorder.h"

#include <string>

namespace {

using usertest::DesktopTest;

class DropTest : public DesktopTest {
protected:
    TempFolder folder;
};

TEST_F(DropTest, FilesDroppedOnAChildGoToTheWindowThatAcceptsThem) {
    const HWND top = Top(100, 100, 300, 200);
    // On the screen the child covers x 110 to 210 and y 110 to 160, so the drops at (120, 120) and
    // (130, 125) land on it and not on bare parent area.
    const HWND child = Child(top, 3, 10, 10, 100, 50);
    folder.Write("a.pin", "x");
    folder.Write("b.txt", "x");
    const std::string a = folder.Path() + "/a.pin", b = folder.Path() + "/b.txt";

    platform::ScriptFileDrop({a}, 120, 120);
    Drain();
    EXPECT_TRUE(recorder.Only(WM_DROPFILES).empty()) << "nobody accepts files yet";

    // Accepting files is kept as an extended style bit on the window, which the next line reads
    // back.
    DragAcceptFiles(top, TRUE);
    EXPECT_TRUE(GetWindowLong(top, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    platform::ScriptFileDrop({a, b}, 130, 125);
    Drain();
    const auto drops = recorder.Only(WM_DROPFILES);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].hwnd, top) << "the child does not take files, its parent does";
    const auto drop = reinterpret_cast<HDROP>(drops[0].wParam);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char name[260];
    // The returned length leaves out the terminator, so it can be used directly to build the
    // string.
    const UINT n = DragQueryFile(drop, 1, name, sizeof name);
    EXPECT_EQ(std::string(name, n), platform::WindowsPathOf(b));
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), n) << "the length without a buffer";
    char small[4];
    // Four bytes hold three characters and the terminator; the return value is what was copied,
    // not the full length.
    EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 3u);
    EXPECT_EQ(std::string(small), platform::WindowsPathOf(a).substr(0, 3));
    // Two files have the indexes 0 and 1, so 2 is past the end and yields 0.
    EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
    POINT p{};
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    // The point is relative to the window that received the message: 130 - 100 = 30 and 125 - 100
    // = 25. Relative to the child it would be (20, 15).
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 25);
    // DragFinish ends the life of the handle, so the names and the point have to be read before
    // it.
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u) << "finished";
    (void)child;

    DragAcceptFiles(top, FALSE);
    // The earlier drop is still in the log and would be counted again without this.
    recorder.Clear();
    platform::ScriptFileDrop({a}, 130, 125);
    Drain();
    EXPECT_TRUE(recorder.Only(WM_DROPFILES).empty());
}

TEST_F(DropTest, HelpWindowShowsTheFileAndQuits) {
    folder.Write("atlas.hlp", "Atlas Help\r\nPress F1 for help.\r\nSecond line.");
    const std::string path = platform::WindowsPathOf(folder.Path() + "/atlas.hlp");
    const HWND owner = Top(0, 0, 200, 200);
    ASSERT_TRUE(WinHelp(owner, path.c_str(), HELP_FORCEFILE, 0));
    const HWND help = FindWindow("TerroxHelp", nullptr);
    ASSERT_NE(help, nullptr);
    char text[128] = {};
    GetWindowText(help, text, sizeof text);
    // The first line of the file becomes the window title; the remaining lines go to the control
    // with id 1.
    EXPECT_STREQ(text, "Atlas Help");
    GetWindowText(GetDlgItem(help, 1), text, sizeof text);
    EXPECT_STREQ(text, "Press F1 for help.\r\nSecond line.");
    // Asking again shows the same window.
    ASSERT_TRUE(WinHelp(owner, path.c_str(), HELP_CONTENTS, 0));
    EXPECT_EQ(FindWindow("TerroxHelp", nullptr), help);
    // HELP_QUIT destroys the window at once, without a message loop having to run first.
    EXPECT_TRUE(WinHelp(owner, path.c_str(), HELP_QUIT, 0));
    EXPECT_FALSE(IsWindow(help));
    EXPECT_FALSE(WinHelp(owner, "C:\\no\\such.hlp", HELP_FORCEFILE, 0));
    // The missing file is reported in a message box. A count of exactly one also shows that the
    // earlier calls raised none.
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
}

} // namespace
