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
      d = std::make_unique<DataSet>(BuildDataSet({TERROX_DATA_SOURCES, TERROX_DATA_FACTS, Profile::Quick}));
    }
    return d;
  }();
  return data.get();
}

}  // namespace builder
