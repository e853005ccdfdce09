/*
 * Makes two empty resource files, opens them in turn for a test, and puts the process-wide file
 * state back afterwards.
 */
#include "tests/support/DataFiles.h"

#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"

TwoDataFilesTest::TwoDataFilesTest(const std::string& prefix, const char* olderName,
                                   const char* fileName)
    : folder(prefix), olderName_(olderName), fileName_(fileName) {}

void TwoDataFilesTest::SetUp() {
    ASSERT_FALSE(folder.Path().empty());
    Open(&older, olderName_);
    Open(&file, fileName_);
    dataPARAMS.Reset();
}

void TwoDataFilesTest::TearDown() {
    // The file opened last is closed first. TearDown runs even when SetUp failed, so a file that
    // did not open is passed over.
    for (FileClass* f : {&file, &older})
        if (f->isOpen)
            CloseFile(f);
    curFile = &homeFILE;
    dataPARAMS.Reset();
}

void TwoDataFilesTest::Open(FileClass* f, const char* name) {
    const std::string path = folder.Path() + "/" + name;
    ASSERT_EQ(ResCreateFile(path, FourCC("DATA"), FourCC("GH3E")), noErr);
    ASSERT_EQ(FSSpecFromPath(path, &f->spec), noErr);
    ASSERT_EQ(OpenFile(f, 0, 1, 0), noErr);
}
