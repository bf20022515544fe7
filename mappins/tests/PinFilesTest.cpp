// Pin files: round trips of whole lists, the older text format, damaged and hostile files
// refused with nothing lost, and the save questions answered from a script.
#include "mappins/ui/MapPinFiles.h"
#include "mappins/ui/MapPinLists.h"
#include "mappins/table/MapPinTable.h"

#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "framework/AppInstance.h"
#include "globe/minicons/minicons.h"
#include "platform/kernel/tests/HostFiles.h"
#include "platform/winuser/dialog_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace chunktest;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

Bytes PinIconTable() {
    Bytes out;
    auto run = [&](int from, int to) {
        for (int id = from; id <= to; ++id) {
            out.push_back(static_cast<std::uint8_t>(id & 0xFF));
            out.push_back(static_cast<std::uint8_t>(id >> 8));
        }
    };
    run(300, 313);
    run(196, 221);
    run(325, 345);
    return out;
}

struct PinValues {
    BinaryAngle lat;
    BinaryAngle lon;
    std::string name;
    int icon;
    std::string text;    // empty: none
    std::string picture; // "JPEG"/"WBMP" bytes; empty: none
    int textForm = 3;
};

// A pin as it reads back: everything a pin file keeps.
struct Snapshot {
    int id;
    BinaryAngle lat, lon;
    std::uint16_t icon;
    std::string name;
    int textForm;
    PinBlob text, picture;
    bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> Pins() {
    std::vector<Snapshot> out;
    for (const std::uint16_t* id = GetMapPinOrder(); *id; ++id) {
        const MapPinEntry* e = FindMapPin(*id);
        out.push_back(
            {*id, e->place.latitude, e->place.longitude, e->place.extra, e->name, e->textForm, e->text(), e->picture()});
    }
    return out;
}

class PinFilesTest : public ErrorFixture {
protected:
    static void SetUpTestSuite() {
        platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(kMapPinIconIdsResource), PinIconTable());
    }
    void SetUp() override {
        ErrorFixture::SetUp();
        appInstance = HandleFromIndex<HINSTANCE>(1);
        RegisterProgramHierarchy();
        URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
        ChunkManagerConfig config = ProgramManagerConfig();
        manager = ChunkMgrCreate(&config);
        SetMapPinChunkManager(manager);
        folder = platform::WindowsPathOf(dir.path().string());
        SetMapPinFolder(folder.c_str());
        platform::ClearCommonDialogScript();
        Reset();
    }
    void TearDown() override {
        Reset();
        SetMapPinChunkManager(nullptr);
        FreeMapPinIcons();
        platform::ClearCommonDialogScript();
        ChunkMgrDelete(manager);
        URLTerm();
        ErrorFixture::TearDown();
    }
    static void Reset() {
        FreeMapPinData();
        ResetCurrentPinFileName(nullptr);
    }
    static int Add(const PinValues& v) {
        const int id =
            AddMapPin(v.lat, v.lon, v.name.c_str(), static_cast<std::uint16_t>(v.icon), nullptr, nullptr, nullptr);
        MapPinEntry* e = FindMapPin(id);
        e->textForm = v.textForm;
        if (!v.text.empty())
            e->setText({"TEXT", v.name.substr(0, 27) + "TEXT", 0, 0, StoredFromPinText(v.text)});
        if (!v.picture.empty())
            e->setPicture({v.picture.substr(0, 4), v.name.substr(0, 27) + v.picture.substr(0, 4), 0, 0,
                           Bytes(v.picture.begin() + 4, v.picture.end())});
        return id;
    }
    std::string Path(const std::string& name) { return folder + "\\" + name; }
    void AddThree() {
        Add({100, 200, "Base camp", 301, "first line\r\nsecond", ""});
        Add({-5, 7, "Lake", 197, "", "JPEG\xFF\xD8\xFF\xE0 a jpeg"});
        Add({1 << 30, -(1 << 30), "Summit", 340, "", ""});
    }

    TempDir dir;
    ChunkManager* manager = nullptr;
    std::string folder;
};

// Strip the ids for comparisons across a reload (the reload gives new ids).
std::vector<Snapshot> WithoutIds(std::vector<Snapshot> pins) {
    for (auto& p : pins)
        p.id = 0;
    return pins;
}

