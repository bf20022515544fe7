/*
 * Converts place records between packed bytes and PlaceRecord one field at a time, so neither
 * struct padding nor the host's byte order matters. Reader and writer must keep the same field
 * order and widths, or appended records no longer read back. A separate switch maps each kind to
 * its resource ids.
 */
#include "globe/records/PlaceRecord.h"

#include "globe/records/ByteOrder.h"

bool ReadPlaceRecord(std::span<const std::uint8_t> resource, std::size_t n, PlaceRecord& out) {
    // Dividing the size instead of multiplying n cannot overflow, and it ignores a partial record
    // at the end: 40 bytes hold 2 records, so n = 3 fails and out stays untouched.
    if (n == 0 || n > resource.size() / kPlaceRecordSize) {
        return false;
    }
    const std::uint8_t* p = resource.data() + (n - 1) * kPlaceRecordSize;
    // The cast keeps the bit pattern, so 0xC0000000 reads as -90 degrees.
    out.latitude = static_cast<BinaryAngle>(ReadLittleEndian32(p));
    out.longitude = static_cast<BinaryAngle>(ReadLittleEndian32(p + 4));
    out.quantity = ReadLittleEndian32(p + 8);
    out.category = ReadLittleEndian16(p + 12);
    out.nameIndex = ReadLittleEndian16(p + 14);
    out.extra = ReadLittleEndian16(p + 16);
    return true;
}

void AppendPlaceRecord(std::vector<std::uint8_t>& out, const PlaceRecord& r) {
    AppendLittleEndian32(out, static_cast<std::uint32_t>(r.latitude));
    AppendLittleEndian32(out, static_cast<std::uint32_t>(r.longitude));
    AppendLittleEndian32(out, r.quantity);
    AppendLittleEndian16(out, r.category);
    AppendLittleEndian16(out, r.nameIndex);
    AppendLittleEndian16(out, r.extra);
}

PlaceKindResources PlaceResourcesOfKind(PlaceType kind) {
    switch (kind) {
    case kPlaceCities:
        return {16025, 16028, 16029, 16030, 16031, 16032};
    case kPlaceContinents:
        return {16005, 16006, 16040, 0, 0, 0};
    case kPlaceCountries:
        return {16005, 16006, 16007, 0, 0, 0};
    case kPlaceGroups:
        return {16005, 16006, 16039, 0, 0, 0};
    case kPlaceMountains:
        return {16033, 16034, 16035, 16036, 16037, 16038};
    case kPlaceOceanDepths:
        return {16047, 16048, 16049, 16050, 16051, 16052};
    case kPlaceRivers:
        return {16019, 16020, 16021, 16022, 16023, 16024};
    case kPlaceSeasAndLakes:
        return {16041, 16042, 16043, 16044, 16045, 16046};
    case kPlaceVolcanoes:
        return {16013, 16014, 16015, 16016, 16017, 16018};
    // The chart kinds also take the countries' list box table, while continents and groups have
    // their own.
    case 13:
    case 14:
    case 15:
    case 16:
        return {16005, 16006, 16007, 0, 0, 0};
    default:
        return {0, 0, 0, 0, 0, 0};
    }
}
