/*
 * Checks how file names, install folders, the home location and the first player's name are worked
 * out from settings text. A test typically makes folders, writes the settings through the fixture,
 * calls the code under test and compares the returned strings with the logged message boxes and
 * exits. The install folders are read once and then kept, so a test that changes them midway has
 * to call ResetInstallPaths before the new text counts. Functions with a caller's buffer are often
 * checked beside their std::string overloads.
 */
#include "app/Settings.h"
#include "app/tests/AppTestFolder.h"
#include "platform/win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class SettingsTest : public AppTestFolder {};

// Serves two tables: file names with their full paths, and bare extensions with their folders.
struct FileNameCase {
    const char* name;
    const char* path;
};

TEST_F(SettingsTest, FileNameFollowsInstalledKeysThenPrefixesThenExtensions) {
    MakeDefaultFolders();
    WriteSettings("[Installed]\r\n"
                  "GDAY.AVI=C:\\movies\\gday.avi\r\n"
                  "readme=D:\\docs\\readme.txt\r\n"
                  "odd.xyz=\\elsewhere\\odd.xyz\r\n");
    // The rows trace the order of lookup. "GDAY.AVI" matches an [Installed] key and gives its
    // value unchanged, while "gday.avi" misses that key by letter case and falls through to its
    // extension, giving avi\gday.avi. Extensions ignore case, and the name keeps the case it came
    // in.
    const FileNameCase cases[] = {
        {"gphys.avi", "avi\\gphys.avi"},
        {"bgenvi.bmp", "dibs\\bgenvi.bmp"},
        {"BGENVI.BMP", "dibs\\BGENVI.BMP"},
        {"bgenvi.jpg", ".\\bgenvi.jpg"},
        {"home.pin", ".\\home.pin"},
        {"musicenv.wav", "sounds\\musicenv.wav"},
        {"environ.sts", "stats\\environ.sts"},
        {"qz97help.hlp", "help\\qz97help.hlp"},
        {"buttons.chk", "chunks\\buttons.chk"},
        // A category prefix keeps its place in the path and wins over the extension.
        {"postcard\\uk.txt", ".\\postcard\\uk.txt"},
        {"POSTCARD\\uk.bmp", ".\\POSTCARD\\uk.bmp"},
        {"game\\quiz.dat", ".\\game\\quiz.dat"},
        // An empty extension is the first row without one.
        {"credits.", ".\\credits."},
        // [Installed] keys are exact: letter case counts, and no extension is needed.
        {"GDAY.AVI", "C:\\movies\\gday.avi"},
        {"gday.avi", "avi\\gday.avi"},
        {"readme", "D:\\docs\\readme.txt"},
        {"odd.xyz", "\\elsewhere\\odd.xyz"},
    };
    for (const auto& c : cases) {
        char buffer[kFileNameBufferSize];
        EXPECT_STREQ(FileName(c.name, buffer), c.path) << c.name;
        EXPECT_EQ(FileName(std::string_view(c.name)), c.path) << c.name;
    }
    EXPECT_THAT(BoxTexts(), IsEmpty());
    EXPECT_THAT(Exits(), IsEmpty());
}

