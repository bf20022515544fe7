#include "tools/builder/ResourcePack.h"

#include "platform/kernel/ResWriter.h"

namespace builder {
namespace {

// A key as the writer takes it: MAKEINTRESOURCE of a number, or the text.
LPCSTR KeyArgument(const ResourceKey& key) { return key.isNumber() ? MAKEINTRESOURCE(key.id) : key.text.c_str(); }

}  // namespace

Bytes PackResources(const ResourceList& resources) {
  platform::ResWriter writer;
  for (const Resource& r : resources.all()) writer.Add(KeyArgument(r.type), KeyArgument(r.name), r.data);
  return writer.Bytes();
}

}  // namespace builder
