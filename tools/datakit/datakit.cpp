// datakit SOURCES OUT: builds the sample data set from the readable sources
// in SOURCES (the repository's data/ folder) into the data folder OUT.
// datakit --preview SOURCES DIR: writes a contact sheet of every sprite
// sheet into DIR, one PNG named after the sheet.
#include <cstdio>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/QN_FileIO.h"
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
    // The kit's files are build output, made again from the sources at
    // will: each is still saved whole, as a temporary renamed over the old
    // one, but not flushed to the disk first, which would slow the build
    // for nothing a crash could lose.
    SetSaveFlushing(false);
    if (argc == 4 && std::string(argv[1]) == "--preview")
        return BuildPreviews(argv[2], argv[3]) ? 0 : 1;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The output folder is made, or refused, as the user named it.
    if (!MakeKitFolder(argv[2]))
        return 1;
    // The engine's file layer names folders by absolute paths: a relative
    // output folder is taken from the working folder.
    std::error_code error;
    KitContext kit{argv[1], std::filesystem::absolute(argv[2], error).string()};
    if (error) {
        std::fprintf(stderr, "datakit: %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    // Every file of the data set is built whole before it is saved, each in
    // one step: a run stopped at any moment leaves each file whole, the old
    // one or the new. The two files that several builders add to are held
    // through the run and saved at its end.
    KitResourceFile home(kit.out + "/" + kHomeFileName, kHomeFileType, kGameCreator);
    KitResourceFile graphics(kit.out + "/" + kGraphicsFileName, kGraphicsFileType, kGameCreator);
    kit.home = &home;
    kit.graphics = &graphics;
    bool ok = home.ok() && graphics.ok() && BuildHomeFile(kit) && BuildGraphicsFile(kit) &&
              BuildLevelsFile(kit) && BuildLayouts(kit) && BuildTitlePictures(kit) &&
              BuildSounds(kit) && BuildLogoData(kit) && BuildWidgetsData(kit) && BuildMusic(kit) &&
              BuildMusicBox(kit) && BuildIcons(kit) && BuildTestHeroes(kit) && home.Close() &&
              graphics.Close();
    return ok ? 0 : 1;
}
