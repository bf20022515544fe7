// A list of 16-bit place ids read in place from a resource, little-endian, bounded by
// the resource's size.
#pragma once

#include "globe/records/ByteOrder.h"
#include "globe/records/PlaceRecord.h"

#include <cstddef>
#include <span>

class PlaceIdList {
public:
    PlaceIdList() = default;
    explicit PlaceIdList(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Entries the resource holds (a terminating 0 included where the list has one).
    std::size_t size() const { return bytes_.size() / 2; }
    bool empty() const { return size() == 0; }
    placeID operator[](std::size_t i) const { return i < size() ? ReadLittleEndian16(bytes_.data() + 2 * i) : 0; }
    // Entries before the first 0 (or all of them when there is none).
    std::size_t lengthBeforeZero() const {
        std::size_t n = 0;
        while (n < size() && (*this)[n] != 0) {
            ++n;
        }
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
};
