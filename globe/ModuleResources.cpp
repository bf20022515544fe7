#include "globe/ModuleResources.h"

#include <map>
#include <memory>
#include <utility>

namespace {

using ResourceKey = std::pair<std::string, int>;

// Keeps every registered block at a stable address for the life of the program, like a
// module's mapped resources; a replaced block stays alive for pointers handed out before.
struct ResourceTable {
    std::map<ResourceKey, std::shared_ptr<const std::vector<std::uint8_t>>> current;
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> retired;
};

ResourceTable& Table() {
    static ResourceTable table;
    return table;
}

std::string TypeKey(LPCSTR type) {
    if (IS_INTRESOURCE(type)) {
        return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(type));
    }
    return type;
}

} // namespace

ResourceStep LockModuleResource(HINSTANCE, LPCSTR type, int id, std::span<const std::uint8_t>& bytes) {
    auto& table = Table();
    auto found = table.current.find({TypeKey(type), id});
    if (found == table.current.end()) {
        return ResourceStep::Find;
    }
    bytes = std::span<const std::uint8_t>(*found->second);
    return ResourceStep::None;
}

const char* ResourceStepName(ResourceStep step) {
    switch (step) {
    case ResourceStep::Find:
        return "FindResource";
    case ResourceStep::Load:
        return "LoadResource";
    case ResourceStep::Lock:
        return "LockResource";
    default:
        return "FreeResource";
    }
}

namespace globe {

void RegisterResource(LPCSTR type, int id, std::vector<std::uint8_t> bytes) {
    auto& table = Table();
    auto& slot = table.current[{TypeKey(type), id}];
    if (slot) {
        table.retired.push_back(slot);
    }
    slot = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void ClearResources() {
    auto& table = Table();
    for (auto& [key, block] : table.current) {
        table.retired.push_back(block);
    }
    table.current.clear();
}

} // namespace globe
