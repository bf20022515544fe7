/*
 * Counts the holders of a shared object and reports unbalanced use through ErrorReport. Hash and
 * order both come from the address, so two such objects are equal only when they are the same one.
 */
#include "Generic/Utils/CLASSLIB/RefCountObj.h"

#include "Generic/Utils/ERROR/Error.h"

#include <cstdint>

namespace {
constexpr char kModuleName[] = "Generic/Utils/CLASSLIB/REFCNOBJ";
}

RefCountObj::~RefCountObj() {
    if (holdCount_ != 0)
        ErrorReport(kModuleName, __LINE__, "Object destroyed while still referenced");
}

int RefCountObj::hash() const {
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) >> 2));
}

int RefCountObj::isLess(const Object& other) const {
    return reinterpret_cast<std::uintptr_t>(this) < reinterpret_cast<std::uintptr_t>(&other) ? 1 : 0;
}

int RefCountObj::hold() {
    // The unsigned addition makes the wrap well defined: 32767 becomes -32768.
    holdCount_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(holdCount_) + 1u);
    return 1;
}

int RefCountObj::release() {
    if (holdCount_ == 0) {
        // The count stays at 0, so a surplus release does not upset later holds.
        ErrorReport(kModuleName, __LINE__, "Object released when not held.");
        return 1;
    }
    --holdCount_;
    return 1;
}

int RefManager::manage(void*) { return 1; }
