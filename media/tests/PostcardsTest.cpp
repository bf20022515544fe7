// A built postcard folder opened as a set: its page names and count, the captions shown
// per page, photographs drawn from the movie, flag pages, a folder without a flag that
// declines and a missing movie that leaves the background on the photograph pages.
#include "media/pictures/POSTCARD/Postcards.h"
#include "media/tests/MediaFixture.h"

#include "imaging/DIB.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Builds a small postcard folder on disk, opens it as a set and follows it through the callbacks
// of its host and the pixels of the back bitmap. SetUp wires the host so that captions, page names
// and the selected page land in the fixture's fields. makeFolder must run before Open, and its two
// switches leave out the flag or the movie. Grey levels tell the sources apart: 100 is the
// background and 255 the flag, while the movie shows its own colours.
class PostcardsTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        back = imgtest::FilledBitmap(640, 480, RGB(0, 0, 0));
        host.window = main;
        host.backBitmap = back;
        host.resolve = [this](const std::string& bare) {
            std::string p = bare;
            std::replace(p.begin(), p.end(), '\\', '/');
            return path(p);
        };
        host.showInfoText = [this](const std::string& t) { captions.push_back(t); };
        host.setPageNames = [this](const std::vector<std::string>& n) { names = n; };
        host.selectPage = [this](int p) { selected = p; };
    }
    void TearDown() override {
        DeleteObject(back);
        MediaFixture::TearDown();
    }
    // A 24-bit picture filled with one grey.
    static HDIB Grey(int w, int h, BYTE level) {
        HDIB dib = CreateDib(24, w, h);
        DibLock l(dib);
        // A 24-bit picture has no colour table, so the pixels follow the header directly.
        BYTE* bits = reinterpret_cast<BYTE*>(l.get()) + l->biSize;
        // Rows are padded to four bytes: 30 pixels take 90 bytes and occupy 92, so the 30 by 20
        // flag fills 1840. The padding is filled as well.
        std::memset(bits, level, static_cast<std::size_t>((w * 3 + 3) / 4 * 4 * h));
        return dib;
    }
    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    void makeFolder(const std::string& dir, bool withFlag, bool withMovie) {
        std::filesystem::create_directories(path("postcard/" + dir));
        const std::string f = "postcard/" + dir + "/";
        if (withFlag) {
            HDIB flag = Grey(30, 20, 255);
            DibToFile(path(f + "flag.bmp").c_str(), flag);
            GlobalFree(flag);
        }
        // The two names here make two photograph pages and the one flag name makes one flag page,
        // whether or not the movie exists.
        writeText(f + "caplist.txt", "Kabul\rThe mountains\r");
        writeText(f + "flgnames.txt", "National flag\r");
        // Five captions serve the three text pages and two photographs in page order; the flag
        // page has none. The doubled line ends must not shift the count.
        writeText(f + "caption.txt", "Statistics of Testland\r\r\nIts history\rIts land\rThe capital\r\rPeaks\r");
        if (withMovie)
            std::filesystem::rename(writeMovie("m.avi", 2, 208, 156, 1), path(f + "postcard.avi"));
    }
    HBITMAP back = nullptr;
    media::PostcardHost host;
    std::vector<std::string> captions, names;
    int selected = -1;
};

TEST_F(PostcardsTest, PagesCaptionsPhotographsAndFlags) {
    makeFolder("Testland", true, true);
    auto set = media::PostcardSet::Open("Testland", 7, host, Grey(416, 312, 100), nullptr);
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->hasMovie());
    // Three text pages, two photographs and one flag, counted from 0.
    EXPECT_EQ(set->pages().lastPage(), 5);
    EXPECT_EQ(names, (std::vector<std::string>{"Country Statistics", "Introduction & History", "Geography & Tourism",
                                               "Kabul", "The mountains", "National flag"}));
    set->draw(nullptr);
    EXPECT_EQ(captions.back(), "Statistics of Testland");
    // Page 0 carries the small flag in its box at (247, 133), fitted to 120x80.
    EXPECT_EQ(imgtest::BitmapPixel(back, 300, 170), RGB(255, 255, 255));
    // This point lies outside the flag's box, so the background passed to Open shows.
    EXPECT_EQ(imgtest::BitmapPixel(back, 10, 300), RGB(100, 100, 100));
    set->next(nullptr);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(captions.back(), "Its history");
    // Page 4 is the second photograph, so it takes movie frame 1 and the fifth caption.
    set->show(4, nullptr);
    EXPECT_EQ(captions.back(), "Peaks");
    // Frame 1 of the movie is palette index 32, shown as RGB(0, 32, 32).
    EXPECT_EQ(imgtest::BitmapPixel(back, 208, 264), RGB(0, 32, 32));
    set->next(nullptr);
    EXPECT_EQ(captions.back(), ""); // flag pages clear the caption
    // The same centre point is now white: the 30 by 20 flag has the proportions of the 384 by 256
    // box and fills it.
    EXPECT_EQ(imgtest::BitmapPixel(back, 208, 264), RGB(255, 255, 255));
    set->next(nullptr);
    EXPECT_EQ(set->page(), 0);
    set->previous(nullptr);
    EXPECT_EQ(set->page(), 5);
    EXPECT_EQ(set->keyUp(VK_LEFT, nullptr), 1);
    EXPECT_EQ(set->page(), 4);
    EXPECT_EQ(set->keyUp('A', nullptr), 0);
    // makeFolder writes neither this sound nor the text file below, so both calls only form names
    // and don't check that the file exists.
    EXPECT_EQ(set->bandClick({10, 60}), path("postcard/Testland/country.wav"));
    EXPECT_EQ(set->bandClick({10, 200}), "");
    EXPECT_EQ(set->textFileName(), path("postcard/Testland/Testland.txt"));
}

TEST_F(PostcardsTest, AFolderWithoutItsFlagDeclinesWithAReport) {
    makeFolder("Noflag", false, true);
    EXPECT_FALSE(media::PostcardSet::Open("Noflag", 7, host, Grey(416, 312, 100), Grey(430, 44, 0)));
    ASSERT_FALSE(BoxTexts().empty());
    // Checked before the second Open, which could add a report of its own.
    EXPECT_NE(BoxTexts().back().find("Could not load required bitmap"), std::string::npos);
    EXPECT_FALSE(media::PostcardSet::Open("Missing", 7, host, nullptr, nullptr));
}

TEST_F(PostcardsTest, WithoutItsMovieAPhotographPageShowsTheBackground) {
    makeFolder("Nomovie", true, false);
    auto set = media::PostcardSet::Open("Nomovie", 7, host, Grey(416, 312, 100), nullptr);
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->hasMovie());
    set->show(3, nullptr);
    // The page stays in the set without its movie: the background takes the photograph's place and
    // the fourth caption still belongs to it.
    EXPECT_EQ(imgtest::BitmapPixel(back, 208, 264), RGB(100, 100, 100));
    EXPECT_EQ(captions.back(), "The capital");
}

} // namespace
