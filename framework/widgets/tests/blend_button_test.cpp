// Blend buttons over a button chunk file the test writes with the chunk writer.
#include "framework/widgets/BlendButton.h"

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorStack.h"
#include "framework/widgets/tests/WidgetFixture.h"
#include "imaging/DIB.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

// Differs from the picture colours used below, so a pixel of this colour shows that the artwork
// came through.
constexpr COLORREF kBackground = RGB(0, 128, 128);
constexpr int kPictures = 3000; // three picture names, then three mask names at 3006
constexpr int kMasks = 3006;
const char* const kUrl = "qortp://terrox97/buttons";

using imgtest::Bytes;

// A 24-bit picture of one colour.
HDIB Picture(int size, BYTE r, BYTE g, BYTE b) {
    Bytes bits;
    // Rows of a DIB are padded to a multiple of four bytes: 16 pixels take 48 bytes, and 5 would
    // take 16 rather than 15.
    int stride = (size * 3 + 3) & ~3;
    bits.assign(static_cast<std::size_t>(stride * size), 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 24-bit DIBs store blue first, then green and red.
            bits[y * stride + 3 * x] = b;
            bits[y * stride + 3 * x + 1] = g;
            bits[y * stride + 3 * x + 2] = r;
        }
    return imgtest::NewDib(24, size, size, bits);
}

