/*
 * Puts the engine's home-file globals back to a blank state and, for the fixture, sets them up on
 * the sample data. SetUp decides once whether to borrow a running game's file, and TearDown
 * follows that decision.
 */
#include "tests/support/HomeFile.h"

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"

void ForgetHomeFile() {
    // Closing comes first, because the assignments below overwrite the refNum it needs.
    if (homeFileSetup)
        ResCloseFile(homeFILE.refNum);
    homeFileSetup = 0;
    homeFILE = FileClass();
    homeFOLD = FileClass();
    qnelFILE = FileClass();
    curFile = &homeFILE;
    while (fileSTACK.Pop(nullptr)) {
    }
}

std::string SampleDataFolder() {
    return QN_SAMPLE_DATA_DIR;
}

void SampleHomeFileTest::SetUp() {
    gameHomeFile_ = homeFileSetup && PlatformDataFolder() == SampleDataFolder();
    if (gameHomeFile_) {
        gameCurrentFile_ = curFile;
        curFile = &homeFILE;
        return;
    }
    PlatformSetDataFolder(SampleDataFolder());
    ForgetHomeFile();
    SetUpHomeFile();
    ASSERT_TRUE(homeFileSetup);
}

void SampleHomeFileTest::TearDown() {
    if (gameHomeFile_) {
        curFile = gameCurrentFile_;
        return;
    }
    ForgetHomeFile();
    PlatformSetDataFolder("");
}
