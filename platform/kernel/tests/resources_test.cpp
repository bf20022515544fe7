// Resources compiled from sample.rc by the build and linked into this test program, and
// .res images made by the writer or damaged on purpose.
#include "platform/kernel/ResTemplates.h"
#include "platform/kernel/ResWriter.h"
#include "platform/tests/TestFolder.h"
#include "platform/win.h"

#include "sample_ids.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks resource lookup, the template parsers and the resource writer against known contents,
// then feeds them damaged and cut input. The lookups go through one resource table for the whole
// process, so what a test registers, loads or overwrites is still there for later tests. For that
// reason added resources use names and ids of their own, and a changed byte is put back. Where a
// later line depends on a result, such as a pointer or an optional, an ASSERT stops the test
// first; independent facts use EXPECT.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(static_cast<BYTE>(v));
    return out;
}

// Seven bytes with a zero in the middle, so a lookup that treated the data as a C string would
// stop after four and fail the comparison.
const std::vector<BYTE> kTinyFile = Bytes({'t', 'i', 'n', 'y', 0, 1, 2});

TEST(EmbeddedResources, FoundByIdOrNameAndType) {
    // The last three forms cover ids: a number packed into the pointer, the text "#250" that
    // stands for the same id as IDR_TILE, and an id under a type that is itself a string.
    struct Case {
        LPCSTR type;
        LPCSTR name;
        std::vector<BYTE> data;
    } cases[] = {
        {RT_RCDATA, MAKEINTRESOURCE(IDR_TABLE), Bytes({1, 0, 2, 0, 3, 0, 'a', 'b'})},
        {"DIB", "DIB_PTEXTURE", kTinyFile},
        {"dib", "dib_ptexture", kTinyFile}, // names and types match without regard to case
        {"TILE", MAKEINTRESOURCE(IDR_TILE), kTinyFile},
        {"TILE", "#250", kTinyFile},
        {"STATDATA", MAKEINTRESOURCE(26301), kTinyFile},
    };
    for (const auto& c : cases) {
        // An id travels as a small number inside the pointer, so it is printed as a number;
        // building a string from it would read memory at address 250, for example.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(LOWORD(reinterpret_cast<std::uintptr_t>(c.name)))
                                            : std::string(c.name));
        // FindResource takes the name before the type, the reverse of the fields in Case and of
        // ResourceBytes and RegisterResource.
        HRSRC found = FindResource(nullptr, c.name, c.type);
        ASSERT_NE(found, nullptr);
        // The size has to match before the comparison below, which reads c.data.size() bytes from
        // the locked pointer.
        ASSERT_EQ(SizeofResource(nullptr, found), c.data.size());
        HGLOBAL loaded = LoadResource(nullptr, found);
        const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + c.data.size()), c.data);
        // FALSE is the success value of FreeResource.
        EXPECT_EQ(FreeResource(loaded), FALSE);
    }
    // The type is part of the key: IDR_TABLE exists as RT_RCDATA, but not under "DIB".
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(IDR_TABLE), "DIB"), nullptr);
    EXPECT_EQ(FindResource(nullptr, "NO_SUCH", RT_RCDATA), nullptr);
    // A failed lookup can be passed down the whole chain, with null coming out at the end instead
    // of a crash.
    EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);
}

TEST(EmbeddedResources, LockedDataIsWritableAndOutlivesFree) {
    HRSRC found = FindResource(nullptr, "DIB_PTEXTURE", "DIB");
    HGLOBAL loaded = LoadResource(nullptr, found);
    auto* bytes = static_cast<BYTE*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 'T';
    FreeResource(loaded);
    // A second lookup from scratch must reach the same memory, so the write through the first
    // pointer shows and FreeResource has not discarded it.
    auto* again = static_cast<BYTE*>(LockResource(LoadResource(nullptr, FindResource(nullptr, "DIB_PTEXTURE", "DIB"))));
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(again[0], 'T');
    EXPECT_EQ(GlobalLock(loaded), bytes); // old code locks resource handles as memory
    EXPECT_EQ(GlobalSize(loaded), kTinyFile.size());
    // Puts the first byte back, since the lookup test compares this same resource with kTinyFile
    // and may run after this one when tests are repeated or shuffled.
    bytes[0] = 't';
}