// An 8-bit grey mask: opaque (255) inside [lo, hi) on both axes, clear (0) outside.
HDIB Mask(int size, int lo, int hi) {
    // Entry i is grey level i, so a pixel's index is also its brightness.
    std::vector<RGBQUAD> grey(256);
    for (int i = 0; i < 256; ++i)
        grey[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    int stride = (size + 3) & ~3;
    Bytes bits(static_cast<std::size_t>(stride * size), 0);
    // Bounds 4 and 12 in a 16 x 16 mask make the pixels 4 to 11 opaque on both axes, which the
    // coordinates in the tests rely on.
    for (int y = lo; y < hi; ++y)
        for (int x = lo; x < hi; ++x)
            bits[y * stride + x] = 255;
    return imgtest::NewDib(8, size, size, bits, grey);
}

// Runs the buttons against a real chunk file: each test writes its own into a temporary directory,
// then starts the URL layer and a chunk manager over it.
class BlendButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The file has to be on disk before a button looks up its pictures.
        WriteButtonFile();
        chunktest::RegisterProgramHierarchy();
        URLInit(Instance(), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
        ChunkManagerConfig config{};
        config.maxOpenFiles = 3;
        config.fileListSize = 10;
        config.memoryLimit = 100000;
        manager = ChunkMgrCreate(&config);
        background = SolidBitmap(64, 64, kBackground);
        PALETTEENTRY entries[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        // LOGPALETTE already contains one entry, so the block has room for both entries with one
        // to spare.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof entries);
        auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
        logPalette->palVersion = 0x300;
        logPalette->palNumEntries = 2;
        std::memcpy(logPalette->palPalEntry, entries, sizeof entries);
        palette = CreatePalette(logPalette);
    }
    void TearDown() override {
        // The manager goes before the URL layer, the reverse of the order in SetUp. Tests delete
        // their buttons themselves, before this runs.
        ChunkMgrDelete(manager);
        URLTerm();
        DeleteObject(background);
        DeleteObject(palette);
        WidgetTest::TearDown();
    }

    // "round": a red 16 x 16 face opaque in its middle 8 x 8, a blue pressed face; "small":
    // an 8 x 8 pressed picture and mask, smaller than the normal face.
    void WriteButtonFile() {
        std::map<std::string, HDIB> leaves = {
            {"roundup", Picture(16, 255, 0, 0)},  {"rounddown", Picture(16, 0, 0, 255)}, {"roundmask", Mask(16, 4, 12)},
            {"smalldown", Picture(8, 0, 255, 0)}, {"smallmask", Mask(8, 0, 8)},
        };
        const ChunkTypeInfo* table = nullptr;
        int count = 0;
        GetChunkTypeTable(&table, &count);
        ChunkWriterSetTypeTable(table, count);
        ChunkFileWriter* writer = ChunkWriterCreate(dir.File("BUTTONS.CHK").c_str());
        ChunkNodeInfo folderInfo{};
        std::memcpy(folderInfo.type, "FOLD", 4);
        // The folder name is the first part of names such as round/roundup; the pictures are added
        // beneath it.
        std::strcpy(folderInfo.name, "round");
        folderInfo.recordSize = 1;
        ChunkNode* folder = ChunkNodeCreate(&folderInfo);
        ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, folder));
        for (auto& [name, dib] : leaves) {
            std::vector<BYTE> bytes;
            {
                // The lock has to end with this scope, before the DIB is freed below.
                DibLock lock(dib);
                bytes = DibFileBytes(lock.get());
            }
            GlobalFree(dib);
            const std::string path = dir.File(name + ".bmp"); // also the data files of the file form
            chunktest::WriteBytes(path, bytes);
            ChunkNodeInfo info{};
            std::memcpy(info.type, "WBMP", 4);
            std::strncpy(info.name, name.c_str(), 31);
            info.path = path.c_str();
            info.recordSize = 1;
            ASSERT_EQ(1, ChunkWriterAddChild(writer, folder, ChunkNodeCreate(&info)));
        }
        ASSERT_EQ(1, ChunkWriterWrite(writer)) << (ErrorCount() ? ErrorStackAt(0).text : "");
        ChunkWriterDelete(writer);
    }

    // Arguments come in the order normal, pressed, disabled, first the pictures and then their
    // masks. They land on ids 3000 to 3002 and 3006 to 3008. Call this before making a button,
    // which reads its names from those ids.
    static void Names(const char* p0, const char* p1, const char* p2, const char* m0, const char* m1, const char* m2) {
        const char* names[6] = {p0, p1, p2, m0, m1, m2};
        for (int i = 0; i < 3; ++i) {
            platform::RegisterString(kPictures + i, names[i]);
            platform::RegisterString(kMasks + i, names[3 + i]);
        }
    }

    // Makes a button with id 40 at (10, 20) in the parent; the tests look for commands with that
    // id. The first argument is the initial state, which PlainBlend ignores. The caller deletes
    // the button.
    template <typename B> B* Make(int whole = 0, int keep = 0) {
        auto* button = new B(0, 40, manager, kUrl, kPictures, kMasks, background, 10, 20, palette, parent.getHwnd(),
                             Instance(), whole, keep);
        EXPECT_TRUE(button->CreateW(parent.getHwnd(), 0, 10, 20));
        return button;
    }

    chunktest::TempDir dir;
    ChunkManager* manager = nullptr;
    HBITMAP background = nullptr;
    HPALETTE palette = nullptr;
};

// BlendButton has no initial state argument; this adapter gives both classes one form.
struct PlainBlend : BlendButton {
    // Button is a virtual base, so the most derived class has to construct it; that is why this
    // adapter names it although BlendButton derives from it.
    PlainBlend(int, int id, ChunkManager* m, const char* url, int p, int mk, HBITMAP bg, int x, int y, HPALETTE pal,
               HWND hwnd, HINSTANCE inst, int whole, int keep)
        : Button(id, 0), BlendButton(id, m, url, p, mk, bg, x, y, pal, hwnd, inst, whole, keep) {}
};

