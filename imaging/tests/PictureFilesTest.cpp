// Pictures kept as a JPEG and a BMP of one name: the extension setters and the reader
// that tries the forms in the order its caller gives.
#include "imaging/PictureFiles.h"
#include "imaging/DIB.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

using namespace imgtest;

namespace {

class PictureFilesTest : public ImagingFixture {
protected:
    // "<name>.bmp": a 24-bit 2 x 2 picture.
    static void Bmp(const std::string& name) {
        LockedDib dib(NewDib(24, 2, 2, Bytes(DibStride(2, 24) * 2, 7)));
        ASSERT_EQ(DibToFile(TempPath(name + ".bmp").c_str(), dib.dib), 1);
    }
    // "<name>.jpg": an 8 x 8 grey JPEG.
    static void Jpeg(const std::string& name) {
        WriteFile(TempPath(name + ".jpg"), EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 128)));
    }
    // The width and depth of a read picture, released; {0, 0} for none.
    static std::pair<int, int> Shape(HDIB dib) {
        if (!dib)
            return {0, 0};
        std::pair<int, int> shape;
        {
            DibLock lock(dib);
            shape = {lock->biWidth, lock->biBitCount};
        }
        GlobalFree(dib);
        return shape;
    }
};

TEST_F(PictureFilesTest, ExtensionSettersOverwriteTheLastThreeCharacters) {
    char name[] = "dibs\\rttnhead.bmp";
    EXPECT_EQ(SetExtensionJpg(name), 3);
    EXPECT_STREQ(name, "dibs\\rttnhead.jpg");
    EXPECT_EQ(SetExtensionBmp(name), 3);
    EXPECT_STREQ(name, "dibs\\rttnhead.bmp");
    char tiny[] = "ab";
    EXPECT_EQ(SetExtensionJpg(tiny), 0);
    EXPECT_STREQ(tiny, "ab");
    EXPECT_EQ(SetExtensionBmp(nullptr), 0);
}

TEST_F(PictureFilesTest, TheFormsAreTriedInTheCallersOrder) {
    LoadPalette();
    Bmp("both");
    Jpeg("both");
    Bmp("bmponly");
    Jpeg("jpgonly");
    using imaging::PictureForm;
    struct Case {
        const char* name;
        std::initializer_list<PictureForm> order;
        int jpegBits;
        const char* used; // null: nothing reads
        std::pair<int, int> shape;
    };
    const Case cases[] = {
        {"both.xyz", imaging::kJpegThenBmp, 24, "both.jpg", {8, 24}},
        {"both.xyz", imaging::kJpegThenBmp, 8, "both.jpg", {8, 8}},
        {"both.jpg", imaging::kBmpThenJpeg, 8, "both.bmp", {2, 24}},
        {"bmponly.jpg", imaging::kJpegThenBmp, 8, "bmponly.bmp", {2, 24}},
        {"jpgonly.bmp", imaging::kBmpThenJpeg, 8, "jpgonly.jpg", {8, 8}},
        {"jpgonly.bmp", {PictureForm::Bmp}, 8, nullptr, {0, 0}},
        {"none.bmp", imaging::kJpegThenBmp, 8, nullptr, {0, 0}},
    };
    for (const Case& c : cases) {
        std::string used = "untouched";
        EXPECT_EQ(Shape(imaging::ReadPictureFile(TempPath(c.name), c.order, c.jpegBits, &used)), c.shape) << c.name;
        EXPECT_EQ(used, c.used ? TempPath(c.used) : std::string("untouched")) << c.name;
    }
    EXPECT_TRUE(Reports().empty());
}

} // namespace
