// Lifting a custom room's trophy: the profile is read again from its file
// and the trophy recorded there, or, when the file can no longer be read,
// told once and the file kept as it is. Played inside a game in
// "Trouble 3".
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/platform/QN_FileSystem.h"
#include "game/hero/GH3_HeroSteps.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
#include "tests/game/GamePaths.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/ErrorCapture.h"

namespace {

class HeroStepsLiftTest : public PlayTest {};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(std::filesystem::file_size(path), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    return text;
}

TEST_F(HeroStepsLiftTest, ATrophyIsRecordedOnlyInAProfileThatCanBeReadAgain) {
    const struct {
        bool grown;
        bool written;
        std::vector<std::string> told;
    } cases[] = {
        {false, true, {}},
        {true, false, {"Couldn't save hero file."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grown ? "grown" : "readable");
        TempFolder folder{"lift-trophy"};
        const std::string copy = folder.Path() + "/Beginner";
        std::filesystem::copy_file(std::string(kGameDataDir) + "/../Test Heroes/Beginner", copy);
        std::string before;
        std::vector<ErrorReport> told;
        testRunMODE = 0;
        Play("Trouble 3", 1, {}, [&] {
            if (logicTICKS != 1)
                return;
            CloseFile(&heroFILE);
            ASSERT_EQ(FSSpecFromPath(copy, &heroFILE.spec), noErr);
            ASSERT_EQ(OpenFile(&heroFILE, 0, 1, 0), noErr);
            ASSERT_EQ(heroFILE.Load(nullptr, 1, 0), noErr);
            if (c.grown)
                std::filesystem::resize_file(copy, kMaxHeroFileSize + 1);
            before = Bytes(copy);
            // The hero holds the trophy up, its pause over: the next step
            // wins it.
            heroFILE.customSlot = 2;
            ItemGH& item = _ITEM[0];
            item.action = FrameId::trophyFRAME;
            item.index = 0;
            item.timer = 0;
            HERO.linkedSprite = &item;
            HERO.animDir = 1;
            HERO.timer = 0;
            HERO.frameIndex = 8;
            ErrorCapture capture;
            HeroSteps_Lift();
            told = capture.Reports();
            heroFILE.temporary = 1;
        });
        CloseFile(&heroFILE);
        heroFILE.New(1);
        heroFILE.temporary = 1;
        EXPECT_EQ(Bytes(copy) != before, c.written);
        std::vector<std::string> texts;
        for (const ErrorReport& r : told)
            texts.push_back(r.text);
        EXPECT_EQ(texts, c.told);
        if (c.grown && told.size() == 1) {
            EXPECT_EQ(told[0].context,
                      "\"Beginner\": it is larger than 16 MB, far more than a hero profile takes");
        }
    }
}

} // namespace
