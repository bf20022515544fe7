// Resource URLs: parsing, the file hierarchy, and walks of the chunk tree that load chunk
// files on the way.
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkFixture.h"

#include <gtest/gtest.h>

#include "Generic/Utils/ERROR/Error.h"

#include <algorithm>
#include <cstring>

using namespace chunktest;

namespace {

// Queued messages carry the URL or a name as well, so the tests look for a fixed part of the text.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

} // namespace

class URLTest : public ChunkFixture {};

TEST_F(URLTest, ParsesSchemesModesPathsAndParameters) {
    struct Case {
        const char* text;
        const char* scheme;
        std::vector<std::string> modes;
        const char* path;
        std::size_t parameters;
    };
    // The forms a URL may take: leading blanks are skipped, "a.b" gives two modes, and a text
    // without "://" has neither scheme nor modes. One leading slash is dropped from a path. "../x"
    // is accepted but leaves the path empty, and so does the empty text. The last row has a mode
    // of 31 characters, the longest one accepted.
    const Case cases[] = {
        {"qorchunk://terrox97/mappins", "qorchunk", {"terrox97"}, "mappins", 0},
        {"qortp://terrox97/buttons", "qortp", {"terrox97"}, "buttons", 0},
        {"qorchunk://terrox97", "qorchunk", {"terrox97"}, "", 0},
        {"  qortp://a.b/x/y?k=v&n=m", "qortp", {"a", "b"}, "x/y", 2},
        {"mappins/cities", "", {}, "mappins/cities", 0},
        {"/mappins", "", {}, "mappins", 0},
        {"?name=value&other=thing", "", {}, "", 2},
        {"../x", "", {}, "", 0},
        {"", "", {}, "", 0},
        {"x://mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm/p", "x", {std::string(31, 'm')}, "p", 0},
    };
    // The record is checked field by field, and the text is added to each message because one loop
    // serves all rows.
    for (const Case& c : cases) {
        const URLRecord* record = URLResolve(c.text);
        ASSERT_NE(nullptr, record) << c.text;
        EXPECT_EQ(c.scheme, record->scheme) << c.text;
        EXPECT_EQ(c.modes, record->modes) << c.text;
        EXPECT_EQ(c.path, record->path) << c.text;
        EXPECT_EQ(c.parameters, record->parameters.size()) << c.text;
    }
    // No row may queue an error, not even those with an empty path or no scheme.
    EXPECT_EQ(0, ErrorCount());
}

TEST_F(URLTest, RefusesMalformedURLsWithAQueuedReason) {
    struct Case {
        std::string text;
        const char* reason;
    };
    // Most rows are one character over a limit: 32 for a scheme, a mode, a parameter name or a
    // value, and 512 for the path. The first row has "//" with nothing behind it.
    const Case cases[] = {
        {"//", "No mode information following //"},
        {"x://" + std::string(32, 'm') + "/p", "Mode URL Segment too long."},
        {std::string(32, 's') + "://p/x", "scheme too long"},
        {"qortp://p/" + std::string(512, 'a'), "Path too long."},
        {"?" + std::string(32, 'n') + "=v", "Parameter name too long."},
        {"?n=" + std::string(32, 'v'), "Parameter value too long."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, URLResolve(c.text.c_str())) << c.text;
        // Taking the errors empties the queue, so a row cannot pass on the message of the row
        // before it.
        const auto errors = TakeErrors();
        EXPECT_TRUE(Contains(errors, c.reason)) << c.text;
        // Two texts are queued for one failure: the exact reason, and a general one that begins
        // the quotation of the URL.
        EXPECT_TRUE(Contains(errors, "Failed to parse '")) << c.text;
    }
    EXPECT_TRUE(Boxes().empty()); // queued for the caller, never a box that ends the program
}

TEST_F(URLTest, SplitsSegmentsUpToThirtyOneCharacters) {
    // Room for 31 characters and the closing zero, which is the limit tested here.
    char segment[32];
    const std::string exact = std::string(31, 'a') + "/rest";
    const char* rest = SplitURLSegment(exact.c_str(), segment);
    ASSERT_NE(nullptr, rest);
    EXPECT_STREQ("rest", rest);
    EXPECT_EQ(31u, std::strlen(segment));
    // Null has two meanings: the path is used up, as here where rest + 4 is the closing zero, or
    // the segment was too long. In the second case an error is queued, and that tells a caller
    // which one it was.
    EXPECT_EQ(nullptr, SplitURLSegment(rest + 4, segment)); // the end
    // The length counts up to the slash or the end, so 32 characters fail both with and without a
    // rest behind them.
    for (const std::string& tooLong : {std::string(32, 'a'), std::string(32, 'a') + "/x"}) {
        EXPECT_EQ(nullptr, SplitURLSegment(tooLong.c_str(), segment));
        EXPECT_TRUE(Contains(TakeErrors(), "too long")) << tooLong;
    }
}

