// Test fixture for code that reports errors: the error texts are in the string table, the
// handler is set up with noExit (fatal and refused reports return), and the box script and
// log start empty. Boxes shown are read back with Boxes().
#pragma once

#include "platform/win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ErrorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The boxes shown so far.
    static const std::vector<platform::MessageBoxRecord>& Boxes();
    // The texts of the boxes shown so far.
    static std::vector<std::string> BoxTexts();
    // Queues answers for the next boxes.
    static void Answer(std::initializer_list<int> answers);
};
