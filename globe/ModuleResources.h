// Access to the program module's data resources for the globe and place code: found,
// loaded and locked in place, never copied, with their size so that every read can be
// bounded by it.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <span>

// The step of the find, load, lock, free sequence that failed.
enum class ResourceStep { None, Find, Load, Lock, Free };

constexpr std::uintptr_t kRcDataType = 10; // RT_RCDATA

// Finds, loads and locks resource `id` of `type` (a type name such as "TILE", or
// MAKEINTRESOURCE of a numbered type) and sets `bytes` to its data, which stays valid for
// the whole run. Returns the step that failed, or ResourceStep::None.
ResourceStep LockModuleResource(HINSTANCE instance, LPCSTR type, int id, std::span<const std::uint8_t>& bytes);
// The call a step stands for in failure texts: "FindResource", "LoadResource", ...
const char* ResourceStepName(ResourceStep step);
