// A fixture with two resource files in a temporary folder, opened in turn:
// `older`, then `file`, which is current. The resource store and the current
// file are process-wide, so both files are closed again at the end, the home
// file made current and the data parameters reset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/QN_Files.h"
#include "tests/support/TempFolder.h"

class TwoDataFilesTest : public ::testing::Test {
protected:
    TwoDataFilesTest(const std::string& prefix, const char* olderName, const char* fileName);

    void SetUp() override;
    void TearDown() override;

    TempFolder folder;
    FileClass older;
    FileClass file;

private:
    // Makes an empty resource file NAME in the folder and opens it as F.
    void Open(FileClass* f, const char* name);

    const char* olderName_;
    const char* fileName_;
};
