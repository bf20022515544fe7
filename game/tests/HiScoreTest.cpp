#include "game/HiScore.h"
#include "game/tests/GameTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace game;

namespace {

HiScore::Defaults Names() {
    HiScore::Defaults names;
    for (int i = 0; i < kHiScoreRows; ++i)
        names[static_cast<std::size_t>(i)] = "Default " + std::to_string(i + 1);
    return names;
}

std::unique_ptr<HiScore> Table() { return std::make_unique<HiScore>(64, 128, nullptr, Names()); }

std::string FileText(const GameTestFolder& folder) {
    std::ifstream in(folder.path() / kHiScoreFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(HiScore, AMissingFileGivesTheDefaults) {
    GameTestFolder folder;
    auto table = Table();
    ASSERT_EQ(table->count(), 10);
    EXPECT_EQ(table->row(0).name, "Default 1");
    EXPECT_EQ(table->row(0).rating, 800);
    EXPECT_EQ(table->row(9).rating, 200);
}

TEST(HiScore, AddPlacesRatingsAndRefusesThoseBelowTheTenth) {
    GameTestFolder folder;
    auto table = Table();
    EXPECT_EQ(table->add("Zero", 0), 0);
    EXPECT_EQ(table->add("Low", 199), 0) << "below the tenth of a full table";
    EXPECT_EQ(table->add("Equal tenth", 200), 10) << "an equal rating goes above the old one";
    EXPECT_EQ(table->row(9).name, "Equal tenth");
    EXPECT_EQ(table->add("Top", 1000), 1);
    EXPECT_EQ(table->row(1).name, "Default 1");
    EXPECT_EQ(table->count(), 10);
    table->clear();
    EXPECT_EQ(table->add("Only", 5), 1);
    EXPECT_EQ(table->add("Second", 5), 1);
    EXPECT_EQ(table->row(1).name, "Only");
}

TEST(HiScore, KeepsClearsAndResetsThroughItsFile) {
    GameTestFolder folder;
    {
        auto table = Table();
        table->add("  Spaced Ann", 900);
        table->add("A very long player name indeed", 850);
    }
    {
        auto table = Table();
        ASSERT_EQ(table->count(), 10);
        EXPECT_EQ(table->row(0).name, "  Spaced Ann") << "leading blanks survive the file";
        EXPECT_EQ(table->row(0).rating, 900);
        EXPECT_EQ(table->row(1).name, std::string("A very long player name indeed").substr(0, kHiScoreNameMax));
        table->clear();
    }
    EXPECT_NE(FileText(folder).find("number_of_names=0"), std::string::npos);
    {
        auto table = Table();
        EXPECT_EQ(table->count(), 0) << "a cleared table stays empty, not the defaults";
        table->reset();
        EXPECT_EQ(table->count(), 10);
    }
    EXPECT_EQ(Table()->row(0).name, "Default 1");
}

TEST(HiScore, ADamagedFileLosesOnlyItsBadRows) {
    GameTestFolder folder;
    folder.write(kHiScoreFile, "[NumNames]\nnumber_of_names=3\n[Names]\nPlayer(1)=Ann\nPlayer(2)=Bob\n"
                               "[Scores]\nPlayer(1)=abc\nPlayer(2)=450\n");
    auto table = Table();
    ASSERT_EQ(table->count(), 2);
    EXPECT_EQ(table->row(0).name, "Default 3") << "missing name and rating fall back to row 3's";
    EXPECT_EQ(table->row(0).rating, 600);
    EXPECT_EQ(table->row(1).name, "Bob");
}

TEST(HiScore, RatingTexts) {
    EXPECT_EQ(HiScore::RatingText(1000), "100%");
    EXPECT_EQ(HiScore::RatingText(999), "99.9%");
    EXPECT_EQ(HiScore::RatingText(200), "20.0%");
}