TEST(EmbeddedResources, LoadStringReadsStringTables) {
    char buf[64];
    // A string id picks block id / 16 + 1 and slot id % 16: 17 is slot 1 of block 2, and 2 is slot
    // 2 of block 1, which exists because string 1 is in it. Length leaves out the terminator, so a
    // buffer of 9 takes 8 characters.
    struct Case {
        UINT id;
        int size;
        int length;
        const char* text;
    } cases[] = {
        {1, 64, 5, "Hello"},     {IDS_CAFE, 64, 10, "Caf\xE9 cr\xE8me"}, // UTF-16 back to Windows-1252
        {IDS_BLANK, 64, 1, " "},                                         // one blank is not missing
        {900, 9, 8, "qorchunk"},                                         // cut to the buffer
        {2, 64, 0, ""},                                                  // an empty slot of a present block
        {5000, 64, 0, ""},                                               // no block at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Filling the buffer with 'x' makes the empty cases meaningful: they pass only if
        // LoadString writes a terminator even when it finds no string.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadString(nullptr, c.id, buf, c.size), c.length);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(EmbeddedResources, RegisteredStringsOverrideTheTable) {
    // Id 3 belongs to the block that already holds "Hello", so the registered text has to be found
    // ahead of that block's own slot. It stays registered for the rest of the run.
    platform::RegisterString(3, "three");
    char buf[16];
    EXPECT_EQ(LoadString(nullptr, 3, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "three");
}

TEST(EmbeddedResources, MenuTemplateParses) {
    std::string error;
    const auto menu = platform::LoadMenuTemplate("menu_appw", &error);
    ASSERT_TRUE(menu) << error;
    // Only the top level is counted here; the three entries under "&File" hang from that item's
    // children.
    ASSERT_EQ(menu->items.size(), 2u);
    const auto& file = menu->items[0];
    EXPECT_TRUE(file.IsPopup());
    EXPECT_EQ(file.text, "&File");
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].id, IDM_OPEN);
    EXPECT_EQ(file.children[0].text, "&Open...\tCtrl+O");
    EXPECT_TRUE(file.children[1].IsSeparator());
    EXPECT_EQ(file.children[2].id, IDM_EXIT);
    EXPECT_EQ(file.children[2].flags, 0x01); // MF_GRAYED, the end mark removed
    EXPECT_EQ(menu->items[1].id, IDM_HELP);
    EXPECT_FALSE(menu->items[1].IsPopup());
}

