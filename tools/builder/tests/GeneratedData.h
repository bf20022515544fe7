// The data set built once from the real sources for the tests that read it back.
#pragma once

#include <filesystem>
#include <memory>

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

}  // namespace builder
