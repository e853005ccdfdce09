// Feeds arbitrary bytes to HeroFile::Load as the scrambled "Hero Data" of a
// temporary profile: the bytes are unscrambled and read as a property list.
// A profile that loads gives a whole record; one that is refused leaves the
// record exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_ResourceStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/model/GH3_HeroFile.h"

namespace {

// One profile file, made once in the scratch folder.
FileClass* ProfileFile() {
    static FileClass* file = [] {
        PlatformSelectBackend(PlatformBackend::Headless);
        APPL.gameDepth = 16;
        SetErrorReportHook(RefuseFatalReports);
        const std::string path = FuzzScratchFolder() + "/Fuzzed";
        Require(ResCreateFile(path, kHeroFileType, kHeroCreator) == noErr);
        auto* made = new FileClass;
        Require(FSSpecFromPath(path, &made->spec) == noErr);
        made->GetInfo();
        Require(OpenFile(made, 0, 1, 1) == noErr);
        return made;
    }();
    return file;
}

void WriteHeroData(FileClass* file, const uint8_t* data, size_t size) {
    PushFile();
    SwitchFile(file);
    void* block = NewPtr(long(size ? size : 1));
    Require(block != nullptr);
    if (size)
        std::memcpy(block, data, size);
    dataPARAMS.saveSize = uint32_t(size);
    Require(SaveData_Name(&block, kHeroDataType, "Hero Data"_p) == noErr);
    DisposePtr(static_cast<Ptr>(block));
    PopFile();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SaveWithoutFlushing();
    if (size > (1 << 16))
        return 0;
    FileClass* file = ProfileFile();
    WriteHeroData(file, data, size);

    HeroFile hero;
    hero.New(2);
    hero.info.rocks = 77;
    const OSErr err = hero.Load(file, -1, 1);
    if (err != noErr) {
        Require(hero.SkillLevel() == 2 && hero.info.rocks == 77 && hero.temporary == 0 &&
                hero.heroData.NumChildren() == 0);
        return 0;
    }
    Require(hero.temporary == 1);
    // Play indexes four-entry tables by the skill.
    Require(hero.SkillLevel() >= 0 && hero.SkillLevel() < kSkillLevels);
    Require(hero.MaxLives() >= 2 && hero.MaxLives() <= 9);
    Require(hero.keyChars.Size() == kBoundKeys && hero.keyNums.Size() == kBoundKeys);
    // The record answers its queries and can be written out.
    Str255 text;
    Str255 title;
    hero.GetHintText(0, text, title);
    hero.CalculateScore(-1, 0);
    Require(hero.Save() == noErr);
    return 0;
}