TEST(EmbeddedResources, DialogTemplateParses) {
    std::string error;
    const auto dlg = platform::LoadDialogTemplate(MAKEINTRESOURCE(IDD_ABOUT), &error);
    ASSERT_TRUE(dlg) << error;
    EXPECT_FALSE(dlg->extended);
    EXPECT_EQ(dlg->style & 0x80000000u, 0x80000000u); // WS_POPUP
    EXPECT_EQ(dlg->style & 0x40u, 0x40u);             // DS_SETFONT from the FONT line
    EXPECT_EQ(dlg->x, 10);
    EXPECT_EQ(dlg->y, 20);
    EXPECT_EQ(dlg->cx, 200);
    EXPECT_EQ(dlg->cy, 100);
    EXPECT_EQ(dlg->caption, "About");
    EXPECT_EQ(dlg->pointSize, 8);
    EXPECT_EQ(dlg->faceName, "MS Sans Serif");
    ASSERT_EQ(dlg->items.size(), 3u);
    EXPECT_EQ(dlg->items[0].className, "Button");
    EXPECT_EQ(dlg->items[0].id, 1u);
    // The low four bits of a button style hold its kind, so the mask drops the window style bits
    // around them.
    EXPECT_EQ(dlg->items[0].style & 0x0Fu, 1u); // BS_DEFPUSHBUTTON
    EXPECT_EQ(dlg->items[0].text.text, "OK");
    EXPECT_EQ(dlg->items[1].className, "Static");
    // The older template format stores a control id in 16 bits, so an id of -1 reads back as
    // 0xFFFF and is not widened to 0xFFFFFFFF.
    EXPECT_EQ(dlg->items[1].id, 0xFFFFu);
    EXPECT_EQ(dlg->items[2].id, static_cast<DWORD>(IDC_LIST));
    EXPECT_EQ(dlg->items[2].x, 10);
    EXPECT_EQ(dlg->items[2].cy, 50);

    // Weight and italic are stored only in the extended format, so this second template covers the
    // fields that the first one cannot.
    const auto ex = platform::LoadDialogTemplate("DLG_PICONS", &error);
    ASSERT_TRUE(ex) << error;
    EXPECT_TRUE(ex->extended);
    EXPECT_EQ(ex->faceName, "Arial");
    EXPECT_EQ(ex->pointSize, 9);
    EXPECT_EQ(ex->weight, 700);
    EXPECT_EQ(ex->italic, 1);
    ASSERT_EQ(ex->items.size(), 1u);
    EXPECT_EQ(ex->items[0].id, 2u);
    EXPECT_EQ(ex->items[0].text.text, "Next");
}

TEST(EmbeddedResources, AcceleratorTableParses) {
    const auto table = platform::LoadAcceleratorTable(MAKEINTRESOURCE(136));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].key, 'O');
    // With FVIRTKEY the key is a virtual-key code, which for a letter equals its uppercase ASCII
    // value; that is why 'O' matches above.
    EXPECT_EQ((*table)[0].flags, 0x01 | 0x08); // FVIRTKEY | FCONTROL
    EXPECT_EQ((*table)[0].command, IDM_OPEN);
    EXPECT_EQ((*table)[1].key, 0x70);
    EXPECT_EQ((*table)[1].command, IDM_HELP);
}

TEST(EmbeddedResources, IconAndCursorGroupsNameTheirImages) {
    std::string error;
    const auto icon = platform::LoadIconGroup(MAKEINTRESOURCE(1), false, &error);
    ASSERT_TRUE(icon) << error;
    ASSERT_EQ(icon->entries.size(), 1u);
    EXPECT_EQ(icon->entries[0].width, 1);
    EXPECT_EQ(icon->entries[0].bitCount, 1);
    // A group holds no pixels, only the id of each image, so the picture is fetched in a second
    // lookup under RT_ICON. The size noted in the group must agree with the size of that resource.
    const auto image = platform::ResourceBytes(RT_ICON, MAKEINTRESOURCE(icon->entries[0].id));
    ASSERT_EQ(image.size(), icon->entries[0].bytes);
    EXPECT_EQ(image[0], 40); // a BITMAPINFOHEADER

    const auto cursor = platform::LoadIconGroup(MAKEINTRESOURCE(179), true, &error);
    ASSERT_TRUE(cursor) << error;
    ASSERT_EQ(cursor->entries.size(), 1u);
    EXPECT_TRUE(cursor->cursor);
    EXPECT_EQ(cursor->entries[0].height, 1);
    const auto parsed =
        platform::ParseCursorImage(platform::ResourceBytes(RT_CURSOR, MAKEINTRESOURCE(cursor->entries[0].id)));
    ASSERT_TRUE(parsed);
    // A cursor image starts with two 16-bit hot spot values, which the parser splits off; the
    // bitmap header then begins at dib[0].
    EXPECT_EQ(parsed->hotX, 1);
    EXPECT_EQ(parsed->hotY, 0);
    EXPECT_EQ(parsed->dib[0], 40);
    // The header announces one image, but just one byte of its entry follows.
    EXPECT_FALSE(platform::ParseIconGroup(Bytes({0, 0, 1, 0, 1, 0, 16})));
    // The hot spot is complete at (1, 1), then the bitmap header breaks off after its first byte.
    EXPECT_FALSE(platform::ParseCursorImage(Bytes({1, 0, 1, 0, 40})));
}

