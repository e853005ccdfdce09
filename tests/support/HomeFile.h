// Setting the home file up and forgetting it again, so each test that needs
// one starts from nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Closes the home file when it was set up and clears the home file, the
// data folder's file objects, the current file and the file stack.
void ForgetHomeFile();

// The data folder the sample-data kit built for this build tree.
std::string SampleDataFolder();

// A fixture with the sample data set's home file set up; the home file is
// forgotten and the data folder cleared again at the end.
class SampleHomeFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
