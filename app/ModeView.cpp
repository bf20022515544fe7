/*
 * Finds a mode's starting view by scanning a resource of fixed-size records in order and decoding
 * the little-endian fields of the first record whose mode number matches.
 */
#include "app/ModeView.h"

#include "framework/AppInstance.h"
#include "framework/widgets/ListBoxes.h"

#include <cstdint>

namespace {

constexpr int kModePiconTable = 27000;

std::int32_t Int32At(const BYTE* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The cast restores the sign: the bytes FE FF combine to 65534, which becomes -2.
std::int16_t Int16At(const BYTE* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

} // namespace

std::optional<ModeViewRecord> FindModeViewRecord(int mode) {
    // A program without the table simply has no mode views: no report for each change.
    if (!FindResource(GetAppInstance(), MAKEINTRESOURCE(kModePiconTable), RT_RCDATA))
        return std::nullopt;
    const std::span<const BYTE> table = framework::LoadPiconResources(GetAppInstance(), kModePiconTable);
    // Testing the end of the record rather than its start keeps a partial record at the tail from
    // being read.
    for (std::size_t at = 0; at + framework::kPiconRecordSize <= table.size(); at += framework::kPiconRecordSize) {
        const BYTE* record = table.data() + at;
        if (framework::IsEndPiconRecord(record))
            break;
        if (Int16At(record + 20) == mode)
            return ModeViewRecord{Int32At(record), Int32At(record + 4), Int16At(record + 16)};
    }
    return std::nullopt;
}
