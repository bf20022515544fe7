// Postcard text: the folder from the directory, the list files, caption lines of good
// and damaged files, the page arithmetic and the fitting of pictures.
#include "media/pictures/POSTCARD/PostcardText.h"
#include "media/tests/MediaFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Writes small text files byte by byte and builds directory records in memory, then checks what
// the postcard readers make of them. The readers return optionals or empty lists when something is
// missing, and the caption reader also reports in a message box. Page arithmetic and picture
// fitting need no files and are checked on plain values.
class PostcardTextTest : public MediaFixture {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps each CR and LF as given. The stream is a temporary, so the file is
        // closed before its path is returned to a reader.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
};

TEST_F(PostcardTextTest, DirectoryRecordsGiveFoldersCutAtTheirFirstBlank) {
    std::vector<BYTE> dir;
    // A record has 11 bytes: the index with its low byte first, so 300 is 2C 01, then eight
    // characters padded with blanks and a zero. "Alabama" gets one blank, where the reader cuts
    // it; "Amer_Sam" fills the field and ends at the zero.
    auto add = [&](int index, const char* name) {
        dir.push_back(static_cast<BYTE>(index));
        dir.push_back(static_cast<BYTE>(index >> 8));
        char field[9] = {};
        std::snprintf(field, sizeof field, "%-8s", name);
        dir.insert(dir.end(), field, field + 9);
    };
    add(1, "Afghanis");
    add(300, "Alabama");
    add(2, "Amer_Sam");
    EXPECT_EQ(media::FindPostcardDir(dir, 300).value_or("?"), "Alabama");
    EXPECT_EQ(media::FindPostcardDir(dir, 2).value_or("?"), "Amer_Sam"); // the last record
    EXPECT_FALSE(media::FindPostcardDir(dir, 3));
    EXPECT_EQ(media::MakePostcardDirPath("Alabama"), "postcard\\Alabama\\");
    // Of 33 bytes 29 remain, so the third record, which starts at 22, has only 7 of its 11.
    dir.erase(dir.end() - 4, dir.end()); // a torn record is not read
    EXPECT_FALSE(media::FindPostcardDir(dir, 2));
}

TEST_F(PostcardTextTest, ListFilesReadTheSameWithCrAndCrLfAndCutLongLines) {
    const std::string longLine(120, 'x');
    // The last line has no line end here but has one in the other file, and both must give three
    // entries.
    const auto mac = media::ReadPostcardList(write("a.txt", "Kabul\rThe Hindu Kush\r" + longLine));
    const auto dos = media::ReadPostcardList(write("b.txt", "Kabul\r\nThe Hindu Kush\r\n" + longLine + "\r\n"));
    ASSERT_EQ(mac.size(), 3u);
    EXPECT_EQ(mac, dos);
    EXPECT_EQ(mac[2].size(), 80u);
    EXPECT_TRUE(media::ReadPostcardList(path("missing.txt")).empty());
    // Only the first 1600 bytes count.
    std::string big;
    // 400 lines of four bytes fill the limit of 1600 exactly, so the line added below lies wholly
    // beyond it.
    for (int i = 0; i < 400; ++i)
        big += "abc\r";
    EXPECT_EQ(media::ReadPostcardList(write("c.txt", big)).size(), 400u);
    EXPECT_EQ(media::ReadPostcardList(write("d.txt", big + "more\r")).size(), 400u);
    // Mac text becomes the program's text.
    const auto accented = media::ReadPostcardList(write("e.txt", "S\x8Eo Tom\x8E"));
    // 8E is e acute in Mac Roman and E9 is the same letter in the Windows code page.
    EXPECT_EQ(accented.at(0), "S\xE9o Tom\xE9");
}

TEST_F(PostcardTextTest, CaptionLinesCollapseEmptyLinesAndReportDamage) {
    // Lines are counted from 1, and a run of line ends in any mixture counts as one. A caption can
    // therefore never be an empty line.
    const std::string captions = write("caption.txt", "First page\r\n\r\nSecond page\r\r\rThird\n");
    EXPECT_EQ(media::ReadCaptionLine(captions, 1).value_or("?"), "First page");
    EXPECT_EQ(media::ReadCaptionLine(captions, 2).value_or("?"), "Second page");
    EXPECT_EQ(media::ReadCaptionLine(captions, 3).value_or("?"), "Third");
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(media::ReadCaptionLine(captions, 4));
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("Caption 4 not available"), std::string::npos);

    // A damaged file: a runaway first line, then a byte 255 that ends the text early.
    const std::string damaged = write("bad.txt", std::string(1500, 'y') + "\rSecond\r\xFFThird\r");
    EXPECT_EQ(media::ReadCaptionLine(damaged, 1).value_or("").size(), 999u);
    EXPECT_FALSE(media::ReadCaptionLine(damaged, 2));
    const std::string stopped = write("stop.txt", "One\r\xFFTwo\r");
    EXPECT_FALSE(media::ReadCaptionLine(stopped, 2));
    EXPECT_FALSE(media::ReadCaptionLine(path("none.txt"), 1));
    EXPECT_FALSE(media::ReadCaptionLine(write("empty.txt", ""), 1));
}

TEST_F(PostcardTextTest, PagesOfFivePhotographsAndTwoFlagsWrapBothWays) {
    // Three text pages come first, so photographs are 3 to 7, flags 8 and 9, and the last page is
    // 3 + 5 + 2 - 1 = 9. The movie frame is the page less 3, which makes page 7 frame 4.
    const media::PostcardPages pages{5, 2};
    EXPECT_EQ(pages.lastPage(), 9);
    EXPECT_EQ(pages.next(9), 0);
    EXPECT_EQ(pages.previous(0), 9);
    EXPECT_EQ(pages.kind(2), media::PostcardPageKind::Text);
    EXPECT_EQ(pages.kind(3), media::PostcardPageKind::Photograph);
    EXPECT_EQ(pages.movieFrame(7), 4);
    EXPECT_EQ(pages.kind(8), media::PostcardPageKind::Flag);
    EXPECT_EQ(pages.flagPicture(8), "flag.bmp");
    EXPECT_EQ(pages.flagPicture(9), "flag2.bmp");
    const media::PostcardPages bare{0, 0};
    EXPECT_EQ(bare.lastPage(), 2);
    EXPECT_EQ(bare.next(2), 0);
}

TEST(FitRect, PicturesFillTheHeightOrTheWidthCentred) {
    // A 300 by 100 picture at the full width of 384 is 128 high, leaving 64 above and below, so
    // its top is 200.
    const RECT wide = media::FitRect(384, 256, 300, 100, 16, 136);
    EXPECT_EQ(wide.left, 16);
    EXPECT_EQ(wide.right, 400);
    EXPECT_EQ(wide.top, 136 + (256 - 128) / 2);
    EXPECT_EQ(wide.bottom - wide.top, 128);
    const RECT tall = media::FitRect(160, 80, 100, 100, 247, 133);
    EXPECT_EQ(tall.top, 133);
    EXPECT_EQ(tall.bottom, 213);
    EXPECT_EQ(tall.left, 247 + 40);
    EXPECT_EQ(tall.right - tall.left, 80);
    // A picture of size 0 must give an empty rectangle rather than a division by zero.
    const RECT none = media::FitRect(160, 80, 0, 0, 5, 6);
    EXPECT_EQ(none.right - none.left, 0);
}

} // namespace
