// The postcard folders: folder names, the directory resource, and what a built country's
// folder holds: its flag, captions, page pictures and profile text.
#include <gtest/gtest.h>

#include <set>

#include "tools/builder/Postcards.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// The names already given out carry over from one call to the next, so the order of these checks
// matters. "Americana" cuts to "American", which the first call took, so its last letter gives way
// to a digit: "America1", still eight characters.
TEST(PostcardFolders, NamesAreEightCharactersAndUnique) {
  std::vector<std::string> taken;
  EXPECT_EQ(PostcardFolderName("American Samoa", taken), "American");
  EXPECT_EQ(PostcardFolderName("Amer Sam", taken), "Amer_Sam");
  EXPECT_EQ(PostcardFolderName("Americana", taken), "America1");
  // The byte F4 and the apostrophe are dropped and the space becomes an underscore; "Cte_dIvoire"
  // is then cut to eight.
  EXPECT_EQ(PostcardFolderName("C\xF4te d'Ivoire", taken), "Cte_dIvo");
  EXPECT_EQ(PostcardFolderName("???", taken), "Country");
}

TEST(PostcardFolders, ProfilesAreCrLfText) {
  CountryProfile p;
  p.capital = "Paris";
  p.background = "A long story.";
  const std::string text = ProfileText("France", p);
  // Only the two fields set above get a heading; a section is heading, value and blank line.
  EXPECT_EQ(text, "France\r\n\r\nCapital\r\nParis\r\n\r\nBackground\r\nA long story.\r\n\r\n");
}

class PostcardFoldersTest : public GeneratedDataTest {};

TEST_F(PostcardFoldersTest, EveryDirectoryEntryHasItsFolder) {
  const Bytes* dir = data_->resources.findRcdata(kPostcardDirectoryId);
  ASSERT_TRUE(dir);
  // An exact multiple of 11 also keeps the loop's reads, up to at + 10, inside the resource.
  ASSERT_EQ(dir->size() % 11, 0u);
  EXPECT_GT(dir->size() / 11, 150u);
  std::set<std::string> names;
  std::string france;
  for (std::size_t at = 0; at < dir->size(); at += 11) {
    std::string name(reinterpret_cast<const char*>(dir->data() + at + 2), 8);
    EXPECT_EQ((*dir)[at + 10], 0);
    // A name that fills all eight characters has no blank; find then gives npos and substr keeps
    // it whole.
    name = name.substr(0, name.find(' '));
    EXPECT_TRUE(names.insert(name).second) << name;
    const std::string folder = "postcard/" + name + "/";
    for (const std::string file : {"flag.bmp", "caption.txt", "flgnames.txt", "caplist.txt"})
      EXPECT_TRUE(data_->files.count(folder + file)) << folder << file;
    for (const char* ext : {".bm0", ".bm1", ".bm2", ".bm3", ".txt"})
      EXPECT_TRUE(data_->files.count(folder + name + ext)) << folder << name << ext;
    if (name == "France") france = folder;
  }
  ASSERT_FALSE(france.empty());
  const Bytes& captions = data_->files.at(france + "caption.txt");
  EXPECT_EQ(std::count(captions.begin(), captions.end(), '\r'), 4);  // three text pages and the view from above
  const Bytes& profile = data_->files.at(france + "France.txt");
  const std::string text(profile.begin(), profile.end());
  EXPECT_NE(text.find("Paris"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  const Bytes& page = data_->files.at(france + "France.bm1");
  // Offset 28 is the 14-byte file header plus 14 bytes into the info header. The width sits at 18,
  // low byte first: 160 + 1 * 256 = 416.
  EXPECT_EQ(page[28], 4);  // bits per pixel
  EXPECT_EQ(page[18] | (page[19] << 8), 416);
}

}  // namespace
}  // namespace builder
