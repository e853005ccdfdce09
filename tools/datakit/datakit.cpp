// datakit SOURCES OUT: builds the sample data set from the readable sources
// in SOURCES (the repository's data/ folder) into the data folder OUT.
// datakit --preview SOURCES DIR: writes a contact sheet of every sprite
// sheet into DIR, one PNG named after the sheet.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include <string>

#include "engine/platform/QN_StandardStreams.h"
#include "tools/ToolHelp.h"
#include "tools/datakit/DataKit.h"

namespace {

constexpr const char* kUsage = "usage: datakit SOURCES OUT\n       datakit --preview SOURCES DIR\n";

} // namespace

int main(int argc, char** argv) {
    PlatformOpenStandardStreams();
    if (tools::PrintHelp(argc, argv, kUsage))
        return 0;
    if (argc == 4 && std::string(argv[1]) == "--preview")
        return BuildPreviews(argv[2], argv[3]) ? 0 : 1;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    KitContext kit{argv[1], argv[2]};
    if (mkdir(kit.out.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(kit.out.c_str());
        return 1;
    }
    bool ok = BuildHomeFile(kit) && BuildGraphicsFile(kit) && BuildLevelsFile(kit) &&
              BuildLayouts(kit) && BuildTitlePictures(kit) && BuildSounds(kit) &&
              BuildLogoData(kit) && BuildWidgetsData(kit) && BuildMusic(kit) &&
              BuildMusicBox(kit) && BuildIcons(kit) && BuildTestHeroes(kit);
    return ok ? 0 : 1;
}
