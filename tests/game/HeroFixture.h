// Hero profiles on the headless back end, in a temporary user data folder:
// profile files are written here from readable property-list texts, and the
// alerts are caught.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/QN_Dialogs.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Crypt.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_MemoryHeroes.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_ShellLink.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_Main.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

class HeroProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(home.Root().empty());
        // A game started earlier in this process keeps its shell links,
        // settings, depth and hero folder: they are put back at the end.
        gameShell_ = shellLINK;
        gamePrefs_ = PREFS;
        gameDepth_ = APPL.gameDepth;
        gameHeroFolder_ = heroFOLD;
        gameClock_ = dynamic_cast<FakeClock*>(&CurrentClock());
        SetClock(&clock);
        PlatformSelectBackend(PlatformBackend::Headless);
        HeadlessResetInput();
        PlatformResetDialogScript();
        InitDialogs();
        dlogPARAMS.Reset();
        APPL.gameDepth = 16;
        PREFS.Reset();
        gamePLAY = 0;
        mainLEVEL.builtIn = 1;
        heroLIST.Init(0);
        heroLIST.sortMode = 0;
        heroFOLD.Init();
        ForgetToldFolders();
        // The profile's announcements come in the shell's help box; the box
        // needs the game's pictures, so here its texts are caught as alerts.
        LinkShell();
        shellLINK.HelpBox = [](ConstStringPtr text, uint8_t, uint8_t, int16_t) -> int16_t {
            AlertDialog(text, ""_p, "OK"_p);
            return 0;
        };
    }

    void TearDown() override {
        CloseFile(&heroFILE);
        heroFILE.Init();
        heroFILE.inMemory = 0;
        ForgetMemoryHeroes();
        ForgetToldFolders();
        heroLIST.Init(0);
        heroFOLD.Init();
        gamePLAY = 0;
        PlatformResetDialogScript();
        SetClock(gameClock_);
        shellLINK = gameShell_;
        PREFS = gamePrefs_;
        APPL.gameDepth = gameDepth_;
        heroFOLD = gameHeroFolder_;
    }

    std::string HeroFolder() const { return home.Root() + "/share/gravenhold3/GH3 Heroes"; }

    // A profile file in "GH3 Heroes" whose resources hold the texts,
    // scrambled as the game scrambles them; a null text leaves its resource
    // out.
    void WriteProfile(ConstStringPtr name, const char* data, const char* prefs,
                      OSType type = kHeroFileType) {
        FileClass folder;
        ASSERT_EQ(GetNewFolder(&folder, "GH3 Heroes"_p), noErr);
        FileClass file;
        ASSERT_EQ(CreateFile(&file, name, kHeroCreator, type, folder.spec.vRefNum, folder.dirID, 0),
                  noErr);
        PushFile();
        ASSERT_EQ(OpenFile(&file, 0, 1, 1), noErr);
        const std::pair<const char*, ConstStringPtr> resources[] = {{data, "Hero Data"_p},
                                                                    {prefs, "Hero Prefs"_p}};
        for (const auto& [text, resource] : resources) {
            if (!text)
                continue;
            const long size = long(std::strlen(text));
            void* block = NewPtr(size);
            std::memcpy(block, text, size_t(size));
            CryptData(static_cast<char*>(block), size, optionsCryptKEY);
            ASSERT_EQ(SaveData_Name(&block, kHeroDataType, resource), noErr);
            DisposePtr(static_cast<Ptr>(block));
        }
        CloseFile(&file);
        PopFile();
    }

    // Finds and opens a profile of the folder for writing.
    OSErr OpenProfile(HeroFile* hero, ConstStringPtr name) {
        FileClass folder;
        OSErr err = GetNewFolder(&folder, "GH3 Heroes"_p);
        if (err == noErr)
            err = FindFile(hero, name, kAnyTypeCreator, kAnyTypeCreator, folder.spec.vRefNum,
                           folder.dirID, 1);
        if (err == noErr)
            err = OpenFile(hero, 0, 1, 1);
        return err;
    }

    // The unscrambled text of a resource of an open profile; empty when
    // missing.
    static std::string ResourceText(HeroFile* hero, ConstStringPtr resource) {
        PushFile();
        SwitchFile(hero);
        TextBuffer text;
        const OSErr err = text.LoadData_Name(kHeroDataType, resource);
        PopFile();
        if (err != noErr)
            return {};
        text.CryptData(optionsCryptKEY);
        return std::string(text.Start(), size_t(text.DataSize()));
    }

    // The texts of every alert caught so far.
    std::vector<std::string> AlertTexts() const {
        std::vector<std::string> texts;
        for (const ErrorReport& r : errors.Reports())
            texts.push_back(r.text);
        return texts;
    }

    TempHome home{"heroes"};
    ErrorCapture errors;
    FakeClock clock;

private:
    ShellLink gameShell_;
    Preferences gamePrefs_;
    int8_t gameDepth_ = 0;
    FileClass gameHeroFolder_;
    FakeClock* gameClock_ = nullptr;
};

// A profile text: the root dictionary around the given lines.
inline std::string Plist(const std::string& body) {
    return "<dict>\r" + body + "</dict>";
}
