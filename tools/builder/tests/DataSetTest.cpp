// The data set as a whole: the same sources give the same bytes, and the install
// folder has what the program needs at start.
#include <gtest/gtest.h>

#include "tools/builder/InstallFolder.h"
#include "tools/builder/ResourcePack.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

TEST(DataSet, TheSameSourcesGiveTheSameBytes) {
  const DataSet* first = GeneratedData();
  if (!first) GTEST_SKIP() << "sample-data sources not installed";
  BuildOptions options;
  options.sources = TERROX_DATA_SOURCES;
  options.facts = TERROX_DATA_FACTS;
  // GeneratedData keeps its result for the whole process, so the comparison needs a fresh build
  // made from the same two folders.
  DataSet second = BuildDataSet(options);
  // Equal counts, together with every first name being found in the second build, prove that
  // neither build has a file the other lacks.
  ASSERT_EQ(second.files.size(), first->files.size());
  for (const auto& [name, bytes] : first->files) {
    // Stops before at(), which would throw on a missing name.
    ASSERT_TRUE(second.files.count(name)) << name;
    EXPECT_TRUE(second.files.at(name) == bytes) << name << " differs between two builds";
  }
}

TEST(DataSet, TheInstallFolderHasTheFilesTheProgramOpensAtStart) {
  const DataSet* data = GeneratedData();
  if (!data) GTEST_SKIP() << "sample-data sources not installed";
  for (const char* file : {kSettingsFile, kPaletteFile, kPalTableFile, kBlendFile, kPoliticalClutFile, kFontFile,
                           kDataResourceFile, kHelpFile, "dibs/minicons.bmp", "chunks/BUTTONS.CHK"}) {
    EXPECT_TRUE(data->files.count(file)) << file;
  }
  auto root = ScratchFolder("install");
  // The scratch folder starts empty, so each directory found below was made by this call,
  // including MAPPINS nested inside chunks.
  CreateInstallFolders(root);
  for (const char* folder : {"dibs", "sounds", "stats", "avi", "help", "chunks", "chunks/MAPPINS"}) {
    EXPECT_TRUE(std::filesystem::is_directory(root / folder)) << folder;
  }
}

}  // namespace
}  // namespace builder
