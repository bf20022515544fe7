/*
 * Opens a package file as a stream and parses it whole, rethrowing the parser's exception as a
 * runtime_error so that both failures have one type.
 */
#include "tools/builder/Sources.h"

#include <fstream>
#include <stdexcept>

namespace builder {

nlohmann::json Sources::readJson(const std::string& relativePath) const {
  std::ifstream in(path(relativePath), std::ios::binary);
  if (!in) throw std::runtime_error("missing source file " + path(relativePath).string());
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("cannot parse " + path(relativePath).string() + ": " + e.what());
  }
}

}  // namespace builder
