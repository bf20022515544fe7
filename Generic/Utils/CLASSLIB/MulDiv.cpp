/*
 * Scales integers by a ratio with a 64-bit product, so that a * b does not overflow before the
 * division.
 */
#include "Generic/Utils/CLASSLIB/MulDiv.h"

std::int32_t MulDiv64(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0)
        return 0;
    const auto product = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) * b);
    const auto divisor = static_cast<std::uint64_t>(static_cast<std::int64_t>(c));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product / divisor));
}

std::uint32_t UMulDiv(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (c == 0)
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(a) * b / c);
}

std::uint32_t UMulDivUp(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (c == 0)
        return 0;
    // Adding c - 1 first rounds up: 7 * 3 / 2 becomes 22 / 2 = 11, where UMulDiv gives 10. Even
    // with the largest arguments the sum fits in 64 bits.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(a) * b + c - 1) / c);
}
