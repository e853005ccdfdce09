#include "tests/support/HomeFile.h"

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_ResourceStore.h"

void ForgetHomeFile() {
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
