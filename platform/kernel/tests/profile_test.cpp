// The private-profile rules, as tables of file contents, calls and results.
#include "platform/win.h"

#include "platform/kernel/ProfileFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <malloc.h>
#include <sys/stat.h>
#if defined(__SANITIZE_ADDRESS__)
// Declared by hand so that HeapInUse can ask the sanitizer's allocator, which replaces the C
// library's in these builds.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The leading \".\\\" selects the current folder, while a bare name would go to the Windows
// folder. The tests write tx97_95.log through TempFolder and read it by this path, so the current
// folder has to be that of the live TempFolder.
constexpr const char* kSettings = ".\\tx97_95.log";

// Takes the length from the caller because lists hold zero bytes between their entries; a plain C
// string would stop after the first one.
std::string Listed(const char* buffer, DWORD length) { return std::string(buffer, length); }

// The file mixes CR LF, LF and a lone CR on purpose. Results count the characters copied without
// the terminator: with a buffer of 5, \"abcdefgh\" comes back as \"abcd\" and 4, and a buffer of 9
// is the smallest that holds it whole. A default is cut by the same rule.
TEST(PrivateProfile, ReadRules) {
    const std::string file = "[Sounds]\r\n"
                             "Music=0\r\n"
                             "  Volume  =  4  \r\n"
                             ";Narration=9\r\n"
                             "Narration=1\r\n"
                             "Narration=2\r\n"
                             "Quoted=\"  padded  \"\r\n"
                             "\r\n"
                             "[OnlineInfo]\n"
                             "ZVNKeyword=abcdefgh\n"
                             "Lone=cr\r"
                             "After=lone\n"
                             "[Installed]\r\n"
                             "gday.avi=D:\\avi\\gday.avi\r\n"
                             "GDAY.AVI=E:\\other.avi\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
        DWORD result;
        const char* text;
    } cases[] = {
        {"Sounds", "Music", "1", 32, 1, "0"},
        {"SOUNDS", "music", "1", 32, 1, "0"},           // no case in sections and keys
        {"Sounds", "Volume", "", 32, 1, "4"},           // blanks around key and value go
        {"Sounds", "Narration", "", 32, 1, "1"},        // a comment is no key; the first of two wins
        {"Sounds", "Quoted", "", 32, 10, "  padded  "}, // quotes come off
        {"Sounds", "Missing", "dflt", 32, 4, "dflt"},
        {"Sounds", "Missing", "dflt  ", 32, 4, "dflt"}, // the default loses trailing blanks
        {"Sounds", "Missing", nullptr, 32, 0, ""},
        {"Sounds", "ZVNKeyword", "x", 32, 1, "x"},      // keys of other sections are not seen
        {"OnlineInfo", "ZVNKeyword", "", 5, 4, "abcd"}, // cut to the buffer: nSize - 1
        {"OnlineInfo", "ZVNKeyword", "", 9, 8, "abcdefgh"},
        {"OnlineInfo", "Missing", "longdefault", 5, 4, "long"},
        {"OnlineInfo", "Lone", "", 32, 2, "cr"}, // CR alone ends a line too
        {"OnlineInfo", "After", "", 32, 4, "lone"},
        {"Installed", "gday.avi", "", 32, 15, "D:\\avi\\gday.avi"},
        {"NoSection", "Music", "d", 32, 1, "d"},
    };
    TempFolder folder;
    folder.Write("tx97_95.log", file);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
        char buffer[64];
        // The filler makes a missing terminator visible: the text would run on into the # signs
        // and the comparison would fail.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, buffer, c.size, kSettings), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
}