TEST(ResourceTable, RegisteredResourcesReplaceButKeepOldDataValid) {
    platform::RegisterResource("PLACES", MAKEINTRESOURCE(27000), Bytes({1, 2, 3}));
    const auto* first = static_cast<const BYTE*>(
        LockResource(LoadResource(nullptr, FindResource(nullptr, MAKEINTRESOURCE(27000), "places"))));
    ASSERT_NE(first, nullptr);
    // The pointer in first was taken before this replacement and is read again after it. New
    // lookups must see one byte, while the old three must stay allocated.
    platform::RegisterResource("PLACES", MAKEINTRESOURCE(27000), Bytes({9}));
    HRSRC now = FindResource(nullptr, MAKEINTRESOURCE(27000), "PLACES");
    EXPECT_EQ(SizeofResource(nullptr, now), 1u);
    EXPECT_EQ(first[2], 3); // the replaced data is still there
    platform::RegisterResource(RT_RCDATA, "EMPTY", {});
    HRSRC empty = FindResource(nullptr, "EMPTY", RT_RCDATA);
    EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
    // An empty resource still locks to a pointer that is not null, so callers can tell it from a
    // missing one.
    EXPECT_NE(LockResource(LoadResource(nullptr, empty)), nullptr);
}

TEST(ResWriter, WrittenFileReadsBack) {
    platform::ResWriter writer;
    writer.Add("GLOBEDESC", MAKEINTRESOURCE(27302), Bytes({5, 6, 7}));
    writer.Add(RT_RCDATA, "Named Table", Bytes({8}));
    // Ids 2409 and 2410 are slots 9 and 10 of the same block, so the writer has to put both into
    // one resource. The curly quotes take one byte each in Windows-1252, which gives 9 + 1 + 3 + 1
    // = 14 characters.
    writer.AddString(2409, "Question \x93one\x94");
    writer.AddString(2410, "two");
    ASSERT_TRUE(platform::LoadResourceData(writer.Bytes()));

    HRSRC desc = FindResource(nullptr, MAKEINTRESOURCE(27302), "GlobeDesc");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, desc), 3u);
    EXPECT_EQ(platform::ResourceBytes(RT_RCDATA, "NAMED TABLE").size(), 1u);
    char buf[32];
    EXPECT_EQ(LoadString(nullptr, 2409, buf, sizeof buf), 14);
    EXPECT_STREQ(buf, "Question \x93one\x94");
    EXPECT_EQ(LoadString(nullptr, 2410, buf, sizeof buf), 3);
}

