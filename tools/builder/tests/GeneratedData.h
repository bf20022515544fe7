// The data set built once from the real sources for the tests that read it back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/tests/TestFolder.h"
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
  static std::vector<std::unique_ptr<testsupport::TestFolder>> folders;
  folders.push_back(std::make_unique<testsupport::TestFolder>("terrox-" + name + "-"));
  return folders.back()->path();
}

}  // namespace builder