// A list is its entries, each ended by a zero, and then one more zero; the result leaves out that
// last one. \"a\" and \"bb\" take 2 + 3 = 5 characters and need 6 bytes. With 5 bytes the list is
// cut to 3 characters, a, zero and b, and the last two bytes are terminators. The section names
// take 10 + 6 + 6 = 22.
TEST(PrivateProfile, ListsOfKeysAndSections) {
    TempFolder folder;
    folder.Write("tx97_95.log", "[Installed]\r\na=1\r\nbb=2\r\n[Empty]\r\n[Other]\r\nc=3\r\n");
    struct Case {
        const char* section;
        DWORD size;
        DWORD result;
        std::string listed;
    } cases[] = {
        {"Installed", 64, 5, std::string("a\0bb\0\0", 6)},
        {"installed", 6, 5, std::string("a\0bb\0\0", 6)}, // exactly fits
        {"Installed", 5, 3, std::string("a\0b\0\0", 5)},  // cut: nSize - 2, two terminators
        {"Installed", 4, 2, std::string("a\0\0\0", 4)},
        {"Installed", 2, 0, std::string("\0\0", 2)},
        {"Empty", 64, 0, std::string("\0\0", 2)},
        {"Missing", 64, 0, std::string("\0\0", 2)},
        {nullptr, 64, 22, std::string("Installed\0Empty\0Other\0\0", 23)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "(sections)") + " size " + std::to_string(c.size));
        char buffer[64];
        // With the filler in place, both closing zeros must come from the call, even for an empty
        // or missing section.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, nullptr, "", buffer, c.size, kSettings), c.result);
        EXPECT_EQ(Listed(buffer, static_cast<DWORD>(c.listed.size())), c.listed);
    }
    char section[64];
    // Whole lines are returned here, not only keys: \"a=1\" and \"bb=2\" with their zeros make 4 +
    // 5 = 9, and the closing zero is the tenth byte compared below.
    EXPECT_EQ(GetPrivateProfileSection("Installed", section, sizeof section, kSettings), 9u);
    EXPECT_EQ(Listed(section, 10), std::string("a=1\0bb=2\0\0", 10));
}

// The default stands in only for a missing key. A key that is present but empty or not a number
// gives 0, so Word and Empty ignore their default of 5. Digits are read up to the first other
// character, which makes 12abc 12.
TEST(PrivateProfile, IntegerRules) {
    TempFolder folder;
    folder.Write("tx97_95.log", "[P]\r\nVolume=4\r\nZone=-8\r\nWord=abc\r\nMixed=12abc\r\nEmpty=\r\nPlus=+7\r\n");
    struct Case {
        const char* key;
        INT def;
        int result;
    } cases[] = {
        {"Volume", 1, 4}, {"Zone", 0, -8}, {"Word", 5, 0},      {"Mixed", 5, 12},
        {"Empty", 5, 0},  {"Plus", 0, 7},  {"Missing", -8, -8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The call returns an unsigned value, so the cast is needed to see -8 again. Asking for
        // section \"p\" while the file says [P] also checks that case is ignored.
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("p", c.key, c.def, kSettings)), c.result);
    }
}

// Comments, blank lines and the order of entries belong to the user and must survive a write. A
// new key goes after the last line of its section that is not blank, so the gap before [B] stays
// where it was. A new section gets a blank line before it. Deleting a section takes its comments
// and trailing blank line with it, but the comment above [A] stays.
TEST(PrivateProfile, WritesChangeOnlyWhatTheyMust) {
    const std::string original = "; settings\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    } cases[] = {
        {"replace", "A", "y", "5", "; settings\r\n[A]\r\nx=1\r\n; note\r\ny=5\r\n\r\n[B]\r\nz=3\r\n"},
        {"replace keeps the file's spelling", "a", "X", "7",
         "; settings\r\n[A]\r\nx=7\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        {"new key goes before the blank line", "A", "w", "9",
         "; settings\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\nw=9\r\n\r\n[B]\r\nz=3\r\n"},
        {"new section at the end", "C", "k", "v",
         "; settings\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n"},
        {"null value deletes the key", "B", "z", nullptr, "; settings\r\n[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\n"},
        {"null key deletes the section", "A", nullptr, nullptr, "; settings\r\n[B]\r\nz=3\r\n"},
        {"deleting what is missing keeps the file", "Q", "q", nullptr, original},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case means that every write starts from the same original text.
        TempFolder folder;
        folder.Write("tx97_95.log", original);
        // TRUE is expected for the last case as well: deleting what is not there counts as
        // success.
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, kSettings), TRUE);
        EXPECT_EQ(folder.Read("tx97_95.log"), c.expected);
    }
}

