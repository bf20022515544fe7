// terrox-data: builds the sample-data install folder from the open sources.
//   terrox-data --sources <node_modules> --facts <facts folder> --out <install folder> [--full | --test]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/builder/DataSet.h"
#include "tools/builder/InstallFolder.h"

namespace {

constexpr const char* kHelp =
    "usage: terrox-data --sources DIR --facts DIR --out DIR [--full | --test]\n"
    "Builds the sample data (places, pictures, pins, fonts, settings) into an install folder.\n"
    "  --sources DIR  the open-data packages npm installed (tools/builder/node_modules)\n"
    "  --facts DIR    the builder's fact tables (tools/builder/facts)\n"
    "  --out DIR      the install folder to write; made if missing\n"
    "  --full         the tables that match terrox-movies --full (full globe grids, larger city tiles)\n"
    "  --test         the smallest data set, for the tests\n"
    "  --help         shows this text\n";

// Exit code 2 marks a bad command line, apart from 1 for a build that failed and 0 for success or
// --help.
int Usage() {
  std::fputs(kHelp, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  builder::BuildOptions options;
  std::filesystem::path out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the following word as the option's value and moves i past it, so the loop does not
    // read it as an option. At the end of the line it gives an empty string, which the check after
    // the loop turns into the usage text.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--sources") {
      options.sources = value();
    } else if (arg == "--facts") {
      options.facts = value();
    } else if (arg == "--out") {
      out = value();
    } else if (arg == "--full") {
      // --full and --test set the same field, so the later one on the line wins.
      options.profile = builder::Profile::Full;
    } else if (arg == "--test") {
      options.profile = builder::Profile::Test;
    } else {
      return Usage();
    }
  }
  if (options.sources.empty() || options.facts.empty() || out.empty()) return Usage();
  // Set only after the check above, since it is derived from the output folder.
  options.scratch = out / ".speech";
  try {
    // The whole data set is held in memory before the install folders are made, so an exception
    // here skips the writing below.
    builder::DataSet data = builder::BuildDataSet(options);
    builder::CreateInstallFolders(out);
    // The names are paths relative to the install folder; the folders are created first so that
    // the files have somewhere to go.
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
