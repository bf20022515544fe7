/*
 * Writes the fixed-size table of chunk files and folders, each folder directly followed by its
 * children.
 */
#include "tools/builder/FileHierarchy.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace builder {
namespace {

constexpr std::size_t kNameField = 32;

// Each entry takes 2 + 32 + 32 = 66 bytes, which is kFileHierarchyEntrySize.
void Entry(Bytes& out, std::int16_t children, const std::string& segment, const std::string& diskName) {
  PutI16LE(out, children);
  PutFixedString(out, segment, kNameField);
  PutFixedString(out, diskName, kNameField);
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

Bytes BuildFileHierarchy() {
  Bytes out;
  Entry(out, 0, "buttons", "BUTTONS.CHK");
  // The child count comes from the same array as the loop below, so the two cannot disagree.
  Entry(out, static_cast<std::int16_t>(std::size(kPinListNames)), "mappins", "MAPPINS");
  for (const char* name : kPinListNames) Entry(out, 0, name, Upper(name) + ".PIN");
  PutI16LE(out, -1);
  out.insert(out.end(), 2 * kNameField, '!');
  return out;
}

}  // namespace builder