TEST_F(PinFilesTest, ListsRoundTripThroughAPinFile) {
    const std::vector<std::vector<PinValues>> lists = {
        {},
        {{614418932, -1988809, "London", 308, "", ""}},
        {{1, 2, "Home", 300, "one", ""}, {3, 4, "Home", 300, "two", ""}, {5, 6, "Home", 345, "", ""}},
        {{7, 8, "A name of thirty-one characters", 196, std::string(5000, 'x'), "WBMPBM a bitmap"}},
        {{9, 10, "Caf\xe9", 0x8000 | 301, "Mac\rtext", "", 2}},
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        Reset();
        for (const PinValues& v : lists[i])
            Add(v);
        const auto before = Pins();
        const std::string path = Path("list" + std::to_string(i) + ".pin");
        ASSERT_EQ(1, SaveMapPinFileTo(path.c_str())) << i;
        EXPECT_EQ(before, Pins()) << i; // saving changes nothing in memory
        EXPECT_FALSE(MapPinListWantsSaving()) << i;
        const Bytes written = ReadBytes(platform::HostPath(path));
        Reset();
        ASSERT_EQ(1, LoadMapPinFile(path.c_str())) << i;
        auto expected = WithoutIds(before);
        for (auto& p : expected)
            p.icon &= ~kBuiltInPinFlag; // every written pin is a user pin
        EXPECT_EQ(expected, WithoutIds(Pins())) << i;
        EXPECT_STREQ(path.c_str(), GetCurrentPinFileName());
        // Saved again from what was read, the file keeps every byte.
        ASSERT_EQ(1, SaveMapPinFileTo(path.c_str())) << i;
        EXPECT_EQ(written, ReadBytes(platform::HostPath(path))) << i;
    }
    EXPECT_THAT(BoxTexts(), ::testing::IsEmpty());
}

TEST_F(PinFilesTest, SavingOverTheOpenFileKeepsIdsOrderAndNoStrayFiles) {
    AddThree();
    const std::string path = Path("trip.pin");
    ASSERT_EQ(1, SaveMapPinFileTo(path.c_str()));
    ASSERT_EQ(1, LoadMapPinFile(path.c_str()));
    RemoveMapPin(GetMapPinOrder()[1]);
    const auto kept = Pins();
    ASSERT_EQ(1, SaveMapPinList()); // to the current file
    ASSERT_EQ(1, SaveMapPinList());
    EXPECT_EQ(kept, Pins());
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(dir.path()))
        names.push_back(f.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"trip.pin"}, names);
    ASSERT_EQ(1, LoadMapPinFile(path.c_str()));
    EXPECT_EQ(WithoutIds(kept), WithoutIds(Pins()));
}

TEST_F(PinFilesTest, OldTextFilesConvertWithTheirTextsAndPictures) {
    fs::create_directories(dir.path() / "old");
    WriteBytes(dir.path() / "old" / "note.txt", Bytes{'a', '\r', 'b', '\n', 'c'});
    WriteBytes(dir.path() / "old" / "pic.jpg", Bytes{0xFF, 0xD8, 1, 2});
    WriteBytes(dir.path() / "secret.txt", Bytes{'s'});
    const std::string text = "Count = 4\r\n"
                             "614418932 -1988809 1 308 nullpinfilename nullpinfilename \"London\"\r\n"
                             "5 6 1 210 note.txt pic.jpg \"Noted\"\r\n"
                             "7 8 0 300 ..\\secret.txt nullpinfilename \"Nosy\"\r\n"
                             "9 10 1 301 /etc/passwd nullpinfilename \"Far\"\r\n";
    WriteBytes(dir.path() / "old.pin", Bytes(text.begin(), text.end()));
    const Bytes oldBytes = ReadBytes(dir.path() / "old.pin");
    Answer({IDYES});
    ASSERT_EQ(1, LoadMapPinFile(Path("old.pin").c_str()));
    const auto pins = Pins();
    ASSERT_EQ(4u, pins.size());
    EXPECT_EQ("London", pins[0].name);
    EXPECT_EQ(308, pins[0].icon);
    EXPECT_EQ(614418932, pins[0].lat);
    EXPECT_TRUE(pins[0].text.empty());
    EXPECT_EQ(308, pins[1].icon); // the retired icon 210
    // A Mac or Unix text is normalised once: one CR LF per line end.
    EXPECT_EQ("a\r\nb\r\nc", PinTextFromStored(pins[1].text.bytes, pins[1].textForm));
    EXPECT_EQ("JPEG", pins[1].picture.type);
    EXPECT_EQ((Bytes{0xFF, 0xD8, 1, 2}), pins[1].picture.bytes);
    EXPECT_EQ(0x8000 | 300, pins[2].icon);
    // Files outside the pin file's folder are skipped with a report.
    EXPECT_TRUE(pins[2].text.empty());
    EXPECT_TRUE(pins[3].text.empty());
    EXPECT_EQ(2, std::count_if(Boxes().begin(), Boxes().end(), [](const auto& b) {
                  return b.text.find("not in the folder of the pin file") != std::string::npos;
              }));
    EXPECT_TRUE(MapPinListWantsSaving()); // converted
    EXPECT_EQ(oldBytes, ReadBytes(dir.path() / "old.pin"));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir.path() / "old"), fs::directory_iterator{}));
}

