// libFuzzer target: the files a pin links to. The input is cut into a text file (a
// length-prefixed piece), one byte choosing the picture's kind (".jpg" or ".bmp") and the
// picture file (the rest). Both are read as the pin dialog and the old-format import read
// them and attached to a pin, the text is read back in each text form, and the list is
// saved to a pin file and opened again, which must give the pin its text and picture as
// they were attached.
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"
#include "mappins/tests/PinFuzzSetup.h"

#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PinFuzzSetup setup;
    platform::ClearMessageBoxLog();
    fuzz::Pieces pieces(data, size);
    const std::string textPath = platform::WindowsPathOf(setup.dir.File("linked.txt"));
    chunktest::WriteBytes(platform::HostPath(textPath), pieces.take());
    const std::string picturePath =
        platform::WindowsPathOf(setup.dir.File(pieces.byte() % 2 ? "linked.bmp" : "linked.jpg"));
    chunktest::WriteBytes(platform::HostPath(picturePath), pieces.rest());

    RemoveAllMapPins();
    const int pin = AddMapPin(1, 2, "linked", 308, nullptr, nullptr, nullptr);
    if (pin <= 0)
        std::abort();
    MapPinEntry* entry = FindMapPin(pin);
    if (!entry)
        std::abort();
    std::vector<std::uint8_t> stored;
    const bool text = ReadPinTextFile(textPath.c_str(), 30000, stored);
    if (text) {
        entry->setText(PinBlob{"TEXT", PinBlobName(entry->name, "TEXT"), 0, 0, std::move(stored)});
        entry->textForm = TextFormWindows;
    }
    PinBlob linked;
    const bool picture = ReadPinPictureFile(picturePath.c_str(), linked);
    if (picture) {
        linked.chunkName = PinBlobName(entry->name, linked.type);
        entry->setPicture(std::move(linked));
    }
    SetMapPinsAltered(1);
    for (int form = 0; form < 4; ++form)
        StoredFromPinText(PinTextFromStored(entry->text().bytes, form));
    const PinBlob attachedText = entry->text();
    const std::vector<std::uint8_t> attachedPicture = entry->picture().bytes;

    const std::string pinFile = platform::WindowsPathOf(setup.dir.File("links.pin"));
    if (!WriteMapPinFile(pinFile.c_str()))
        return 0;
    platform::ClearMessageBoxScript();
    if (!LoadMapPinFile(pinFile.c_str()) || GetMapPinCount() != 1)
        std::abort(); // the program's own file does not open again
    const MapPinEntry* again = FindMapPin(GetMapPinOrder()[0]);
    if (!again || (text && again->text().bytes != attachedText.bytes) ||
        (picture && again->picture().bytes != attachedPicture))
        std::abort(); // a link was not kept as attached
    return 0;
}