TEST(PrivateProfile, WriteCreatesTheFileAndReplacesItWhole) {
    TempFolder folder;
    ASSERT_EQ(WritePrivateProfileString("Preferences", "Time Zone", "-5", kSettings), TRUE);
    EXPECT_EQ(folder.Read("tx97_95.log"), "[Preferences]\r\nTime Zone=-5\r\n");
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("preferences", "time zone", -8, kSettings)), -5);

    // The new contents arrive by rename: a second link to the old file still shows the
    // old text, so a write cut short can never leave a half-written settings file.
    ASSERT_EQ(::link((folder.Path() + "/tx97_95.log").c_str(), (folder.Path() + "/old.log").c_str()), 0);
    // The second write changes the value's length, from \"-5\" to \"3\", so text left over from
    // the old value would show in the comparison below.
    ASSERT_EQ(WritePrivateProfileString("Preferences", "Time Zone", "3", kSettings), TRUE);
    EXPECT_EQ(folder.Read("old.log"), "[Preferences]\r\nTime Zone=-5\r\n");
    EXPECT_EQ(folder.Read("tx97_95.log"), "[Preferences]\r\nTime Zone=3\r\n");
    // Entries of any kind directly in the folder are counted, so a subfolder created beside the
    // settings would fail this too.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 2u); // the two links: no temporary left behind
}

TEST(PrivateProfile, BareNamesAndWinIniLiveInTheWindowsFolder) {
    TempFolder folder;
    // The file does not exist yet, so the default comes back; the write below then creates it in
    // the Windows folder.
    EXPECT_EQ(GetPrivateProfileInt("NumNames", "number_of_names", 1000, "terroxhi.ini"), 1000u);
    ASSERT_EQ(WritePrivateProfileString("Names", "Player(1)", "Ann", "terroxhi.ini"), TRUE);
    EXPECT_EQ(folder.Read("windows/terroxhi.ini"), "[Names]\r\nPlayer(1)=Ann\r\n");

    char buffer[5];
    EXPECT_EQ(GetProfileString("Intl", "sThousand", ",", buffer, sizeof buffer), 1u);
    EXPECT_STREQ(buffer, ",");
    // The calls above ran while there was no such file, so its absence must not be remembered: the
    // next read has to find it and return the point instead of the default comma.
    folder.Write("windows/WIN.INI", "[intl]\r\nsThousand=.\r\nsDecimal=,\r\n"); // any case of the name
    EXPECT_EQ(GetProfileString("Intl", "sThousand", ",", buffer, sizeof buffer), 1u);
    EXPECT_STREQ(buffer, ".");
    EXPECT_EQ(GetProfileInt("Intl", "iMissing", 3), 3u);
}

// Odd contents must neither stop the reader nor hide good lines that follow them. A line starting
// with = is skipped and the k after it is found; keys under [] do not leak into [S]; a k without =
// has no value, so the default is used. The long value fills the buffer of 20 with 19 letters and
// a terminator.
TEST(PrivateProfile, HostileFilesReadSafely) {
    struct Case {
        const char* what;
        std::string contents;
        const char* expected; // value of [S] k, default "dflt"
    } cases[] = {
        {"binary garbage", std::string("\0\xff[S\0]\x01k=\xfe\r\n", 11), "dflt"},
        {"section without its bracket", "[S\r\nk=v\r\n", "dflt"},
        {"line without a key", "[S]\r\n=v\r\nk=w\r\n", "w"},
        {"empty section name", "[]\r\nk=x\r\n[S]\r\nk=y", "y"},
        {"very long value", "[S]\r\nk=" + std::string(100000, 'z'), "zzzzzzzzzzzzzzzzzzz"},
        {"only a key and no newline", "[S]\r\nk", "dflt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.Write("tx97_95.log", c.contents);
        char buffer[20];
        GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, kSettings);
        EXPECT_STREQ(buffer, c.expected);
        char list[64];
        // The results of the two lists are not compared. They are called so that a crash, or in a
        // sanitizer build an access outside the buffer, fails the test.
        GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, kSettings);
        GetPrivateProfileString("S", nullptr, "", list, sizeof list, kSettings);
        // Writing must also cope with such a file, since a write has to work from the lines
        // already there.
        EXPECT_EQ(WritePrivateProfileString("S", "k2", "v", kSettings), TRUE);
    }
    // A folder where the file should be: reads give the default and writes fail.
    TempFolder folder;
    // A folder can be neither read as settings nor replaced by a file, so the write has to report
    // FALSE instead of claiming success.
    std::filesystem::create_directory(folder.Path() + "/tx97_95.log");
    char buffer[8];
    GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, kSettings);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", kSettings), FALSE);
}