TEST_F(BlendButtonTest, FacesAreBlendedOverTheBackgroundAndNamesShareBitmaps) {
    // The disabled picture repeats the normal one and one mask serves all three states, which sets
    // up the sharing checked below.
    Names("round/roundup", "round/rounddown", "round/roundup", "round/roundmask", "round/roundmask", "round/roundmask");
    PlainBlend* button = Make<PlainBlend>();
    ASSERT_NE(button->upFace(), nullptr);
    EXPECT_EQ(button->getWidth(), 16);
    EXPECT_EQ(button->getHeight(), 16);
    // (8, 8) lies in the opaque square from 4 to 11, so the picture's colour comes through
    // unmixed.
    EXPECT_EQ(PixelOf(button->upFace(), 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(button->upFace(), 1, 1), kBackground); // the clear corner shows the artwork
    EXPECT_EQ(PixelOf(button->downFace(), 8, 8), RGB(0, 0, 255));
    EXPECT_EQ(button->disabledFace(), button->upFace()); // same names: one face
    EXPECT_EQ(button->focusFace(), button->upFace());
    EXPECT_EQ(button->hitMask(1).dib, button->hitMask(0).dib); // and one hit mask
    EXPECT_EQ(button->hitMask(2).dib, button->hitMask(0).dib);

    HBITMAP up = button->upFace(), down = button->downFace();
    button->swapFaces();
    EXPECT_EQ(button->upFace(), down);
    button->swapFaces();
    EXPECT_EQ(button->upFace(), up);
    delete button;
}

// With whole at 0 only opaque mask pixels take a press: (8, 8) does, while (1, 1) and (15, 0) are
// on the face but clear. With whole at 1 the clear corner counts as well. x = 300 is beyond the
// 16-pixel face.
TEST_F(BlendButtonTest, PressesCountOnlyOnTheLiveAreaUnlessTheWholeRectangleCounts) {
    Names("round/roundup", "round/rounddown", "round/roundup", "round/roundmask", "round/roundmask", "round/roundmask");
    struct Case {
        int whole;
        int x, y;
        bool command;
    } cases[] = {{0, 8, 8, true}, {0, 1, 1, false}, {0, 15, 0, false}, {1, 1, 1, true}, {0, 300, 8, false}};
    for (const Case& c : cases) {
        // A new button for each case, so the state starts at 0 and one case cannot affect the
        // next.
        BlendToggleButton* button = Make<BlendToggleButton>(c.whole);
        SendMessage(button->getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(TakeCommands(parent.getHwnd()).size(), c.command ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(button->getState(), c.command ? 1 : 0);
        delete button;
    }
}

TEST_F(BlendButtonTest, AHeldPressLetGoOffTheMaskSendsNoClick) {
    Names("round/roundup", "round/rounddown", "round/roundup", "round/roundmask", "round/roundmask", "round/roundmask");
    PlainBlend* button = Make<PlainBlend>();
    std::vector<WPARAM> clicks;
    // Records commands as they reach the parent and keeps only those from button 40.
    parent.hook = [&](const std::string& name, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        if (name == "ProcessCommand" && LOWORD(wParam) == 40)
            clicks.push_back(wParam);
        return 0;
    };
    const HWND hwnd = button->getHwnd();
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    EXPECT_EQ(button->currentHitMask().dib, button->hitMask(1).dib); // highlighted: the pressed mask
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
    DrainQuits();
    // Press and release on the opaque part give exactly one click. The press alone adds no entry,
    // or the list would be longer.
    EXPECT_EQ(clicks, (std::vector<WPARAM>{MAKEWPARAM(40, BN_CLICKED)}));

    clicks.clear();
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    SendMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1)); // off the opaque part
    // Leaving the opaque part already ends the highlight, before the button is let go; the release
    // that follows then counts for nothing.
    EXPECT_EQ(button->currentHitMask().dib, button->hitMask(0).dib);
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    DrainQuits();
    EXPECT_TRUE(clicks.empty());
    delete button;
}

TEST_F(BlendButtonTest, ToggleFlipsStateAndFaceAndStateChangesPostNothing) {
    Names("round/roundup", "round/rounddown", "round/roundup", "round/roundmask", "round/roundmask", "round/roundmask");
    BlendToggleButton* toggle = Make<BlendToggleButton>();
    EXPECT_EQ(toggle->currentFace(), toggle->upFace());
    int stateSeen = -1;
    parent.hook = [&](const std::string& name, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        // Reads the state from inside the command handler, to prove that the toggle has flipped
        // before its owner hears of it.
        if (name == "ProcessCommand" && LOWORD(wParam) == 40)
            stateSeen = toggle->getState();
        return 0;
    };
    SendMessage(toggle->getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    EXPECT_EQ(toggle->currentFace(), toggle->downFace());
    DrainQuits();
    EXPECT_EQ(stateSeen, 1);

    // Setting the state by message changes state and face but must not look like a user's press,
    // so no command may be queued. TimeLineBar::play sends this message to its play button.
    SendMessage(toggle->getHwnd(), BM_SETSTATE, 0, 0);
    EXPECT_EQ(toggle->getState(), 0);
    EXPECT_EQ(toggle->currentFace(), toggle->upFace());
    EXPECT_TRUE(TakeCommands(parent.getHwnd()).empty());
    delete toggle;
}

TEST_F(BlendButtonTest, HitTestStaysWithinASmallerPressedMask) {
    // The pressed mask is 8 x 8 while the normal one is 16 x 16, so the same point can be live in
    // one state and outside the mask in the other.
    Names("round/roundup", "round/smalldown", "round/roundup", "round/roundmask", "round/smallmask", "round/roundmask");
    PlainBlend* button = Make<PlainBlend>();
    ASSERT_NE(button->downFace(), nullptr);
    // Not pressed, so the 16 x 16 mask decides, and (10, 10) is in its opaque square.
    EXPECT_TRUE(button->isLive(10, 10));
    SendMessage(button->getHwnd(), BM_SETSTATE, 1, 0); // pressed: the 8 x 8 mask decides
    EXPECT_EQ(button->currentHitMask().dib, button->hitMask(1).dib);
    EXPECT_TRUE(button->isLive(2, 2));
    // Both points are inside the 16 x 16 face but beyond the 8 x 8 mask, so the test must answer
    // false without reading past the mask's pixels.
    EXPECT_FALSE(button->isLive(10, 10));
    EXPECT_FALSE(button->isLive(15, 15));
    // Moving off the pressed mask lets the press go, which puts the normal mask back.
    SendMessage(button->getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 12));
    EXPECT_EQ(button->currentHitMask().dib, button->hitMask(0).dib);
    // Disabling the button switches to the third mask.
    SendMessage(button->getHwnd(), WM_ENABLE, 0, 0);
    EXPECT_EQ(button->currentHitMask().dib, button->hitMask(2).dib);
    delete button;
}

TEST_F(BlendButtonTest, MissingPicturesOrArgumentsLeaveAButtonWithoutFaces) {
    // Only the pressed picture is missing, yet the normal face must be null too: one failed
    // picture leaves the button without it.
    Names("round/roundup", "round/nothing", "round/roundup", "round/roundmask", "round/roundmask", "round/roundmask");
    PlainBlend* missing = Make<PlainBlend>();
    EXPECT_EQ(missing->upFace(), nullptr);
    EXPECT_FALSE(BoxTexts().empty()); // the failed lookup is shown
    delete missing;

    // A picture and a mask of different sizes fail the face.
    Names("round/roundup", "round/rounddown", "round/roundup", "round/smallmask", "round/roundmask", "round/roundmask");
    // The normal picture is 16 x 16 and its mask 8 x 8.
    PlainBlend* mismatched = Make<PlainBlend>();
    EXPECT_EQ(mismatched->upFace(), nullptr);
    EXPECT_NE(mismatched->currentHitMask().dib, nullptr); // hit masks are made all the same
    delete mismatched;

    // Clears the texts of the two buttons above, so the search below finds only what the next one
    // reports.
    platform::ClearMessageBoxLog();
    BlendButton noPalette(41, manager, kUrl, kPictures, kMasks, background, 0, 0, nullptr, parent.getHwnd(), Instance(),
                          0, 0);
    EXPECT_EQ(noPalette.upFace(), nullptr);
    bool reported = false;
    for (const std::string& text : BoxTexts())
        reported = reported || text.find("BlendButton::check - passed a NULL HPALETTE pal.") != std::string::npos;
    EXPECT_TRUE(reported);
}

// No .pic or .msk files exist; WriteButtonFile left .bmp files with the same base names, so the
// faces load only if the extension is replaced.
TEST_F(BlendButtonTest, TheFileFormReadsDataFilesWithTheBmpExtension) {
    // Names with any three-letter extension: it is replaced by "bmp".
    const std::string up = dir.File("roundup.pic"), down = dir.File("rounddown.pic"), mask = dir.File("roundmask.msk");
    Names(up.c_str(), down.c_str(), up.c_str(), mask.c_str(), mask.c_str(), mask.c_str());
    BlendToggleButton button(1, 42, kPictures, kMasks, background, 0, 0, palette, parent.getHwnd(), Instance(), 0, 0);
    ASSERT_NE(button.upFace(), nullptr);
    EXPECT_EQ(PixelOf(button.upFace(), 8, 8), RGB(255, 0, 0));
    // The first constructor argument was 1, so the button starts pressed and shows its pressed
    // face.
    EXPECT_EQ(button.getState(), 1);
    EXPECT_EQ(button.currentFace(), button.downFace());
}

TEST_F(BlendButtonTest, PicturePathsOfAnyLengthAreRead) {
    // Each directory name stays within the usual limit of 255 characters for one name, while
    // together they make a long path.
    const std::filesystem::path deep = dir.path() / std::string(120, 'd') / std::string(100, 'e');
    std::filesystem::create_directories(deep);
    for (const char* name : {"roundup", "rounddown", "roundmask"})
        std::filesystem::copy_file(dir.path() / (std::string(name) + ".bmp"), deep / (std::string(name) + ".bmp"));
    const std::string up = (deep / "roundup.pic").string(), down = (deep / "rounddown.pic").string();
    const std::string mask = (deep / "roundmask.msk").string();
    // Checks the premise: the two directories, three separators and the file name alone come to
    // 234 characters.
    ASSERT_GT(up.size(), 230u);
    Names(up.c_str(), down.c_str(), up.c_str(), mask.c_str(), mask.c_str(), mask.c_str());
    BlendToggleButton button(0, 42, kPictures, kMasks, background, 0, 0, palette, parent.getHwnd(), Instance(), 0, 0);
    ASSERT_NE(button.upFace(), nullptr);
    EXPECT_EQ(PixelOf(button.upFace(), 8, 8), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(button.downFace(), 8, 8), RGB(0, 0, 255));
    EXPECT_EQ(button.disabledFace(), button.upFace()); // the same long name: one face
}

TEST_F(BlendButtonTest, RebuildKeepingPicturesIgnoresNewNames) {
    Names("round/roundup", "round/rounddown", "round/roundup", "round/roundmask", "round/roundmask", "round/roundmask");
    // The last argument, keep, is 1, so the button holds on to its pictures for a later rebuild.
    PlainBlend* button = Make<PlainBlend>(0, 1);
    HBITMAP other = SolidBitmap(64, 64, RGB(255, 255, 0));
    // Starting one id later would make the blue picture the normal face, so a red centre shows
    // that the new names were not used. The yellow background must still be taken up.
    button->rebuild(manager, kUrl, kPictures + 1, kMasks, other, 0, 0, palette, parent.getHwnd(), Instance());
    ASSERT_NE(button->upFace(), nullptr);
    EXPECT_EQ(PixelOf(button->upFace(), 8, 8), RGB(255, 0, 0));   // still the first picture
    EXPECT_EQ(PixelOf(button->upFace(), 1, 1), RGB(255, 255, 0)); // over the new background
    delete button;
    // Deleted only after the button that was rebuilt over it is gone.
    DeleteObject(other);
}

} // namespace
