/*
 * Keeps resources in the order added, one per type and name: add consults find before storing, and
 * a pointer from find is only sure to hold until the next add.
 */
#include "tools/builder/ResourceList.h"

#include <stdexcept>

namespace builder {

void ResourceList::add(ResourceKey type, ResourceKey name, Bytes data) {
  if (find(type, name)) {
    throw std::logic_error("resource generated twice: " + (name.isNumber() ? std::to_string(name.id) : name.text));
  }
  resources_.push_back({std::move(type), std::move(name), std::move(data)});
}

const Bytes* ResourceList::find(const ResourceKey& type, const ResourceKey& name) const {
  for (const Resource& r : resources_) {
    if (r.type == type && r.name == name) return &r.data;
  }
  return nullptr;
}

}  // namespace builder
