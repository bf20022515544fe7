// terrox-data: builds the sample-data install folder from the open sources.
//   terrox-data --sources <node_modules> --facts <facts folder> --out <install folder> [--full | --test]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/builder/DataSet.h"
#include "tools/builder/InstallFolder.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: terrox-data --sources DIR --facts DIR --out DIR [--full | --test]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  builder::BuildOptions options;
  std::filesystem::path out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--sources") {
      options.sources = value();
    } else if (arg == "--facts") {
      options.facts = value();
    } else if (arg == "--out") {
      out = value();
    } else if (arg == "--full") {
      options.profile = builder::Profile::Full;
    } else if (arg == "--test") {
      options.profile = builder::Profile::Test;
    } else {
      return Usage();
    }
  }
  if (options.sources.empty() || options.facts.empty() || out.empty()) return Usage();
  options.scratch = out / ".speech";
  try {
    builder::DataSet data = builder::BuildDataSet(options);
    builder::CreateInstallFolders(out);
    for (const auto& [name, bytes] : data.files) builder::WriteFile(out / name, bytes);
    if (data.narrationStandIns) {
      std::printf("terrox-data: espeak-ng is missing: %d narrations are a chime\n", data.narrationStandIns);
    }
    std::printf("terrox-data: %zu files and %zu resources in %s\n", data.files.size(), data.resources.all().size(),
                out.string().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terrox-data: %s\n", e.what());
    return 1;
  }
  return 0;
}
