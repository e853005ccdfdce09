// datakit SOURCES OUT: builds the sample data set from the readable sources
// in SOURCES (the repository's data/ folder) into the data folder OUT.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "tools/datakit/DataKit.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: datakit SOURCES OUT\n");
        return 2;
    }
    KitContext kit{argv[1], argv[2]};
    if (mkdir(kit.out.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(kit.out.c_str());
        return 1;
    }
    bool ok = BuildHomeFile(kit) && BuildGraphicsFile(kit) && BuildLevelsFile(kit) &&
              BuildLayouts(kit) && BuildSounds(kit) && BuildLogoData(kit) &&
              BuildWidgetsData(kit) && BuildMusic(kit) && BuildMusicBox(kit);
    return ok ? 0 : 1;
}
