// gh3hero: looks into hero profiles without changing them.
//   gh3hero dump FILE   both resources unscrambled, then the record as the
//                       game loads it
//   gh3hero roster DIR  the roster the game builds from DIR, in display
//                       order: name, percentage, orbs, skill, time (TAB
//                       between them); profiles it cannot read are named on
//                       standard error, as the game's alert names them, and
//                       saves' temporary files are passed by, as the game
//                       passes them by
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_StandardStreams.h"
#include "game/model/GH3_HeroFile.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "tools/ToolFiles.h"
#include "tools/ToolHelp.h"

namespace {

constexpr const char* kUsage = "usage: gh3hero dump FILE\n       gh3hero roster DIR\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool ItemAt(const char* path, FileClass* item) {
    const std::string shown = tools::ShownPath(path);
    char real[4096];
    if (!*path || !realpath(path, real)) {
        // An empty name is no item's.
        const int error = *path ? errno : 0;
        // A folder part that is no folder is named for what it is.
        const std::string above = std::filesystem::path(path).parent_path().string();
        const std::string problem = error == ENOTDIR ? PlatformFolderPathProblem(above) : "";
        std::fprintf(stderr, "gh3hero: cannot find %s: %s\n", shown.c_str(),
                     problem.empty() ? tools::ReadFailure(path, ErrnoToOSErr(error)).c_str()
                                     : problem.c_str());
        return false;
    }
    if (const OSErr err = FSSpecFromPath(real, &item->spec); err != noErr) {
        std::fprintf(stderr, "gh3hero: cannot find %s: %s\n", shown.c_str(),
                     tools::SpecFailure(real, err).c_str());
        return false;
    }
    item->GetInfo();
    return true;
}

std::string SkillName(int8_t skill) {
    return skill >= 0 && skill < kSkillLevels ? kSkillNames[skill] : std::to_string(skill);
}

std::string ClockText(const Time& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// The resource's text unscrambled, CR line ends as LF.
void PrintTree(FileClass* file, ConstStringPtr name) {
    PushFile();
    SwitchFile(file);
    TextBuffer text;
    const OSErr err = text.LoadData_Name(kHeroDataType, name);
    PopFile();
    std::printf("== %s ==\n", PascalToUtf8(name).c_str());
    if (err != noErr) {
        std::printf("(%s)\n", err == resNotFound || err == kResourceErr
                                  ? "missing"
                                  : ("cannot be read: " + FileErrorReason(err)).c_str());
        return;
    }
    text.CryptData(optionsCryptKEY);
    std::string shown(text.Start(), size_t(text.DataSize()));
    for (char& c : shown)
        c = c == '\r' ? '\n' : c;
    std::printf("%s\n", MacRomanToUtf8(shown).c_str());
}

int Dump(const char* path) {
    // A save's temporary (one a killed save left) is no profile of the
    // roster's, and no name the engine opens.
    if (IsSaveTemporaryName(std::filesystem::path(path).filename().string())) {
        std::fprintf(stderr, "gh3hero: %s is the temporary file of an unfinished save\n", path);
        return 1;
    }
    HeroFile hero;
    if (!ItemAt(path, &hero))
        return 1;
    // One larger than any profile is not opened, which would read it whole.
    if (CheckHeroFileSize(&hero) != noErr) {
        std::fprintf(stderr, "gh3hero: %s cannot be read as a hero: %s\n", path,
                     HeroFileErrorReason(fsDataTooBigErr).c_str());
        return 1;
    }
    if (OpenFile(&hero, 0, 0, 0) != noErr) {
        // A file that cannot be read is told apart from one that is read
        // and found not to be a resource file.
        const char* why = FSReadFailureText(FSCheckContainer(hero.spec));
        if (why)
            std::fprintf(stderr, "gh3hero: %s cannot be read: %s\n", path, why);
        else
            std::fprintf(stderr, "gh3hero: %s is not a resource file\n", path);
        return 1;
    }
    PrintTree(&hero, "Hero Data"_p);
    PrintTree(&hero, "Hero Prefs"_p);
    hero.New(1);
    const OSErr err = hero.Load(nullptr, -1, 1);
    CloseFile(&hero);
    if (err != noErr) {
        std::fprintf(stderr, "gh3hero: %s cannot be read as a hero: %s\n", path,
                     HeroFileErrorReason(err).c_str());
        return 1;
    }
    std::printf("== Record ==\nskill\t%s\nmax lives\t%d\npercentage\t%d%%\norbs\t%d\ntime\t%s\n",
                SkillName(hero.SkillLevel()).c_str(), hero.MaxLives(), int8_t(hero.info.score),
                hero.CalculateOrbs(-1, 0), ClockText(hero.time).c_str());
    return 0;
}

int Roster(const char* path) {
    if (!ItemAt(path, &heroFOLD) || !heroFOLD.isFolder) {
        std::fprintf(stderr, "gh3hero: %s is not a folder\n", path);
        return 1;
    }
    ScanHeroFiles();
    heroLIST.Sort(1);
    for (int16_t p = 0; p < heroLIST.Size(); ++p) {
        const short e = heroLIST.sort[p];
        std::printf("%s\t%d%%\t%d\t%s\t%s\n", PascalToUtf8(heroLIST.entryStr[e]).c_str(),
                    heroLIST.score[e], heroLIST.orbs[e], SkillName(heroLIST.skill[e]).c_str(),
                    ClockText(heroLIST.time[e]).c_str());
    }
    return 0;
}

int RunCommand(int argc, char** argv) {
    if (tools::PrintHelp(argc, argv, kUsage))
        return 0;
    if (argc != 3)
        return Usage();
    PlatformSelectBackend(PlatformBackend::Headless);
    APPL.gameDepth = 16;
    if (std::strcmp(argv[1], "dump") == 0)
        return Dump(argv[2]);
    if (std::strcmp(argv[1], "roster") == 0)
        return Roster(argv[2]);
    return Usage();
}

} // namespace

int main(int argc, char** argv) {
    const StandardStreamsClosed closed = PlatformOpenStandardStreams();
    // Each command is run for what it prints.
    return PlatformStatusAfterPrinting("gh3hero", RunCommand(argc, argv), closed.output);
}
