// The data set built once from the real sources for the tests that read it back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tools/builder/DataSet.h"

namespace builder {

// Null when the sources are not installed (the tests then skip).
inline const DataSet* GeneratedData() {
  static std::unique_ptr<DataSet> data = [] {
    std::unique_ptr<DataSet> d;
    if (std::filesystem::exists(std::filesystem::path(TERROX_DATA_SOURCES) / "world-atlas")) {
      BuildOptions options;
      options.sources = TERROX_DATA_SOURCES;
      options.facts = TERROX_DATA_FACTS;
      d = std::make_unique<DataSet>(BuildDataSet(options));
    }
    return d;
  }();
  return data.get();
}

// A fixture over the generated data set that skips its tests when the sources are missing.
class GeneratedDataTest : public testing::Test {
 protected:
  void SetUp() override {
    data_ = GeneratedData();
    if (!data_) GTEST_SKIP() << "sample-data sources not installed";
  }
  const DataSet* data_ = nullptr;
};

// An empty folder of this test process, removed when the process ends. ctest runs each
// test in a process of its own and several at once, so a fixed folder name would let
// one test delete the files another is reading.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  struct Folders {
    std::vector<std::filesystem::path> made;
    ~Folders() {
      std::error_code ignored;
      for (const auto& p : made) std::filesystem::remove_all(p, ignored);
    }
  };
  static Folders folders;
  auto path = std::filesystem::temp_directory_path() / ("terrox-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  folders.made.push_back(path);
  return path;
}

}  // namespace builder
