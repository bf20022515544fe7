// libFuzzer target: any bytes as the quiz's custom question file "customqu.txt". A file
// that loads gives a question for every draw of the deck, each with its answers arranged
// in every slot order.
#include "game/QuizQuestions.h"

#include "platform/tests/FuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::CustomQuestionFile file;
    std::string error;
    if (!file.load(fuzz::WriteInput("customqu.txt", data, size), &error))
        return 0;
    for (std::size_t k = 0; k < file.lineCount() && k < 64; ++k) {
        const auto question = file.question(k);
        if (!question)
            std::abort(); // a file that loaded has a good line for every draw
        for (int slot = 0; slot < 3; ++slot)
            game::ArrangeAnswers(*question, slot);
    }
    return 0;
}