TEST(ResWriter, WriteFileAndLoadResourceFile) {
    const testsupport::TestFolder folder;
    const std::string path = folder.File("writer_test.res");
    platform::ResWriter writer;
    writer.Add("TILE", MAKEINTRESOURCE(4242), Bytes({4, 2}));
    std::string error;
    ASSERT_TRUE(writer.WriteFile(path, &error)) << error;
    ASSERT_TRUE(platform::LoadResourceFile(path, &error)) << error;
    EXPECT_EQ(platform::ResourceBytes("TILE", MAKEINTRESOURCE(4242)).size(), 2u);
    EXPECT_FALSE(platform::LoadResourceFile(folder.File("no_such.res"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A valid two-entry image to damage.
std::vector<BYTE> ValidImage() {
    // One entry is named by a string and the other by an id, so both header forms occur. The type
    // "HOSTILE" appears in no other test, so finding it means that one of these images was loaded.
    platform::ResWriter writer;
    writer.Add("HOSTILE", "ONE", Bytes({1, 2, 3, 4, 5}));
    writer.Add("HOSTILE", MAKEINTRESOURCE(2), Bytes({6}));
    return writer.Bytes();
}

TEST(HostileResFiles, DamagedImagesAddNothing) {
    const auto valid = ValidImage();
    // The empty entry, then "HOSTILE"/"ONE": a 48-byte header and 5 data bytes padded to 8.
    const std::size_t second = 32 + 48 + 8;
    // Overwrites four bytes of a copy, low byte first. In the first real entry, offset 32 holds
    // the data size and 36 the header size.
    auto withU32 = [&](std::size_t at, DWORD v) {
        auto b = valid;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<BYTE>(v >> (8 * i));
        return b;
    };
    // The sizes are picked to slip past careless checks: 0xFFFFFFF0 plus the 48-byte header wraps
    // to 0x20 in 32 bits, which would seem to fit in the image.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"data size past the end", withU32(32, 0x7FFFFFF0)},
        {"header size past the end", withU32(36, 0x10000)},
        {"header smaller than its fields", withU32(36, 8)},
        {"huge sizes that overflow 32 bits", withU32(32, 0xFFFFFFF0)},
        {"header too small for the names", withU32(36, 32)},
        {"cut in the second header", std::vector<BYTE>(valid.begin(), valid.begin() + second + 6)},
        {"cut in the second data", std::vector<BYTE>(valid.begin(), valid.end() - 4)},
        {"trailing bytes",
         [&] {
             auto b = valid;
             b.push_back(7);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case, so a message left by the previous one cannot satisfy the
        // check that an error was reported.
        std::string error;
        EXPECT_FALSE(platform::LoadResourceData(c.bytes, &error));
        EXPECT_FALSE(error.empty());
        // In the last three cases the entry "ONE" is itself intact and the damage comes after it,
        // so this shows that an image is accepted whole or not at all.
        EXPECT_EQ(FindResource(nullptr, "ONE", "HOSTILE"), nullptr);
    }
    // Every prefix of a good image either parses or is refused, never read past.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        // The result is not checked because some cuts are whole images: at 88 bytes the first
        // entry has just ended. Such a prefix may add "ONE" to the table, so this loop has to
        // follow the lookups above.
        std::string error;
        platform::LoadResourceData(std::span<const BYTE>(valid.data(), n), &error);
    }
}

TEST(HostileTemplates, CutTemplatesAreRefusedWithoutOverrun) {
    for (LPCSTR type : {RT_MENU, RT_DIALOG, RT_ACCELERATOR}) {
        // The RT_ constants are ids packed into pointers, so comparing them with == compares the
        // ids and not any text.
        const auto name = type == RT_MENU     ? "MENU_APPW"
                          : type == RT_DIALOG ? MAKEINTRESOURCE(IDD_ABOUT)
                                              : MAKEINTRESOURCE(136);
        const auto full = platform::ResourceBytes(type, name);
        // An empty template would let the loop below run zero times and pass without testing
        // anything.
        ASSERT_FALSE(full.empty());
        for (std::size_t n = 0; n < full.size(); ++n) {
            // Copies so that AddressSanitizer sees the exact end of each cut.
            const std::vector<BYTE> cut(full.begin(), full.begin() + n);
            if (type == RT_MENU)
                EXPECT_EQ(platform::ParseMenuTemplate(cut).has_value(), n == 4) << n; // 4: an empty menu
            else if (type == RT_DIALOG)
                EXPECT_FALSE(platform::ParseDialogTemplate(cut)) << n;
            else
                EXPECT_FALSE(platform::ParseAcceleratorTable(cut)) << n;
        }
    }
    // A menu nested deeper than any real one is refused rather than followed.
    std::vector<BYTE> deep = {0, 0, 0, 0};
    // Each round adds a popup item of six bytes: flags 0x0010, then "a" and its terminator in
    // UTF-16. A popup's items follow it directly, so every round goes one level deeper.
    for (int i = 0; i < 1000; ++i)
        deep.insert(deep.end(), {0x10, 0, 'a', 0, 0, 0});
    EXPECT_FALSE(platform::ParseMenuTemplate(deep));
    std::string text;
    // The slot claims 3 characters, which need 6 bytes, but only 2 are left.
    EXPECT_FALSE(platform::ParseStringBlock(Bytes({3, 0, 'a', 0}), 0, text));
}

} // namespace
