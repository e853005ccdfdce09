// Setting the home file up and forgetting it again, so each test that needs
// one starts from nothing.
#pragma once

#include <string>

// Closes the home file when it was set up and clears the home file, the
// data folder's file objects, the current file and the file stack.
void ForgetHomeFile();

// The data folder the sample-data kit built for this build tree.
std::string SampleDataFolder();