// Saving tests the folder with a file of its own: a user's file of any name stays as it was.
TEST_F(PinFilesTest, SavingLeavesTheUsersOwnFilesAlone) {
    WriteBytes(dir.path() / "_pintmp.tmp", Bytes{'m', 'i', 'n', 'e'});
    AddThree();
    ASSERT_EQ(1, SaveMapPinFileTo(Path("trip.pin").c_str()));
    EXPECT_EQ((Bytes{'m', 'i', 'n', 'e'}), ReadBytes(dir.path() / "_pintmp.tmp"));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}));
}

// A pipe named as a pin file or as a pin's linked text is refused at once with a message,
// and the pins in memory stay.
TEST_F(PinFilesTest, APipeInPlaceOfAPinFileOrItsTextIsRefusedWithoutWaiting) {
    AddThree();
    const auto before = Pins();
    ASSERT_EQ(0, platform::test::MakeHostPipe(dir.path() / "pipe.pin"));
    EXPECT_EQ(0, LoadMapPinFile(Path("pipe.pin").c_str()));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_NE(BoxTexts().back().find("pipe.pin"), std::string::npos) << BoxTexts().back();
    EXPECT_EQ(before, Pins());

    ASSERT_EQ(0, platform::test::MakeHostPipe(dir.path() / "note.txt"));
    std::vector<std::uint8_t> text;
    EXPECT_FALSE(ReadPinTextFile(Path("note.txt").c_str(), 30000, text));
    EXPECT_NE(BoxTexts().back().find("is not a regular file"), std::string::npos) << BoxTexts().back();
    const std::string old = "Count = 1\r\n5 6 1 210 note.txt nullpinfilename \"Noted\"\r\n";
    WriteBytes(dir.path() / "old.pin", Bytes(old.begin(), old.end()));
    fs::create_directories(dir.path() / "old");
    ASSERT_EQ(0, platform::test::MakeHostPipe(dir.path() / "old" / "note.txt"));
    Answer({IDYES});
    ASSERT_EQ(1, LoadMapPinFile(Path("old.pin").c_str()));
    ASSERT_EQ(1, GetMapPinCount());
    EXPECT_TRUE(Pins()[0].text.empty());
}

TEST_F(PinFilesTest, OldFileWithCountZeroAfterYesIsAnEmptyConvertedList) {
    WriteBytes(dir.path() / "none.pin", Bytes{'C', 'o', 'u', 'n', 't', ' ', '=', ' ', '0', '\n'});
    Answer({IDNO});
    EXPECT_EQ(0, LoadMapPinFile(Path("none.pin").c_str()));
    Answer({IDYES});
    ASSERT_EQ(1, LoadMapPinFile(Path("none.pin").c_str()));
    EXPECT_EQ(0, GetMapPinCount());
    EXPECT_TRUE(MapPinListWantsSaving());
}

// A good one-pin file's bytes, and the pieces to make bad ones from.
Bytes Record(std::uint32_t count, std::uint16_t flags, std::uint16_t icon, const std::string& name32) {
    Bytes r(4, 0);
    PutBE32(r, 0, count);
    Bytes rec(44, 0);
    PutBE32(rec, 0, 10);
    PutBE32(rec, 4, 20);
    rec[8] = static_cast<std::uint8_t>(flags >> 8);
    rec[9] = static_cast<std::uint8_t>(flags);
    rec[10] = static_cast<std::uint8_t>(icon >> 8);
    rec[11] = static_cast<std::uint8_t>(icon);
    std::copy(name32.begin(), name32.begin() + std::min<std::size_t>(32, name32.size()), rec.begin() + 12);
    r.insert(r.end(), rec.begin(), rec.end());
    return r;
}