TEST_F(URLTest, FindsChunkFilesThroughTheFileHierarchy) {
    struct Case {
        const char* path;
        std::string file;
        std::string folder;
        const char* fileName;
        const char* inFile;
    };
    const std::string d = dir.path().string();
    // The path is matched segment by segment against the registered hierarchy until a file is
    // reached, and what is left over is the path inside that file. For "mappins/cities/x", mappins
    // is a folder, cities names CITIES.PIN, and x remains. A path that ends on a folder gives an
    // empty file name, and its file path keeps a closing slash, except for the product's own
    // folder.
    const Case cases[] = {
        {"mappins/cities/x", d + "/MAPPINS/CITIES.PIN", d + "/MAPPINS", "CITIES.PIN", "x"},
        {"buttons", d + "/BUTTONS.CHK", d, "BUTTONS.CHK", ""},
        {"buttons/zoomin/zoominup8", d + "/BUTTONS.CHK", d, "BUTTONS.CHK", "zoomin/zoominup8"},
        {"mappins", d + "/MAPPINS/", d + "/MAPPINS", "", ""},
        {"", d, d, "", ""},
    };
    for (const Case& c : cases) {
        ChunkFileLocation location;
        // The test itself writes no chunk files: the lookup goes by the hierarchy and succeeds
        // whether or not the file exists.
        ASSERT_EQ(1, FindChunkFile("terrox97", c.path, &location)) << c.path;
        EXPECT_EQ(c.file, location.filePath) << c.path;
        EXPECT_EQ(c.folder, location.folderPath) << c.path;
        EXPECT_EQ(c.fileName, location.fileName) << c.path;
        EXPECT_EQ(c.inFile, location.pathInFile) << c.path;
    }
    ChunkFileLocation location;
    // An unknown name fails alike at the top and below a known folder; an unknown product has a
    // message of its own.
    EXPECT_EQ(0, FindChunkFile("terrox97", "nothing/here", &location));
    EXPECT_TRUE(Contains(TakeErrors(), "Failed to find chunk file for URL"));
    EXPECT_EQ(0, FindChunkFile("terrox97", "mappins/atlantis", &location));
    EXPECT_TRUE(Contains(TakeErrors(), "Failed to find chunk file for URL"));
    EXPECT_EQ(0, FindChunkFile("other", "buttons", &location));
    EXPECT_TRUE(Contains(TakeErrors(), "Product 'other' not known."));
}

TEST_F(URLTest, AFolderURLMakesFolderChunksAndLoadsNothing) {
    Chunk* pins = ChunkMgrGetChunk(manager, nullptr, "qorchunk://terrox97/mappins");
    ASSERT_NE(nullptr, pins);
    EXPECT_EQ("mappins", Name(pins));
    EXPECT_EQ("FOLD", Type(pins));
    // The walk makes a chunk for each level it passes: one of type PROD for the product below the
    // root, then a FOLD for the folder.
    Chunk* product = ChunkGetParent(pins);
    EXPECT_EQ("terrox97", Name(product));
    EXPECT_EQ("PROD", Type(product));
    EXPECT_EQ(ChunkMgrGetRoot(manager), ChunkGetParent(product));
    EXPECT_EQ(1, ChunkIsRuntime(pins));
    EXPECT_EQ(0, ErrorCount());
    // A second walk finds the same chunk.
    EXPECT_EQ(pins, ChunkMgrGetChunk(manager, nullptr, "qorchunk://terrox97/mappins"));
}

