// libFuzzer target: any bytes as the high-score file "terroxhi.ini". The table is read as
// the quiz opens it, takes a new rating, and is written back as it closes; what it holds
// stays within its ten rows and its names' length.
#include "game/HiScore.h"

#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = platform::WindowsPathOf(fuzz::WriteInput(game::kHiScoreFile, data, size));
    game::HiScore::Defaults names;
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = "Player " + std::to_string(i + 1);
    game::HiScore table(0, 0, nullptr, names, path);
    table.add("Fuzz", 500);
    if (table.count() > game::kHiScoreRows)
        std::abort();
    for (int i = 0; i < table.count(); ++i) {
        if (table.row(i).name.size() > game::kHiScoreNameMax)
            std::abort();
        game::HiScore::RatingText(table.row(i).rating);
    }
    return 0;
}
