// Feeds arbitrary bytes to the .res reader and to every template parser.
#include "platform/kernel/ResFile.h"
#include "platform/kernel/ResTemplates.h"

#include <cstddef>
#include <cstdint>

// Hands one input unchanged to each parser in turn and ignores the results, so a run fails by
// crashing or by a sanitizer report. A string block holds 16 strings, hence slots 0 to 15.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const BYTE> bytes(data, size);
    std::vector<platform::ResEntry> entries;
    std::string error;
    platform::ParseResFile(bytes, entries, error);
    platform::ParseMenuTemplate(bytes);
    platform::ParseDialogTemplate(bytes);
    platform::ParseAcceleratorTable(bytes);
    platform::ParseIconGroup(bytes);
    platform::ParseCursorImage(bytes);
    std::string text;
    for (UINT slot = 0; slot < 16; ++slot)
        platform::ParseStringBlock(bytes, slot, text);
    return 0;
}
