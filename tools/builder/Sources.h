// The open data the builder reads: npm packages installed under one node_modules folder.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace builder {

class Sources {
 public:
  explicit Sources(std::filesystem::path nodeModules) : root_(std::move(nodeModules)) {}

  // Parses a JSON file of a package, e.g. "world-countries/countries.json"; a missing
  // or malformed file throws with its path.
  nlohmann::json readJson(const std::string& relativePath) const;
  std::filesystem::path path(const std::string& relativePath) const { return root_ / relativePath; }

 private:
  std::filesystem::path root_;
};

}  // namespace builder
