// libFuzzer target: any bytes as "gamemix.sts", the table of the globe disc's runs per row.
// A table that loads is used as the quiz uses it: the background is put round the disc of
// a frame as high as the table (a narrow one, so that runs reach past its right edge).
#include "game/GameMix.h"

#include "Generic/Utils/ERROR/tests/FuzzErrors.h"
#include "imaging/DibRows.h"
#include "imaging/DibTypes.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/tests/FuzzInput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReportErrorsWithoutExit();
    fuzz::ForgetBoxes();
    static imgtest::LockedDib background(imgtest::NewDib(8, 640, 480, imgtest::Bytes(640 * 480, 9)));
    const auto table = game::LoadGameMixFile(platform::WindowsPathOf(fuzz::WriteInput("gamemix.sts", data, size)));
    if (!table || table->rows.empty())
        return 0;
    const int height = static_cast<int>(table->rows.size());
    imgtest::LockedDib frame(imgtest::NewDib(8, 16, height, imgtest::Bytes(static_cast<std::size_t>(16 * height), 1)));
    AviFrameCursor cursor{};
    cursor.frame = frame.p;
    BuildFrameRows(&cursor);
    game::AddBkgrdToGameGlobeFrameByMixTable(&cursor, background.p, *table);
    releaseAVIFrameCursorRows(&cursor);
    return 0;
}