// A write must not convert the file to one style of line end. Existing lines keep their own and an
// added line takes the first one found: in \"[A]\\nx=1\\r\\n\" the first is a line feed, so y=2
// ends with a line feed while x=1 keeps CR LF.
TEST(PrivateProfile, WritesKeepEachLineEnd) {
    struct Case {
        const char* what;
        std::string original;
        std::string expected; // after [A] y=2
    } cases[] = {
        {"line feeds stay line feeds", "[A]\nx=1\n\n[B]\nz=3\n", "[A]\nx=1\ny=2\n\n[B]\nz=3\n"},
        {"a lone carriage return stays", "[A]\rx=1\r", "[A]\rx=1\ry=2\r"},
        {"mixed ends stay mixed; new lines take the first", "[A]\nx=1\r\n", "[A]\nx=1\r\ny=2\n"},
        {"a last line without an end gains the file's", "[A]\nx=1", "[A]\nx=1\ny=2\n"},
        {"a new file has CR LF", "", "[A]\r\ny=2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // With no original text no file is made, so the last case tests creation and not the
        // rewriting of an empty file.
        if (!c.original.empty())
            folder.Write("tx97_95.log", c.original);
        EXPECT_EQ(WritePrivateProfileString("A", "y", "2", kSettings), TRUE);
        EXPECT_EQ(folder.Read("tx97_95.log"), c.expected);
    }
}

TEST(PrivateProfile, AFileThatCannotBeReadIsNeverReplaced) {
    TempFolder folder;
    // The wanted key stands at the very top, yet the read below gives the default: a file that is
    // too large is refused whole, not read up to the limit.
    const std::string large = "[S]\nk=v\n" + std::string(4 * 1024 * 1024, '\n');
    folder.Write("tx97_95.log", large);
    char buffer[8];
    GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, kSettings);
    EXPECT_STREQ(buffer, "dflt");
    // A write builds the new file from what was read. If a refused file counted as empty, this
    // call would replace megabytes of settings with a single section, so storing and deleting must
    // both fail and leave the bytes alone.
    EXPECT_EQ(WritePrivateProfileString("S", "k2", "v", kSettings), FALSE);
    EXPECT_EQ(WritePrivateProfileString("S", nullptr, nullptr, kSettings), FALSE);
    EXPECT_EQ(folder.Read("tx97_95.log"), large);
}

// Bytes the heap holds now (the sanitizer's count in sanitizer builds).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A settings file of megabytes of empty lines: read, it takes about its own size in memory;
// a write that would take it past the reader's limit is refused and the file keeps every
// setting; that it is too large is said once, not on each call.
TEST(PrivateProfile, ALargeFileStaysReadableAndIsNeverGrownPastTheLimit) {
    TempFolder folder;
    const std::string head = "[S]\r\nk=v\r\n";
    // The head is 10 bytes and the padding is 14 short of the limit, so the file ends 4 bytes
    // below it. Replacing one letter fits; adding a section does not.
    const std::string nearLimit = head + std::string(platform::ProfileFile::kMaxSize - head.size() - 4, '\n');
    folder.Write("tx97_95.log", nearLimit);
    // Measured after the test's own strings exist, so that the difference taken later reflects the
    // reads and not the test data.
    const std::size_t before = HeapInUse();
    char buffer[8];
    // Repeated reads must not pile up copies; the memory is measured only after the fourth.
    for (int i = 0; i < 4; ++i) {
        GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, kSettings);
        EXPECT_STREQ(buffer, "v");
    }
    const std::size_t held = HeapInUse() - before;
    // Nearly every byte of the file is an empty line, so a record of even 4 bytes for each line
    // would already break this bound.
    EXPECT_LT(held, 3 * nearLimit.size()) << "bytes held for a file of " << nearLimit.size();
    // v becomes w and the size stays the same, so the limit does not stop this write.
    EXPECT_EQ(WritePrivateProfileString("S", "k", "w", kSettings), TRUE);
    EXPECT_EQ(WritePrivateProfileString("Other", "key", "a long value", kSettings), FALSE);
    // The refused write must leave the size as it was, and the read that follows must still see
    // the earlier accepted change.
    EXPECT_EQ(folder.Read("tx97_95.log").size(), nearLimit.size());
    GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, kSettings);
    EXPECT_STREQ(buffer, "w");

    // Ten more bytes on a file that was 4 below the limit put it 6 above.
    folder.Write("tx97_95.log", nearLimit + std::string(10, '\n'));
    // Capturing starts after the refused write, so only messages from the three reads below are
    // counted.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, kSettings);
        EXPECT_STREQ(buffer, "dflt");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const auto first = said.find("too large");
    ASSERT_NE(first, std::string::npos) << said;
    // Searching on from just past the first match finds a second message, if there is one.
    EXPECT_EQ(said.find("too large", first + 1), std::string::npos) << said;
}

