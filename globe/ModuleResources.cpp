/*
 * Walks the Win32 resource calls in their fixed order and stops at the first that fails, so the
 * result names exactly one step. ResourceStepName turns that result into text for messages.
 */
#include "globe/ModuleResources.h"

#include "platform/kernel.h"

ResourceStep LockModuleResource(HINSTANCE instance, LPCSTR type, int id, std::span<const std::uint8_t>& bytes) {
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(static_cast<std::uintptr_t>(id)), type);
    if (!found) {
        return ResourceStep::Find;
    }
    HGLOBAL loaded = LoadResource(instance, found);
    if (!loaded) {
        return ResourceStep::Load;
    }
    const void* data = LockResource(loaded);
    if (!data) {
        return ResourceStep::Lock;
    }
    const DWORD size = SizeofResource(instance, found);
    // The data stays mapped for the whole run after the release.
    if (FreeResource(loaded)) {
        // FreeResource returns zero on success, so a nonzero result is the failure.
        return ResourceStep::Free;
    }
    // The span is set only here, so after a failure the caller's `bytes` keeps its former value.
    bytes = std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size);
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