Bytes GoodFile() {
    return BuildChunkFile({Leaf("PDAT", "pin_data", Record(1, 0x0301, 8, "Good")),
                           Folder("MPIN", "Good", {Leaf("TEXT", "GoodTEXT", std::string("hi", 3))})});
}

TEST_F(PinFilesTest, DamagedAndHostileFilesAreRefusedAndLoseNothing) {
    struct Case {
        std::string what;
        Bytes bytes;
        bool oldFormat = false;
    };
    std::vector<Case> cases = {
        {"count past the payload", BuildChunkFile({Leaf("PDAT", "pin_data", Record(2, 0x0301, 8, "A")),
                                                   Folder("MPIN", "A", {}), Folder("MPIN", "B", {})})},
        {"huge count", BuildChunkFile({Leaf("PDAT", "pin_data", Record(0xFFFFFFFF, 0x0301, 8, "A"))})},
        {"unknown text form",
         BuildChunkFile({Leaf("PDAT", "pin_data", Record(1, 0x0701, 8, "A")), Folder("MPIN", "A", {})})},
        {"record without its chunk", BuildChunkFile({Leaf("PDAT", "pin_data", Record(1, 0x0301, 8, "A"))})},
        {"short pin data", BuildChunkFile({Leaf("PDAT", "pin_data", Bytes{0, 0})})},
        {"no pin data", BuildChunkFile({Folder("MPIN", "A", {})})},
        {"not a pin file", Bytes{'G', 'I', 'F', '8'}},
        {"too short to tell", Bytes{'Q', 'O'}},
        {"old: count above 1000", {}, true},
        {"old: fewer lines than the count", {}, true},
        {"old: line too long", {}, true},
        {"old: no name", {}, true},
        {"old: icon 1001", {}, true},
        {"old: latitude out of range", {}, true},
    };
    const std::vector<std::string> oldTexts = {
        "Count = 1001\n",
        "Count = 2\n1 2 1 308 nullpinfilename nullpinfilename \"A\"\n",
        "Count = 1\n1 2 1 308 nullpinfilename nullpinfilename \"" + std::string(300, 'a') + "\"\n",
        "Count = 1\n1 2 1 308 nullpinfilename nullpinfilename\n",
        "Count = 1\n1 2 1 1001 nullpinfilename nullpinfilename \"A\"\n",
        "Count = 1\n99999999999 2 1 308 nullpinfilename nullpinfilename \"A\"\n",
    };
    for (std::size_t i = 0, o = 0; i < cases.size(); ++i)
        if (cases[i].oldFormat)
            cases[i].bytes = Bytes(oldTexts[o].begin(), oldTexts[o].end()), ++o;
    // Every cut of a good file is refused too.
    const Bytes good = GoodFile();
    for (std::size_t n = 4; n < good.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + static_cast<long>(n))});

    AddThree();
    ResetCurrentPinFileName("mine.pin");
    SetMapPinsAltered(1);
    const auto before = Pins();
    for (const Case& c : cases) {
        const fs::path host = dir.path() / "bad.pin";
        WriteBytes(host, c.bytes);
        platform::ClearMessageBoxLog();
        Answer({IDYES});
        EXPECT_EQ(0, LoadMapPinFile(Path("bad.pin").c_str())) << c.what;
        EXPECT_EQ(before, Pins()) << c.what;
        EXPECT_STREQ("mine.pin", GetCurrentPinFileName()) << c.what;
        EXPECT_TRUE(GetMapPinsAltered()) << c.what;
        EXPECT_FALSE(Boxes().empty()) << c.what; // always a report
        EXPECT_EQ(c.bytes, ReadBytes(host)) << c.what;
        platform::ClearMessageBoxScript();
    }
    // ... and the good file itself loads.
    WriteBytes(dir.path() / "good.pin", good);
    ASSERT_EQ(1, LoadMapPinFile(Path("good.pin").c_str()));
    ASSERT_EQ(1, GetMapPinCount());
    EXPECT_STREQ("Good", GetMapPinName(GetMapPinOrder()[0]));
    EXPECT_EQ("hi", PinTextFromStored(FindMapPin(GetMapPinOrder()[0])->text().bytes, 3));
}