TEST_F(URLTest, WalksLoadFilesAndReportWhatTheyCannotFind) {
    Put("BUTTONS.CHK", BuildChunkFile({Folder("DOCU", "zoomin", {Leaf("WBMP", "zoominup8", "face")})}));
    Put("MAPPINS/CITIES.PIN", BuildChunkFile({Leaf("PDAT", "pin_data", Bytes(4, 0))}));

    struct Case {
        const char* url;
        const char* found; // name of the chunk found, or null
        const char* error; // part of a queued error for a failed walk
    };
    // The rows share one tree, so their order matters: the first loads BUTTONS.CHK and later ones
    // walk the chunks already there. In "buttons/../../.." the first ".." reaches the product and
    // the other two stay on it. The last row names a file that the hierarchy knows but the test
    // did not write, so the failure comes from the file and not from the lookup.
    const Case cases[] = {
        {"qortp://terrox97/buttons", "buttons", nullptr},
        {"qorchunk://terrox97/buttons", "buttons", nullptr},
        {"qortp://terrox97/buttons/zoomin/zoominup8", "zoominup8", nullptr},
        {"qorchunk://terrox97/mappins/cities/pin_data", "pin_data", nullptr},
        {"qortp://terrox97/buttons/zoomin/nothing", nullptr, "not found."},
        {"qortp://terrox97/buttons/zoomin/../zoomin/./zoominup8", "zoominup8", nullptr},
        {"qortp://terrox97/..", "terrox97", nullptr}, // ".." stops at the product
        {"qortp://terrox97/../../buttons/zoomin", "zoomin", nullptr},
        {"qortp://terrox97/buttons/../../..", "terrox97", nullptr},
        {"qortp://terrox97/buttons/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr, "too long"},
        {"qortp://elsewhere/buttons", nullptr, "Product 'elsewhere' not known."},
        {"qortp://terrox97/atlantis", nullptr, "Failed to find chunk file for URL"},
        {"qortp://terrox97/mappins/toxic", nullptr, "File "},
    };
    for (const Case& c : cases) {
        Chunk* chunk = ChunkMgrGetChunk(manager, nullptr, c.url);
        // The errors are taken before the branch, so that each row starts with an empty queue
        // whichever way it went.
        const auto errors = TakeErrors();
        if (c.found) {
            ASSERT_NE(nullptr, chunk) << c.url;
            EXPECT_EQ(c.found, Name(chunk)) << c.url;
            EXPECT_TRUE(errors.empty()) << c.url << ": " << (errors.empty() ? "" : errors[0]);
        } else {
            EXPECT_EQ(nullptr, chunk) << c.url;
            // The comparison minds case: "File " with a capital does not match "Failed to find
            // chunk file for URL".
            EXPECT_TRUE(Contains(errors, c.error)) << c.url;
        }
    }
}

TEST_F(URLTest, TheResolverKnowsTwoSchemes) {
    ChunkFileLocation location;
    Chunk* root = ChunkMgrGetRoot(manager);
    // Both schemes lead to the same file; another scheme is refused by name although its product
    // and path are valid.
    EXPECT_EQ(1, DefaultURLResolver(manager, root, "qortp://terrox97/buttons", &location));
    EXPECT_EQ("BUTTONS.CHK", location.fileName);
    EXPECT_EQ(1, DefaultURLResolver(manager, root, "qorchunk://terrox97/buttons", &location));
    EXPECT_EQ("BUTTONS.CHK", location.fileName);
    EXPECT_EQ(0, DefaultURLResolver(manager, root, "http://terrox97/buttons", &location));
    EXPECT_TRUE(Contains(TakeErrors(), "Scheme 'http' not recognised."));
}

TEST_F(URLTest, RelativeLookupsBelowALoadedFileDoNotLoadItAgain) {
    Put("BUTTONS.CHK", BuildChunkFile({Folder("DOCU", "zoomin", {Leaf("WBMP", "zoominup8", "face")}),
                                       Leaf("JPEG", "ear", "jpeg bytes")}));
    Chunk* base = ChunkMgrGetChunkAnyType(manager, nullptr, "qortp://terrox97/buttons");
    ASSERT_NE(nullptr, base);
    // The hold is paired with the release at the end, so base stays in use during all the lookups
    // that start from it.
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, base));
    Chunk* picture = ChunkMgrGetChunkAnyType(manager, base, "zoomin/zoominup8");
    ASSERT_NE(nullptr, picture);
    // The picture's parent is zoomin and its grandparent is base itself, which shows that the walk
    // went down the loaded chunks and not through a second copy.
    EXPECT_EQ(ChunkGetParent(ChunkGetParent(picture)), base);
    EXPECT_NE(nullptr, ChunkMgrGetChunkAnyType(manager, base, "ear"));
    EXPECT_EQ(nullptr, ChunkMgrGetChunkAnyType(manager, base, "mouth"));
    // The first ".." leads from buttons to the product and the others stay there, as in a full
    // URL.
    EXPECT_EQ(ChunkGetParent(base), ChunkMgrGetChunkAnyType(manager, base, "../../.."));
    EXPECT_TRUE(Contains(TakeErrors(), "Chunk mouth not found."));
    EXPECT_EQ(base, ChunkMgrGetChunkAnyType(manager, nullptr, "qortp://terrox97/buttons"));
    EXPECT_EQ(1u, ChunkGetChildCount(ChunkGetParent(base))); // one "buttons", one file
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, base));
}

TEST_F(URLTest, IdToUrlWithoutATableReportsAndFails) {
    char url[512];
    // With no table to look in, an ID other than 0 fails in the conversion to a URL, while ID 0 is
    // refused earlier with its own message.
    EXPECT_EQ(0, DefaultIDToURL(5, url));
    EXPECT_TRUE(Contains(TakeErrors(), "Cannot get URL ID to URL resource"));
    EXPECT_EQ(nullptr, ChunkMgrGetChunkByID(manager, 0));
    EXPECT_TRUE(Contains(TakeErrors(), "GetChunkByID passed ID 0."));
}

TEST_F(URLTest, ChunkPathPartsNameTheProductAndThePathBelowIt) {
    Chunk* pins = ChunkMgrGetChunk(manager, nullptr, "qorchunk://terrox97/mappins");
    // The chunk needs no data, since the path is put together from the names on the way up to the
    // product.
    Chunk* fold = ChunkMgrCreateRuntimeChunk(manager, pins, "mine", "FOLD", 0, nullptr, 0);
    std::string product, path;
    GetChunkPathParts(manager, fold, &product, &path);
    EXPECT_EQ("terrox97", product);
    EXPECT_EQ("mappins/mine", path);
    // The strings still hold the values from the call before, so this also checks that the root
    // empties them.
    GetChunkPathParts(manager, ChunkMgrGetRoot(manager), &product, &path);
    EXPECT_EQ("", product);
    EXPECT_EQ("", path);
}
