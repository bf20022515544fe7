// The generated data resources, kept as (type, name, bytes) until they are packed into
// the data folder's .res file. Types and names are either numbers or texts, as in any
// Windows resource; the builder mostly uses numbered RCDATA and named types such as "DIB".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"

namespace builder {

// A resource type or name: a 16-bit number, or a text (upper-cased when packed).
struct ResourceKey {
  std::uint16_t id = 0;
  std::string text;  // empty: the key is the number

  static ResourceKey Number(std::uint16_t n) { return {n, {}}; }
  static ResourceKey Text(std::string s) { return {0, std::move(s)}; }
  bool isNumber() const { return text.empty(); }
  bool operator==(const ResourceKey&) const = default;
};

inline constexpr std::uint16_t kRtRcdata = 10;

struct Resource {
  ResourceKey type;
  ResourceKey name;
  Bytes data;
};

class ResourceList {
 public:
  // Adds a resource; a second resource with the same type and name is a builder fault.
  void add(ResourceKey type, ResourceKey name, Bytes data);
  void addRcdata(std::uint16_t id, Bytes data) {
    add(ResourceKey::Number(kRtRcdata), ResourceKey::Number(id), std::move(data));
  }

  const Bytes* find(const ResourceKey& type, const ResourceKey& name) const;
  const Bytes* findRcdata(std::uint16_t id) const {
    return find(ResourceKey::Number(kRtRcdata), ResourceKey::Number(id));
  }
  const std::vector<Resource>& all() const { return resources_; }

 private:
  std::vector<Resource> resources_;
};

}  // namespace builder