// A pin with an icon number the program does not know, or a name that fills its field
// without an end, keeps the user's file readable: the icon is warned about and shown as
// the plain pin, the name read as its first 31 characters.
TEST_F(PinFilesTest, AnUnknownIconOrAnEndlessNameStillLoads) {
    const std::string endless(32, 'N');
    Bytes records = Record(3, 0x0301, 500, "Odd icon");
    const Bytes second = Record(1, 0x0301, 8, endless);
    const Bytes third = Record(1, 0x0300, 9, "Fine");
    records.insert(records.end(), second.begin() + 4, second.end());
    records.insert(records.end(), third.begin() + 4, third.end());
    WriteBytes(dir.path() / "odd.pin",
               BuildChunkFile({Leaf("PDAT", "pin_data", records), Folder("MPIN", "Odd icon", {}),
                               Folder("MPIN", "N", {}), Folder("MPIN", "Fine", {})}));
    platform::ClearMessageBoxLog();
    ASSERT_EQ(1, LoadMapPinFile(Path("odd.pin").c_str()));
    ASSERT_EQ(3, GetMapPinCount());
    const std::uint16_t* order = GetMapPinOrder();
    EXPECT_STREQ("Odd icon", GetMapPinName(order[0]));
    EXPECT_EQ(308, MapPinIconID(FindMapPin(order[0])->place.extra));
    EXPECT_EQ(std::string(31, 'N'), GetMapPinName(order[1]));
    EXPECT_EQ(MapPinIconToIconID(8), MapPinIconID(FindMapPin(order[1])->place.extra));
    EXPECT_STREQ("Fine", GetMapPinName(order[2]));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("Unknown map pin icon ID  500.", Boxes()[0].text);
}

// Pin data of `count` records named P0, P1, ...
Bytes Records(std::uint32_t count) {
    Bytes r(4 + 44 * std::size_t{count}, 0);
    PutBE32(r, 0, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 4 + 44 * std::size_t{i};
        r[at + 8] = 3;
        r[at + 9] = 1;
        r[at + 11] = 8;
        const std::string name = "P" + std::to_string(i);
        std::copy(name.begin(), name.end(), r.begin() + static_cast<long>(at + 12));
    }
    return r;
}

// A list longer than a run's ids is refused from its count, before a pin is read, with a
// message that says why; the list in memory stays.
TEST_F(PinFilesTest, ListsLongerThanTheIdsLeftAreRefusedAtOnceSayingWhy) {
    AddThree();
    const auto before = Pins();
    struct Case {
        std::uint32_t count;
        const char* says;
    };
    const std::uint32_t left = static_cast<std::uint32_t>(MapPinIdsLeft());
    for (const Case& c : {Case{65534, "holds 65534 map pins, and a map pin list holds at most 32767."},
                          Case{left + 1, "No more map pins can be made in this session."}}) {
        // One pin chunk in all: reading the pins would find the file damaged.
        WriteBytes(dir.path() / "long.pin",
                   BuildChunkFile({Leaf("PDAT", "pin_data", Records(c.count)), Folder("MPIN", "P0", {})}));
        platform::ClearMessageBoxLog();
        EXPECT_EQ(0, LoadMapPinFile(Path("long.pin").c_str())) << c.count;
        EXPECT_EQ(before, Pins()) << c.count;
        const auto texts = BoxTexts();
        ASSERT_EQ(texts.size(), 1u) << c.count;
        EXPECT_THAT(texts[0], HasSubstr(c.says));
        EXPECT_THAT(texts[0], ::testing::Not(HasSubstr("damaged")));
    }
}