TEST_F(SettingsTest, NamesWithoutACategoryGiveAnEmptyPathAfterTheirReport) {
    MakeDefaultFolders();
    // The old text makes a buffer that was left untouched show up as a failure.
    char buffer[kFileNameBufferSize] = "stale";
    // Everything after the first dot is the extension, and "dots.bmp" is none.
    EXPECT_STREQ(FileName("two.dots.bmp", buffer), "");
    EXPECT_THAT(Boxes(), ShownBox("Could not determine file category of two.dots.bmp", "Internal Error"));

    std::strcpy(buffer, "stale");
    EXPECT_STREQ(FileName("noextension", buffer), "");
    EXPECT_THAT(Boxes(), ShownBox("Missing file extension in name : FileName(noextension);", "Fatal Error"));

    // A null name still returns the caller's own buffer, so the result can be used as a string.
    EXPECT_EQ(FileName(nullptr, buffer), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_THAT(Boxes(), ShownBox("Failure to pass valid pointers to FileName(", "Fatal Error"));
}

TEST_F(SettingsTest, InstallPathsReplaceFoldersOfAnyLengthAndLoseTheirFinalBackslash) {
    MakeDefaultFolders();
    const std::string longFolder = "pictures of the whole world in every colour";
    MakeFolders({"pictures of the whole world in every colour", "audio"});
    // Three shapes of value: a folder name of 43 characters with spaces, a relative folder ending
    // in a backslash, and a drive root. Dropping the final backslash keeps the joined path at one
    // separator, as in audio\trans.wav.
    WriteSettings("[InstallPaths]\r\nbitmaps=" + longFolder + "\r\nsounds=audio\\\r\nhelp=C:\\\r\n");
    ASSERT_TRUE(ReadInstallPaths());
    // Index 0 is the bitmaps folder, and index 6 below is the help folder.
    EXPECT_EQ(InstallFolder(0), longFolder);
    EXPECT_EQ(FileName("bgenvi.bmp"), longFolder + "\\bgenvi.bmp");
    EXPECT_EQ(FileName("trans.wav"), "audio\\trans.wav");
    // A drive root is kept as the bare drive and tested as its root.
    EXPECT_EQ(InstallFolder(6), "C:");
    EXPECT_EQ(FileName("qz97help.hlp"), "C:\\qz97help.hlp");
    EXPECT_THAT(Exits(), IsEmpty());
}

TEST_F(SettingsTest, TheFoldersAreReadOnceAndTestedFromTheWorkingFolder) {
    MakeDefaultFolders();
    const std::string working = platform::CurrentFolderWindowsPath();
    MakeFolders({"first", "second"});
    WriteSettings("[InstallPaths]\r\nstats=first\r\n");
    // The first lookup reads the folders by itself, without a call to ReadInstallPaths.
    EXPECT_EQ(FileName("a.sts"), "first\\a.sts");
    // Testing the folders must leave the working folder as it was, or later relative paths would
    // resolve elsewhere.
    EXPECT_EQ(platform::CurrentFolderWindowsPath(), working);
    WriteSettings("[InstallPaths]\r\nstats=second\r\n");
    // The file now says "second", but the folders already read still answer.
    EXPECT_EQ(FileName("a.sts"), "first\\a.sts");
    ResetInstallPaths();
    EXPECT_EQ(FileName("a.sts"), "second\\a.sts");
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeCurrentEndsTheProgram) {
    struct Case {
        const char* settings;
        const char* text;
    };
    const Case cases[] = {
        // Without [InstallPaths] the default folders must exist in the working folder.
        {"", "Path dibs not available. Terrox '97 must shut down.\nPlease check that the Terrox '97 CD is "
             "inserted.\nRefer to the installation notes for more information."},
        {"[InstallPaths]\r\nbitmaps=Q:\\pictures\r\n",
         "Drive Q:\\ not found. Terrox '97 must shut down.\nPlease check that the Terrox '97 CD is inserted.\nRefer "
         "to the installation notes for more information."},
        {"[InstallPaths]\r\nbitmaps=.\r\nchunks=nowhere\r\n", "Path nowhere not available."},
    };
    const std::string working = platform::CurrentFolderWindowsPath();
    for (const auto& c : cases) {
        // Without this, folders kept from an earlier read could answer for the new settings.
        ResetInstallPaths();
        platform::ClearMessageBoxLog();
        // With dibs gone and the other five default folders present, the empty settings can fail
        // on dibs alone.
        std::filesystem::remove_all(Folder() / "dibs");
        MakeFolders({"sounds", "stats", "avi", "help", "chunks"});
        WriteSettings(c.settings);
        EXPECT_FALSE(ReadInstallPaths()) << c.settings;
        // Has to stop the test on a mismatch, because the lines below index the first box.
        ASSERT_EQ(Boxes().size(), 1u) << c.settings;
        EXPECT_THAT(Boxes()[0].text, HasSubstr(c.text));
        EXPECT_EQ(Boxes()[0].caption, "Drive check");
        EXPECT_NE(Boxes()[0].type & MB_SYSTEMMODAL, 0u);
        EXPECT_EQ(platform::CurrentFolderWindowsPath(), working);
    }
    // The exit log is not cleared between cases, so it holds one -1 for each of the three.
    EXPECT_THAT(Exits(), ElementsAre(-1, -1, -1));
}

TEST_F(SettingsTest, FolderForExtensionNamesTheCategoryFolder) {
    MakeDefaultFolders();
    // The leading dot is required: ".chk" gives chunks but "chk" gives nothing. An unknown
    // extension gives an empty folder and, unlike FileName, shows no box.
    const FileNameCase cases[] = {
        {".chk", "chunks"}, {".BMP", "dibs"}, {".", "."}, {"chk", ""}, {".xyz", ""}, {"", ""},
    };
    for (const auto& c : cases) {
        char buffer[kFileNameBufferSize] = "stale";
        EXPECT_STREQ(FolderForExtension(c.name, buffer), c.path) << c.name;
        EXPECT_EQ(FolderForExtension(std::string_view(c.name)), c.path) << c.name;
    }
    EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(SettingsTest, ALongInstalledListIsReadWhole) {
    MakeDefaultFolders();
    std::string settings = "[Installed]\r\n";
    // The entries come to 6380 characters. If the list were cut short, the last key would be
    // missed and its name would resolve by extension to the avi folder instead.
    for (int i = 0; i < 200; ++i)
        settings += "installed_file_" + std::to_string(i) + ".avi=E:\\m\\" + std::to_string(i) + "\r\n";
    WriteSettings(settings);
    EXPECT_EQ(FileName("installed_file_0.avi"), "E:\\m\\0");
    EXPECT_EQ(FileName("installed_file_199.avi"), "E:\\m\\199");
}

TEST_F(SettingsTest, APathLongerThanTheBufferIsNotCut) {
    MakeDefaultFolders();
    const std::string part(60, 'd');
    const std::string folder = part + "\\" + part + "\\" + part + "\\" + part;
    // The nested folders must really exist, since an install folder is tested before it is used.
    std::filesystem::create_directories(Folder() / part / part / part / part);
    WriteSettings("[InstallPaths]\r\navi=" + folder + "\r\n");
    const std::string name = "a_rather_long_movie_name.avi";
    // The folder has 4 * 60 + 3 = 243 characters, and a backslash and the 28 of the name make 272.
    // The string overload returns them all.
    EXPECT_EQ(FileName(name), folder + "\\" + name);
    char buffer[kFileNameBufferSize] = "stale";
    // A path that does not fit leaves an empty string, never a shortened path that could name
    // another file.
    EXPECT_STREQ(FileName(name.c_str(), buffer), "");
}

TEST_F(SettingsTest, HomeLocationRoundTripsThroughTheSettingsFile) {
    // Nothing has been written yet, so these are the built-in defaults.
    const HomeLocation defaults = ReadHomeLocationSettings();
    EXPECT_EQ(defaults.latitude, 614418932);
    EXPECT_EQ(defaults.longitude, -1988809);
    EXPECT_STREQ(defaults.name, "London");
    EXPECT_EQ(defaults.iconId, 301);
    EXPECT_EQ(defaults.kind, 1);
    EXPECT_EQ(defaults.number, 1716);

    HomeLocation home;
    // A negative number and the largest signed 32-bit value check that sign and range survive
    // being stored as decimal text.
    home.latitude = -123456789;
    home.longitude = 2147483647;
    SetHomeLocationName(home, "Ulan Bator");
    home.iconId = 305;
    home.kind = 5;
    home.number = 42;
    WriteHomeLocationSettings(home);
    EXPECT_EQ(Setting("Home Location", "Home Location Latitude"), "-123456789");
    EXPECT_EQ(Setting("Home Location", "Home Location Longitude"), "2147483647");
    const HomeLocation back = ReadHomeLocationSettings();
    EXPECT_EQ(back.latitude, home.latitude);
    EXPECT_EQ(back.longitude, home.longitude);
    EXPECT_STREQ(back.name, "Ulan Bator");
    EXPECT_EQ(back.iconId, 305);
    EXPECT_EQ(back.kind, 5);
    EXPECT_EQ(back.number, 42);

    // Resetting restores the default position and name, while icon 305, kind 5 and number 42 stay
    // as they were.
    ResetHomeLocationSettings(back);
    const HomeLocation reset = ReadHomeLocationSettings();
    EXPECT_EQ(reset.latitude, 614418932);
    EXPECT_EQ(reset.longitude, -1988809);
    EXPECT_STREQ(reset.name, "London");
    EXPECT_EQ(reset.iconId, 305);
    EXPECT_EQ(reset.kind, 5);
    EXPECT_EQ(reset.number, 42);
}

TEST_F(SettingsTest, AHomePlaceTypeThePlaceTablesLackFallsBackToTheDefaultPlace) {
    // Kind and number fall back together, because a number has meaning only within its kind: 7
    // becomes 1716 even though it was readable. The name is kept.
    for (const char* type : {"99", "0", "-1", "12", "13"}) {
        WriteSettings(std::string("[Home Location]\r\nHome Location Name=Lima\r\nHome Location Place Type=") + type +
                      "\r\nHome Location Place Number=7\r\n");
        const HomeLocation home = ReadHomeLocationSettings();
        EXPECT_EQ(home.kind, 1) << type;
        EXPECT_EQ(home.number, 1716) << type;
        EXPECT_STREQ(home.name, "Lima") << type;
    }
    // 11 is accepted and 12 above is not, which pins the upper limit.
    WriteSettings("[Home Location]\r\nHome Location Place Type=11\r\nHome Location Place Number=7\r\n");
    EXPECT_EQ(ReadHomeLocationSettings().kind, 11);
    EXPECT_EQ(ReadHomeLocationSettings().number, 7);
}

TEST_F(SettingsTest, HomeNamesAreCutToFortyCharacters) {
    const std::string longName(70, 'x');
    HomeLocation home;
    SetHomeLocationName(home, longName);
    EXPECT_EQ(std::string(home.name), longName.substr(0, kHomeNameLength));

    WriteSettings("[Home Location]\r\nHome Location Name=" + longName + "\r\n");
    EXPECT_EQ(std::string(ReadHomeLocationSettings().name), longName.substr(0, kHomeNameLength));
    // One more than the limit, for the terminating zero.
    char buffer[kHomeNameLength + 1];
    EXPECT_EQ(std::string(ReadHomeLocationName(buffer)), longName.substr(0, kHomeNameLength));
}

TEST_F(SettingsTest, FirstPlayerNameComesFromTheHighScoresOverTheStringTable) {
    platform::RegisterString(1, "Player");
    char buffer[kPlayerNameSize];
    // There is no high score file yet, so the name comes from string 1.
    EXPECT_STREQ(ReadFirstPlayerName(nullptr, buffer), "Player");
    // An ofstream does not create missing folders, so this one has to be made first.
    std::filesystem::create_directories(Folder() / "windows");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. That read must see it, so the earlier "Player" may not be remembered.
    std::ofstream(Folder() / "windows" / "terroxhi.ini") << "[Names]\r\nPlayer(1)=Ann\r\n";
    EXPECT_STREQ(ReadFirstPlayerName(nullptr, buffer), "Ann");
}

} // namespace