// Load gives back the same object while the text is unchanged, so comparing its results shows
// whether the file was parsed again.
TEST(PrivateProfile, AnUnchangedFileIsParsedOnce) {
    TempFolder folder;
    const std::string path = folder.Path() + "/tx97_95.log";
    folder.Write("tx97_95.log", "[S]\r\nk=1\r\n");
    const auto first = platform::ProfileFile::Load(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(platform::ProfileFile::Load(path), first);

    // Rewritten by hand at once with the same size: file times may not have moved, the text has.
    folder.Write("tx97_95.log", "[S]\r\nk=2\r\n");
    // This read goes through the Windows call and must notice the new text; the Load after it must
    // then give a new object, and give that one again when asked twice.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("S", "k", 0, kSettings)), 2);
    const auto second = platform::ProfileFile::Load(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(platform::ProfileFile::Load(path), second);

    // The layer's own write is what the next read sees, without parsing it again.
    ASSERT_EQ(WritePrivateProfileString("S", "k", "3", kSettings), TRUE);
    const auto written = platform::ProfileFile::Load(path);
    EXPECT_EQ(written->Value("S", "k"), "3");
    EXPECT_EQ(platform::ProfileFile::Load(path), written);
    // A file that has gone must not be answered from the earlier parse. Load still gives an object
    // that can be asked, one without the value.
    std::filesystem::remove(path);
    EXPECT_EQ(platform::ProfileFile::Load(path)->Value("S", "k"), std::nullopt);
}

// Follows a key through missing, set, opened, queried and closed. Names ignore case, as the open
// of \"terrox\" shows. The size passed to a query is the buffer's size going in and the needed
// size coming out, so it has to be set again before each query.
TEST(Registry, DefaultValuesUnderClassesRoot) {
    TempFolder folder;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "TERROX", &key), ERROR_FILE_NOT_FOUND);
    char value[MAX_PATH];
    LONG size = sizeof value;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "TERROX", value, &size), ERROR_FILE_NOT_FOUND);

    // The length 9 leaves out the terminator, while the queries below report 10 because they count
    // it.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "TERROX", REG_SZ, "D:\\TERROX", 9), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "terrox", &key), ERROR_SUCCESS);
    EXPECT_LT(HandleIndex(key), 0x10000u);
    size = sizeof value;
    ASSERT_EQ(RegQueryValue(key, nullptr, value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "D:\\TERROX");
    EXPECT_EQ(size, 10);
    // Four bytes cannot hold the value, so the call fails but still reports the 10 bytes needed,
    // which lets a caller retry with a larger buffer.
    size = 4;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "TERROX", value, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing removes the handle, so a second close must be refused and not accepted in silence.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "QPZA", &created), ERROR_SUCCESS);
    size = sizeof value;
    // A key that exists without a value reads as empty text and succeeds, unlike the missing key
    // at the start. The empty subkey name means the key itself, as null does above.
    EXPECT_EQ(RegQueryValue(created, "", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "");
    RegCloseKey(created);
    // Keys are kept as sections of an ini file in the Windows folder, named by their full path in
    // the spelling used when they were set.
    EXPECT_NE(folder.Read("windows/registry.ini").find("[HKEY_CLASSES_ROOT\\TERROX]"), std::string::npos);
}

} // namespace