// A list whose pins, texts and pictures need more chunks than a pin file holds is refused
// before anything is built or written, saying why.
TEST_F(PinFilesTest, AListTooLargeForOneFileIsRefusedBeforeItIsWritten) {
    EXPECT_EXIT(
        {
            // 1 + 3 x 21,845 = 65,536 chunks, one more than a file holds.
            for (int i = 0; i < 21845; ++i)
                Add({i, i, "P" + std::to_string(i), 308, "text", "JPEG\xFF\xD8 a jpeg"});
            platform::ClearMessageBoxLog();
            const bool refused = SaveMapPinFileTo(Path("big.pin").c_str()) == 0;
            const auto texts = BoxTexts();
            const bool said = texts.size() == 1 &&
                              texts[0].find("too large to be saved in one file") != std::string::npos &&
                              texts[0].find("65536 chunks") != std::string::npos;
            std::exit(refused && said && !fs::exists(dir.path() / "big.pin") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PinFilesTest, ABuiltInListShowsOverTheUsersListAndGoesBack) {
    fs::create_directories(dir.path() / "MAPPINS");
    WriteBytes(dir.path() / "MAPPINS" / "CITIES.PIN", GoodFile());
    AddThree();
    SetMapPinsAltered(1);
    ResetCurrentPinFileName("mine.pin");
    const auto mine = Pins();

    ASSERT_EQ(1, OpenSpecialList("cities", true, true));
    ASSERT_EQ(1, GetMapPinCount());
    EXPECT_STREQ("Good", GetMapPinName(GetMapPinOrder()[0]));
    EXPECT_EQ(0, AllMapPinsAreUserPins());
    EXPECT_STREQ("cities", GetComboMenuText());
    EXPECT_FALSE(MapPinListWantsSaving());
    EXPECT_EQ(0, OpenSpecialList("atlantis", true, true)); // a list that is not there
    EXPECT_EQ(1, CloseSpecialList());
    EXPECT_EQ(mine, Pins());
    EXPECT_STREQ("mine.pin", GetCurrentPinFileName());
    EXPECT_TRUE(GetMapPinsAltered());

    // Closing while a built-in list is shown asks about the user's list under it.
    ASSERT_EQ(1, OpenSpecialList("cities", true, true));
    platform::QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(0, AskToSaveMapPinsOnClose());
    EXPECT_EQ("Do you want to save the map pin file?", BoxTexts().back());
    EXPECT_EQ(mine, Pins());

    // From the File menu the user's list is asked about, not put aside: No drops it.
    Answer({IDNO});
    ASSERT_EQ(1, OpenSpecialList("cities", true, false));
    EXPECT_EQ(0, CloseSpecialList());
    EXPECT_EQ(1, GetMapPinCount());
}

TEST_F(PinFilesTest, TypedNamesGetThePinExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"trip", "trip.pin"},
        {"trip.txt", "trip.pin"},
        {"  c:\\my.dir\\trip", "c:\\my.dir\\trip.pin"},
        {".pin", ""},
        {"   ", ""},
        {"a_name_of_twenty_seven_chars", ""}, // 31 with ".pin"
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(expected, CheckPinFileName(typed.c_str())) << typed;
}

TEST_F(PinFilesTest, TheSaveQuestionKeepsThePinsUnlessASaveSucceedsOrTheUserSaysNo) {
    AddThree();
    SetMapPinsAltered(1);
    const auto before = Pins();

    // Yes, then the save dialog is cancelled: nothing is dropped.
    Answer({IDYES});
    platform::QueueFileDialogCancel();
    EXPECT_EQ(0, NewMapPinList());
    EXPECT_EQ(before, Pins());

    // Yes, a save that cannot be written (a folder holds the name, which even root cannot
    // write over), the dialog again, then Cancel: still kept.
    fs::create_directories(dir.path() / "busy.pin");
    Answer({IDYES});
    platform::QueueFileDialogAnswer("busy");
    platform::QueueFileDialogCancel();
    EXPECT_EQ(0, OpenMapPinList());
    EXPECT_EQ(before, Pins());
    EXPECT_TRUE(MapPinListWantsSaving());
    EXPECT_EQ(2u, platform::FileDialogLog().size());

    // Closing: Cancel stays open; Yes and a good name saves and goes on.
    platform::QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(0, AskToSaveMapPinsOnClose());
    Answer({IDYES});
    platform::QueueFileDialogAnswer("trip");
    EXPECT_EQ(1, AskToSaveMapPinsOnClose());
    EXPECT_EQ(before, Pins());
    EXPECT_TRUE(fs::exists(dir.path() / "trip.pin"));
    EXPECT_FALSE(MapPinListWantsSaving());

    // No drops the list without saving.
    SetMapPinsAltered(1);
    Answer({IDNO});
    EXPECT_EQ(1, NewMapPinList());
    EXPECT_EQ(0, GetMapPinCount());
    EXPECT_EQ(nullptr, GetCurrentPinFileName());
    EXPECT_STREQ("Map Pins", GetComboMenuText());
}

} // namespace
