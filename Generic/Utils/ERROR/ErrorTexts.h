// The string-table texts of the error codes. The program's string table carries them;
// RegisterErrorTexts puts them into the platform's table for runs (and tests) whose
// resources do not.
#pragma once

#include <span>

struct ErrorText {
    int code;
    const char* text;
};

// Every error text, in code order.
std::span<const ErrorText> ErrorTexts();
// Adds every error text to the platform string table.
void RegisterErrorTexts();
