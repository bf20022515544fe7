// libFuzzer target: any bytes as a pin file a user opens, read as the Open command reads
// it (the older text form after a Yes to the update question). The list in memory must
// stay whole whatever the file holds.
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"
#include "mappins/tests/PinFuzzSetup.h"

#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "platform/win.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Setup : PinFuzzSetup {
    std::string path;
    Setup() {
        path = platform::WindowsPathOf(dir.File("fuzz.pin"));
        AddMapPin(1, 2, "kept", 308, nullptr, nullptr, nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    chunktest::WriteBytes(platform::HostPath(setup.path), chunktest::Bytes(data, data + size));
    platform::QueueMessageBoxAnswer(IDYES);
    if (LoadMapPinFile(setup.path.c_str())) {
        // A file that loads gives a list that writes and loads again.
        WriteMapPinFile(setup.path.c_str());
    } else if (GetMapPinCount() != 1 || std::strcmp(GetMapPinName(GetMapPinOrder()[0]), "kept") != 0) {
        std::abort(); // a refused file changed the list
    }
    platform::ClearMessageBoxScript();
    if (GetMapPinCount() != 1 || std::strcmp(GetMapPinName(GetMapPinOrder()[0]), "kept") != 0) {
        // A file that loaded replaced the list: the next input starts from the kept pin.
        RemoveAllMapPins();
        AddMapPin(1, 2, "kept", 308, nullptr, nullptr, nullptr);
    }
    return 0;
}
