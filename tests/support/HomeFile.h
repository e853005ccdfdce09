// Setting the home file up and forgetting it again, so each test that needs
// one starts from nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/QN_Files.h"

// Closes the home file when it was set up and clears the home file, the
// data folder's file objects, the current file and the file stack.
void ForgetHomeFile();

// The data folder the sample-data kit built for this build tree.
std::string SampleDataFolder();

// A fixture with the sample data set's home file set up; the home file is
// forgotten and the data folder cleared again at the end. A home file that a
// game started earlier in the process set up on the sample data serves as
// it is and is left to that game, with the current file put back.
class SampleHomeFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    bool gameHomeFile_ = false;
    FileClass* gameCurrentFile_ = nullptr;
};
