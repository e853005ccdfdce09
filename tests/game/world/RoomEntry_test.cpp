// Room entry on the sample rooms: a game is opened in a room and, at its
// first logic tick, the test enters rooms and looks at what entry left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_KeptPictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Composition.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_HeroEntry.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomReset.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_SkyBackProc.h"
#include "tests/game/GamePaths.h"
#include "tests/game/PlayFixture.h"
#include "tests/game/SampleRooms.h"
#include "tests/support/ErrorCapture.h"

extern Level mainLEVEL;

namespace {

std::string Name(ConstStringPtr p) {
    return MacRomanToUtf8(std::string(reinterpret_cast<const char*>(p + 1), p[0]));
}

std::string Utf(const Str255& p) {
    return Name(p);
}

Str255 gName;
ConstStringPtr P(const char* utf8) {
    const std::string mac = Utf8ToMacRoman(utf8);
    gName[0] = uint8_t(mac.size());
    std::copy(mac.begin(), mac.end(), gName + 1);
    return gName;
}

long Cell(int column, int row) {
    return long(row) * mainLEVEL.sizeX + column;
}

class RoomEntryTest : public PlayTest {
protected:
    // Opens a game in the room and runs body at its first logic tick.
    void InGame(const char* room, const std::function<void()>& body) {
        Play(room, 1, {}, [&body] {
            if (logicTICKS == 1)
                body();
        });
    }
};

TEST_F(RoomEntryTest, ByNameAndById) {
    InGame("Trouble 3", [] {
        EXPECT_EQ(heroFILE.info.prevRoom, 0) << "no previous room on the first entry";
        EXPECT_EQ(GoToLevel(nullptr, 129, 0), 1);
        EXPECT_EQ(Name(levelNAME), "Ante Room ll");
        EXPECT_EQ(levelNUM, 129);
        EXPECT_EQ(heroFILE.info.prevRoom, 130);
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_EQ(levelNUM, 132);
        EXPECT_EQ(heroFILE.info.prevRoom, 129);
        EXPECT_TRUE(mainLEVEL.builtIn);
    });
}

TEST_F(RoomEntryTest, AMissingCustomRoomLeavesTheCurrentRoom) {
    InGame("Trouble 3", [] {
        const uint16_t before = levelNUM;
        EXPECT_EQ(GoToLevel(P("Casino"), 0, 1), 0);
        EXPECT_EQ(levelNUM, before);
        EXPECT_EQ(Name(levelNAME), "Trouble 3");
        EXPECT_TRUE(gameOVER);
        gameOVER = 0;
    });
}

TEST_F(RoomEntryTest, TheLabyrinthsFaceRight) {
    InGame("Trouble 3", [] {
        // Wherever the door lies, the hero starts facing right.
        GoToLevel(P("Great Hall"), 0, 0);
        for (const char* room : {"East Labyrinth", "West Labyrinth"}) {
            SCOPED_TRACE(room);
            GoToLevel(P(room), 0, 0);
            EXPECT_EQ(Name(levelNAME), room);
            EXPECT_EQ(heroSTART.facing, 1);
            EXPECT_EQ(heroSTART.flipH, 0);
            EXPECT_TRUE(inLABY);
        }
        // A stored room ends the stay, sky map or not.
        GoToLevel(P("Exit Gate"), 0, 0);
        EXPECT_FALSE(inLABY);
        GoToLevel(P("Hedge Maze"), 0, 0);
        EXPECT_EQ(Name(levelNAME), "Hedge Maze");
        EXPECT_TRUE(inMAZE);
    });
}

TEST_F(RoomEntryTest, TheMusicFollowsTheStampsAndTheRoomTable) {
    InGame("Trouble 3", [] {
        struct Step {
            const char* room;
            const char* mainTrack;
            const char* secondTrack;
        } steps[] = {
            {"Music Hall", "Spooky.ogg", ""}, // 2321 in cell 40 over 2316 in cell 900
            {"Mosquito Marsh", "Castle.ogg", "Spooky.ogg"},
            {"Great Hall", "", ""}, // no stamp, no row: both players without a track
            {"Grand Stairway", "Gauntlet.ogg", ""},
            {"Casino", "Lounge.ogg", ""},
            {"Ante Room ll", "Ante Room.ogg", ""},
            {"Invaders", "Invaders.ogg", ""},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.room);
            GoToLevel(P(s.room), 0, 0);
            EXPECT_EQ(Utf(mainMUSIC.fileName), s.mainTrack);
            EXPECT_EQ(Utf(altMUSIC.fileName), s.secondTrack);
            EXPECT_EQ(mainMUSIC.IsActive(), s.mainTrack[0] != 0);
            EXPECT_FALSE(altMUSIC.IsActive()) << "the second track is loaded, not started";
        }
    });
}

TEST_F(RoomEntryTest, TheSameTrackPlaysOnAndLeavesTheSecondPlayer) {
    InGame("Trouble 3", [] {
        GoToLevel(P("Mosquito Marsh"), 0, 0);
        DisposeMusic(&altMUSIC);
        mainMUSIC.SetVolume(100);
        SetLevelMusic();
        EXPECT_EQ(Utf(mainMUSIC.fileName), "Castle.ogg");
        EXPECT_EQ(mainMUSIC.Volume(), 100) << "not restarted";
        EXPECT_EQ(Utf(altMUSIC.fileName), "");
        // A cleared name forces the reload.
        mainMUSIC.fileName[0] = 0;
        SetLevelMusic();
        EXPECT_EQ(Utf(mainMUSIC.fileName), "Castle.ogg");
        EXPECT_EQ(mainMUSIC.Volume(), 256);
        EXPECT_EQ(Utf(altMUSIC.fileName), "Spooky.ogg");
    });
}

TEST_F(RoomEntryTest, TheAirborneCounterFollowsTheSkill) {
    for (int8_t skill : {int8_t(0), int8_t(3)}) {
        SCOPED_TRACE(skill);
        InGame("Trouble 3", [skill] {
            heroFILE.New(skill);
            GoToLevel(P("Airborne"), 0, 0);
            EXPECT_TRUE(levelEXTRA.airborne);
            EXPECT_EQ(levelEXTRA.parachutes, skill == 0 ? 15 : 50);
            levelEXTRA.parachutes = 0;
            ResetLevel(0, 0);
            EXPECT_EQ(levelEXTRA.parachutes, skill == 0 ? 15 : 50) << "set anew at every reset";
            GoToLevel(P("Great Hall"), 0, 0);
            EXPECT_FALSE(levelEXTRA.airborne);
        });
    }
}

TEST_F(RoomEntryTest, ResetRevertsOnlyWithTheFade) {
    InGame("Trouble 3", [] {
        const long cell = Cell(0, 17);
        const uint16_t stored = mainLEVEL.GetPiece(3, cell);
        ASSERT_NE(stored, 0);
        struct Case {
            uint8_t fade, rebuild;
            bool reverted;
        } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(int(c.fade) * 10 + c.rebuild);
            mainLEVEL.SetPiece(3, cell, 0);
            ResetLevel(c.fade, c.rebuild);
            EXPECT_EQ(mainLEVEL.GetPiece(3, cell), c.reverted ? stored : 0);
        }
    });
}

TEST_F(RoomEntryTest, OpenDoorsCloseAndWritesOutsideTheRoomAreSkipped) {
    InGame("Great Hall", [] {
        const int row = mainLEVEL.sizeX;
        const long last = mainLEVEL.NumPieces() - 1;
        // An open door in the second-to-last row: its lower writes fall
        // outside the room.
        const long c = last - row - 5;
        mainLEVEL.SetPiece(4, c, 2949);
        mainLEVEL.SetPiece(4, c + 1, 77);
        mainLEVEL.SetPiece(4, c + row, 78);
        CloseDoors();
        EXPECT_EQ(mainLEVEL.GetPiece(3, c + row + 1), 3142);
        EXPECT_EQ(mainLEVEL.GetPiece(3, c + row + 2), 3143);
        EXPECT_EQ(mainLEVEL.GetPiece(8, c + row + 1), 2886);
        EXPECT_EQ(mainLEVEL.GetPiece(4, c), 0);
        EXPECT_EQ(mainLEVEL.GetPiece(4, c + 1), 0);
        EXPECT_EQ(mainLEVEL.GetPiece(4, c + row), 0);
    });
}

TEST_F(RoomEntryTest, TheSwitchComboIsAlwaysAPermutation) {
    InGame("Trouble 3", [] {
        std::set<std::string> seen;
        for (int i = 0; i < 300; ++i) {
            NewSwitchCombo();
            std::string order;
            for (uint32_t k = 0; k < 3; ++k)
                order += char('0' + levelEXTRA.comboMatch[k]);
            std::string sorted = order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, "012");
            seen.insert(order);
        }
        EXPECT_EQ(seen.size(), 6u);
        EXPECT_EQ(levelEXTRA.comboStep, 0);
        EXPECT_EQ(levelEXTRA.comboSolved, 0);
    });
}

TEST_F(RoomEntryTest, ReplaceStampsWritesTheMarkersBack) {
    InGame("Trouble 3", [] {
        _GENER[3].active = 1;
        _GENER[3].markerCell = int32_t(Cell(4, 2));
        _GENER[3].markerPiece = 257;
        _GENER[5].active = 1;
        _GENER[5].markerCell = -1;
        // A marker-made mutant still about when the hero is reset gets its
        // marker back as well.
        _MUTANT[6].on = 1;
        _MUTANT[6].markerCell = int32_t(Cell(6, 3));
        _MUTANT[6].markerPiece = 0x10B;
        _MUTANT[1].on = 1;
        _MUTANT[1].markerCell = -1;
        ReplaceStamps();
        EXPECT_FALSE(_GENER[3].active);
        EXPECT_FALSE(_GENER[5].active);
        EXPECT_FALSE(_MUTANT[6].on);
        EXPECT_FALSE(_MUTANT[1].on);
        EXPECT_EQ(mainLEVEL.GetPiece(8, Cell(4, 2)), 257);
        EXPECT_EQ(mainLEVEL.GetPiece(8, Cell(6, 3)), 0x10B);
    });
}

TEST_F(RoomEntryTest, AnimatedPiecesStepByTheirDelays) {
    InGame("Trouble 3", [] {
        PieceSet* set = mainLEVEL.pset[0];
        ASSERT_NE(set, nullptr);
        const uint16_t g = set->basePiece;
        for (uint8_t delay : {uint8_t(0), uint8_t(2)}) {
            SCOPED_TRACE(int(delay));
            set->animTable[0] = uint16_t(g + 1);
            set->animTable[1] = g;
            set->animDelay[0] = set->animDelay[1] = char(delay);
            set->curAnimDelay[0] = 0;
            mainLEVEL.animTable[g] = g;
            std::string shown;
            for (int tick = 0; tick < 6; ++tick) {
                AnimateLevelPieces();
                shown += char('0' + (mainLEVEL.animTable[g] - g));
            }
            EXPECT_EQ(shown, delay == 0 ? "101010" : "111000");
        }
        // A frame outside the set stops that piece.
        set->animTable[2] = 65000;
        mainLEVEL.animTable[g + 2] = uint16_t(g + 2);
        set->curAnimDelay[2] = 0;
        AnimateLevelPieces();
        EXPECT_EQ(mainLEVEL.animTable[g + 2], g + 2);
        set->animTable[0] = set->animTable[1] = set->animTable[2] = 0;
    });
}

// The entry position on "Entry Hall": exits, ladder, floor and start marker. The room's
// exit table is set here (the level-extra reader fills it in play).
TEST_F(RoomEntryTest, TheHeroEntersByTheMatchingExit) {
    InGame("Trouble 3", [] {
        GoToLevel(P("Entry Hall"), 0, 0);
        struct Case {
            const char* name;
            int16_t exitPiece; // the marker the hero left the other room by
            int actionRow, actionColumn;
            int16_t frameSet;
            short bottom; // heroSTART's bottom edge
        } cases[] = {
            {"left exit in the action cell's row", 2049, 12, 19, 154, 416},
            {"the other left exit by row", 2049, 5, 19, 154, 192},
            {"neither row: the first from cell 0", 2049, 8, 19, 154, 192},
            {"a pending exit that matches no marker: the first exit back", 2053, 12, 19, 154, 192},
            {"up exit beside a ladder", 2051, 14, 9, 159, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            levelEXTRA.sideExit[0] = 300;
            levelEXTRA.sideExit[2] = c.exitPiece == 2051 ? 300 : 0;
            heroFILE.info.prevRoom = 300;
            heroFILE.info.exitPiece = c.exitPiece;
            heroFILE.info.exitCode = int16_t(levelNUM);
            HERO.cell = int32_t(Cell(c.actionColumn, c.actionRow));
            HERO.action = 156;
            ASSERT_TRUE(HeroFindStart());
            EXPECT_EQ(heroSTART.action, c.frameSet);
            if (c.frameSet == 154) {
                EXPECT_EQ(heroSTART.rect.bottom, c.bottom);
                EXPECT_EQ(heroSTART.facing, 1);
                EXPECT_EQ(heroSTART.rect.left, 10) << "moved 10 pixels in its facing";
            } else {
                const short h = short((heroSTART.rect.left + heroSTART.rect.right) / 2);
                EXPECT_EQ(h, 10 * 32 + 16) << "centred on the ladder";
            }
        }
        // No exit to the previous room and no start marker: no entry.
        heroFILE.info.prevRoom = 999;
        mainLEVEL.SetPiece(8, Cell(5, 12), 0);
        EXPECT_FALSE(HeroFindStart());
        const Rect empty = {0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(&heroSTART.rect, &empty, sizeof empty), 0);
    });
}

TEST_F(RoomEntryTest, SideExitsSwapWithTheirOpposites) {
    struct Case {
        int16_t code, swapped, index;
    } cases[] = {{2048, 2049, 1}, {2049, 2048, 0}, {2050, 2051, 3},  {2051, 2050, 2},
                 {2052, 2053, 5}, {2055, 2054, 6}, {2056, 2056, -1}, {1792, 1792, -1}};
    for (const Case& c : cases) {
        int16_t code = c.code, index = -1;
        SwapSideExitValues(&code, &index);
        EXPECT_EQ(code, c.swapped);
        EXPECT_EQ(index, c.index);
    }
}

// A teleported hero arrives at the teleport's step 11, the align point
// kept, and plays it backwards.
TEST_F(RoomEntryTest, ATeleportArrivalPlaysBackwardsFromStep11) {
    InGame("Trouble 3", [] {
        HeroTeleportIn();
        EXPECT_EQ(HERO.action, 255);
        EXPECT_EQ(HERO.frameIndex, 11);
        EXPECT_EQ(HERO.animDir, -1);
        EXPECT_EQ(HERO.facing, 1);
        EXPECT_EQ(heroSTART.frameIndex, 11);
    });
}

TEST_F(RoomEntryTest, TheDefaultSkyAndTheSpecialObjects) {
    InGame("Trouble 3", [] {
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_EQ(mainLEVEL.skyMap.horizon, 440);
        EXPECT_EQ(mainLEVEL.skyMap.skyWidth, 640);
        EXPECT_EQ(mainLEVEL.skyMap.skyHeight, 480);
        EXPECT_EQ(mainLEVEL.backProcClip, &BackProc_Clip);
        // A horizon stamp lays the skies out 64 pixels higher.
        mainLEVEL.SetPiece(8, 3, 5575);
        SetupDefaultSkyMap(0);
        EXPECT_EQ(mainLEVEL.skyMap.horizon, 426);
        mainLEVEL.SetPiece(8, 3, 0);
        SetupDefaultSkyMap(1);
        EXPECT_EQ(mainLEVEL.skyMap.horizon, 426);

        GoToLevel(P("Ante Room ll"), 0, 0);
        EXPECT_TRUE(FPLACE.on);
        EXPECT_EQ(loopSND[0], &fireplaceSND);
        EXPECT_NE(tempPMAP, nullptr);
        PixMapHandle fireplace = tempPMAP;
        GoToLevel(P("Ante Room ll"), 0, 0);
        EXPECT_EQ(tempPMAP, fireplace) << "made once, not leaked";
        GoToLevel(P("Invaders"), 0, 0);
        EXPECT_TRUE(spaceLevel);
        EXPECT_FALSE(FPLACE.on);
        EXPECT_EQ(tempPMAP, nullptr);
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_FALSE(spaceLevel);
        EXPECT_EQ(loopSND[0], nullptr);
    });
}

// A room entered again in the game draws its sky and piece sets from the
// pictures an earlier entry kept: pixel for pixel what pictures decoded
// afresh draw.
TEST_F(RoomEntryTest, KeptPicturesDrawWhatPicturesDecodedAfreshDraw) {
    InGame("Trouble 3", [] {
        auto hashOf = [](PixMapHandle map, size_t* hash) {
            if (!map || !(**map).baseAddr)
                return;
            const size_t rows = size_t((**map).bounds.bottom - (**map).bounds.top);
            const std::string_view bytes(reinterpret_cast<const char*>(PixMapBaseOf(map)),
                                         PixMapRowOf(map) * rows);
            *hash = *hash * 31 + std::hash<std::string_view>()(bytes);
        };
        auto pictures = [&] {
            size_t hash = 0;
            for (PixMapHandle sky : mainLEVEL.skyMap.skyPmap) {
                hashOf(sky, &hash);
                hashOf(GetPixMapAlpha(sky), &hash);
            }
            for (uint32_t s = 0; s < mainLEVEL.pset.Size(); ++s)
                if (mainLEVEL.pset[s])
                    hashOf(mainLEVEL.pset[s]->pict, &hash);
            return hash;
        };
        EXPECT_GT(KeptPictureBytes(), 0u) << "the first entry's pictures";
        GoToLevel(P("Music Hall"), 0, 0);
        GoToLevel(P("Trouble 3"), 0, 0);
        const size_t kept = pictures();
        KeepDecodedPictures(false);
        GoToLevel(P("Music Hall"), 0, 0);
        GoToLevel(P("Trouble 3"), 0, 0);
        EXPECT_EQ(pictures(), kept);
        KeepDecodedPictures(true);
        GoToLevel(P("Music Hall"), 0, 0);
        EXPECT_GT(KeptPictureBytes(), 0u);
    });
    EXPECT_EQ(KeptPictureBytes(), 0u) << "let go at the game's end";
}

// The final boss's sheet is made in his rooms with his sounds, and kept
// (alone) in another room only while a chandelier hangs there, which is
// drawn from it.
TEST_F(RoomEntryTest, TheFinalBossSheetStaysOnlyWhereAChandelierHangs) {
    struct Case {
        const char* room;
        bool sheet;
        bool sounds;
    };
    InGame("Trouble 3", [] {
        for (const Case c :
             {Case{"Morgrath's Throne Room", true, true}, Case{"Zoo Ropes", true, false},
              Case{"Zoo Swings", true, false}, Case{"Great Hall", false, false}}) {
            GoToLevel(P(c.room), 0, 0);
            EXPECT_EQ(morgrathPMAP != nullptr, c.sheet) << c.room;
            EXPECT_EQ(mgLoaded != 0, c.sounds) << c.room;
        }
    });
}

TEST_F(RoomEntryTest, RainIsDrawnAnewAndTheHorizonRises) {
    InGame("Trouble 3", [] {
        std::set<uint16_t> drawn;
        for (int entry = 0; entry < 4; ++entry) {
            GoToLevel(P("Rain Court"), 0, 0);
            for (int column = 3; column < 11; ++column) {
                const uint16_t p = mainLEVEL.GetPiece(7, Cell(column, 1));
                ASSERT_GE(p, 5346);
                ASSERT_LE(p, 5349);
                drawn.insert(p);
            }
            EXPECT_EQ(loopSND[0], &ambientSND);
        }
        EXPECT_GT(drawn.size(), 1u);
        EXPECT_EQ(mainLEVEL.GetPiece(8, 0), 5575);
        EXPECT_EQ(mainLEVEL.skyMap.horizon, 426);
    });
}

TEST_F(RoomEntryTest, TheRoomLoopsTakeTheirTurns) {
    InGame("Trouble 3", [] {
        GoToLevel(P("Mill Race"), 0, 0);
        // The waterfall wins over the river, the fountain over the engine,
        // and the last loop loaded is the one the room starts.
        EXPECT_EQ(Utf(riverSND.name), "loops/Waterfall.aiff");
        EXPECT_NE(engineSND.data, nullptr);
        EXPECT_NE(ambientSND.data, nullptr);
        EXPECT_EQ(loopSND[0], &ambientSND);
        // The yard's river ends at the edge of a fall, which has no loop of
        // its own: the yard sounds of its river.
        GoToLevel(P("Holvik's House"), 0, 0);
        EXPECT_EQ(Utf(riverSND.name), "loops/River.aiff");
        EXPECT_EQ(loopSND[0], &riverSND);
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_EQ(riverSND.data, nullptr);
        EXPECT_EQ(engineSND.data, nullptr);
        EXPECT_EQ(ambientSND.data, nullptr);
    });
}

TEST_F(RoomEntryTest, AFallingOrPetrifiedHeroArrivesOnTheFirstSlide) {
    InGame("Trouble 3", [] {
        struct Case {
            const char* name;
            int16_t action;
            bool petrified;
            bool slides;
        } cases[] = {
            {"falling", 164, false, true},
            {"falling forward", 168, false, true},
            {"petrified while standing", 154, true, true},
            {"standing", 154, false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            GoToLevel(P("Great Hall"), 0, 0);
            HERO.action = c.action;
            HERO.colorTable = c.petrified ? stoneTABLE : heroFILE.colorTable;
            GoToLevel(P("Slide Hall"), 0, 0);
            EXPECT_EQ(HERO.action == 175, c.slides);
            if (c.slides) {
                EXPECT_EQ(HERO.facing, 1) << "piece 6344 slides to the right";
                EXPECT_EQ(HERO.hSpeed, 20);
                EXPECT_EQ(HERO.vSpeed, 20);
                EXPECT_EQ(heroSTART.action, 175);
            }
        }
        // Without slide pieces the entry position stands.
        HERO.action = 164;
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_NE(HERO.action, 175);
    });
}

// The composed view of a room under its own sky map: wherever no piece is
// drawn the picture shows the sky, shifted by half the view's movement (at
// noon, when the sky is the day picture, without the sky objects).
TEST_F(RoomEntryTest, TheViewShowsItsSkyWithParallax) {
    InGame("Trouble 3", [] {
        Time::Set(&gameTIME, 12, 0, 0);
        const uint8_t skyObjects = PREFS.option[Preferences::kSkyObjects];
        PREFS.option[Preferences::kSkyObjects] = 0;
        GoToLevel(P("Sky Garden"), 0, 0);
        ASSERT_EQ(mainLEVEL.skyMap.parallaxH, 0.5);
        EXPECT_EQ(mainLEVEL.backProcNoClip, &BackProc_NoClip);
        const PixMap* sky = *mainLEVEL.skyMap.skyPmap[0];
        const PixMap* view = *buildPMAP;
        for (short viewH : {short(0), short(64), short(200)}) {
            SCOPED_TRACE(viewH);
            mainLEVEL.SetXY(viewH, 0);
            DrawGameView();
            short h = 0, v = 0;
            mainLEVEL.GetXY(&h, &v);
            ASSERT_EQ(h, viewH);
            // The top rows of the room are empty on every layer. The sky
            // has drifted by its offset too.
            const int drift = int(mainLEVEL.skyMap.shownH >> 8);
            for (int y = viewRECT.top; y < viewRECT.top + 96; y += 7)
                for (int x = viewRECT.left; x < viewRECT.right; x += 13) {
                    const int u = (x - viewRECT.left + viewH / 2 + drift) % 640;
                    const int w = (y - viewRECT.top + v) % 480;
                    ASSERT_EQ(GetPixelValue(view, x, y), GetPixelValue(sky, u, w))
                        << "at " << x << "," << y;
                }
        }
        PREFS.option[Preferences::kSkyObjects] = skyObjects;
    });
}

// The seasonal picture goes into the built-in "Great Hall" set only.
TEST_F(RoomEntryTest, ChristmasDecoratesOnlyTheGreatHall) {
    InGame("Trouble 3", [] {
        auto hallPixel = []() -> uint32_t {
            for (uint32_t i = 0; i < mainLEVEL.pset.Size(); ++i) {
                PieceSet* set = mainLEVEL.pset[i];
                if (set && set->pict && Name(set->name) == "Great Hall")
                    return GetPixelValue(*set->pict, 192 + 48, 128 + 32);
            }
            return 0xFFFFFFFF;
        };
        christmasMODE = 0;
        GoToLevel(P("Great Hall"), 0, 0);
        const uint32_t plain = hallPixel();
        ASSERT_NE(plain, 0xFFFFFFFFu);
        christmasMODE = 1;
        GoToLevel(P("Trouble 3"), 0, 0);
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_NE(hallPixel(), plain);
        christmasMODE = 0;
        GoToLevel(P("Trouble 3"), 0, 0);
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_EQ(hallPixel(), plain);
    });
}

// Entry draws from the logic generator in a fixed order: the same seed
// gives the same rain, combination and coin, and leaves the same seed.
TEST_F(RoomEntryTest, AnEntryRepeatsFromItsSeed) {
    InGame("Trouble 3", [] {
        auto enter = [] {
            mainSEED = 4242;
            GoToLevel(P("Rain Court"), 0, 0);
            std::string drawn;
            for (int column = 3; column < 11; ++column)
                drawn += std::to_string(mainLEVEL.GetPiece(7, Cell(column, 1))) + " ";
            for (uint32_t k = 0; k < 3; ++k)
                drawn += char('0' + levelEXTRA.comboMatch[k]);
            drawn += " coin " + std::to_string(levelEXTRA.itemChoice);
            drawn += " seed " + std::to_string(mainSEED);
            return drawn;
        };
        const std::string first = enter();
        GoToLevel(P("Great Hall"), 0, 0);
        EXPECT_EQ(enter(), first);
    });
}

// A custom levels file "Test Levels" in a scratch folder, holding a room
// named "Casino" stored as custom rooms are (no key), stamped "Castle".
void WriteTestLevels(const std::string& path) {
    Level room;
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    room.SetCryptKey(builtInCryptKEY);
    ASSERT_EQ(room.Load_Resource(0, 0, 1, P("Casino")), noErr);
    PopFile();
    room.SetPiece(8, 3, 2316);
    ASSERT_EQ(ResCreateFile(path, FourCC("GH3E"), FourCC("GH3E")), noErr);
    ASSERT_EQ(FSSpecFromPath(path, &levelsFILE.spec), noErr);
    ASSERT_EQ(OpenFile(&levelsFILE, 0, 1, 1), noErr);
    PushFile();
    SwitchFile(&levelsFILE);
    room.SetCryptKey(""_p);
    ASSERT_EQ(room.Save_Resource(room.resID), noErr);
    PopFile();
    room.Dispose();
}

TEST_F(RoomEntryTest, ACustomCasinoKeepsItsStamps) {
    char folder[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/Test Levels";
    InGame("Trouble 3", [&path] {
        WriteTestLevels(path);
        GoToLevel(P("Casino"), 0, 1);
        EXPECT_EQ(Name(levelNAME), "Casino");
        EXPECT_FALSE(mainLEVEL.builtIn);
        EXPECT_EQ(Utf(mainMUSIC.fileName), "Castle.ogg") << "the room table is for built-in rooms";
        GoToLevel(P("Casino"), 0, 0);
        EXPECT_TRUE(mainLEVEL.builtIn);
        EXPECT_EQ(Utf(mainMUSIC.fileName), "Lounge.ogg");
        // A damaged custom room: an alert, the game ends, the room stays.
        PushFile();
        SwitchFile(&levelsFILE);
        void* block = NewPtrClear(10);
        ASSERT_EQ(SaveData_ID(&block, kLevelType, 300, P("Broken")), noErr);
        DisposeData(&block);
        PopFile();
        EXPECT_EQ(GoToLevel(P("Broken"), 0, 1), 0);
        EXPECT_EQ(Name(levelNAME), "Casino");
        EXPECT_TRUE(gameOVER);
        gameOVER = 0;
        // A room the file lacks, and no room named (the level editor's test
        // run without one): each said in words.
        struct Missing {
            const char* name;
            const char* text;
            const char* context;
        };
        for (const Missing& m :
             {Missing{"Nowhere",
                      "Error:  The room \xD2Nowhere\xD3 of the custom levels file \xD2Test "
                      "Levels\xD3 could not be read.",
                      "\"Test Levels\": it has no room of that name"},
              Missing{"",
                      "Error:  The custom levels file \xD2Test Levels\xD3 has no room to start in.",
                      "No room was named."}}) {
            ErrorCapture capture;
            EXPECT_EQ(GoToLevel(P(m.name), 0, 1), 0);
            ASSERT_EQ(capture.Reports().size(), 1u);
            EXPECT_EQ(capture.Reports()[0].text, m.text);
            EXPECT_EQ(capture.Reports()[0].context, m.context);
            EXPECT_EQ(Name(levelNAME), "Casino");
            gameOVER = 0;
        }
        CloseFile(&levelsFILE);
    });
    std::filesystem::remove_all(folder);
}

// Damaged custom rooms, as a bit flipped in a stored room makes them: a
// marker cell that holds a piece of none of the room's piece sets, a set
// name that names no set. Each is found before the current room is let go:
// one alert, the game ends, the room stays; the question about a lacking
// set is asked once, and "Remove" lets the room be entered.
TEST_F(RoomEntryTest, ADamagedCustomRoomEndsTheGameWithOneAlert) {
    char folder[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/Test Levels";
    struct Row {
        const char* room;
        bool flipPiece;     // else a set name that names no set
        const char* answer; // to the question about the lacking set
        const char* report; // in the one report; null: none, the room is entered
    };
    const Row rows[] = {
        {"Flipped", true, nullptr, "none of its piece sets"},
        {"Lost Set", false, "Cancel",
         "could not be read.\"Test Levels\": a piece set the room uses"},
        {"Left Out", false, "Remove", nullptr},
    };
    InGame("Trouble 3", [&path, &rows] {
        WriteTestLevels(path);
        short id = 302;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.room);
            Level room;
            PushFile();
            SwitchFile(&levelsFILE);
            room.SetCryptKey(""_p);
            ASSERT_EQ(room.Load_Resource(0, 0, 1, P("Casino")), noErr);
            if (row.flipPiece)
                room.SetPiece(8, 3, uint16_t(room.GetPiece(8, 3) ^ 0x4000));
            else
                room.AddPieceSet("Lost Set"_p);
            std::memcpy(room.name, P(row.room), size_t(P(row.room)[0]) + 1);
            ASSERT_EQ(room.Save_Resource(id++), noErr);
            PopFile();
            room.Dispose();
            if (row.answer)
                PlatformQueueDialogAnswer({DialogStep::ClickTitle(row.answer)});
            const size_t asked = PlatformShownDialogs().size();
            ErrorCapture capture;
            EXPECT_EQ(GoToLevel(P(row.room), 0, 1), row.report ? 0 : 1);
            EXPECT_EQ(PlatformShownDialogs().size() - asked, row.answer ? 1u : 0u);
            if (!row.report) {
                EXPECT_EQ(Name(levelNAME), row.room);
                EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
                continue;
            }
            EXPECT_EQ(Name(levelNAME), "Trouble 3");
            EXPECT_TRUE(gameOVER);
            ASSERT_EQ(capture.Reports().size(), 1u) << capture.OnlyText();
            const ErrorReport& report = capture.Reports()[0];
            EXPECT_NE((report.text + report.context).find(row.report), std::string::npos)
                << report.text << report.context;
            EXPECT_FALSE(report.fatal);
            gameOVER = 0;
        }
        CloseFile(&levelsFILE);
    });
    std::filesystem::remove_all(folder);
}

// The tube's way into a custom levels file of the custom levels folder:
// every refusal names the file in the folder with the reason it cannot be
// used, whatever stands beside the folder under the same name; a damaged
// first room is one alert naming the room and its file. The game goes on
// in the room the hero left.
TEST_F(RoomEntryTest, TheTubeSaysWhyAFileCannotBeUsedAndTheGameGoesOn) {
    char root[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    const std::string folder = std::string(root) + "/GH3 Custom Levels";
    namespace fs = std::filesystem;
    fs::create_directory(folder);
    InGame("Trouble 3", [&] {
        const FileClass savedFolder = levelsFOLD;
        ASSERT_EQ(FSSpecFromPath(folder, &levelsFOLD.spec), noErr);
        ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
        levelsFOLD.isValid = 1;
        auto customLevels = [&](const char* name) {
            const std::string path = folder + "/" + name;
            WriteTestLevels(path);
            CloseFile(&levelsFILE);
            ASSERT_EQ(SetFileTypeCreator(path, FourCC("CUST"), FourCC("GH3E")), noErr);
        };
        customLevels("Test Levels");
        customLevels("Cut");
        fs::resize_file(folder + "/Cut", fs::file_size(folder + "/Cut") / 2);
        fs::create_directory(std::string(root) + "/Cut");
        fs::create_directory(folder + "/Folder");
        fs::create_symlink(folder + "/nowhere", folder + "/Dangling");
        ASSERT_EQ(ResCreateFile(folder + "/Wrong", FourCC("TEXT"), FourCC("GH3E")), noErr);
        // A bit flipped in the one room of "Damaged Keep".
        customLevels("Damaged Keep");
        ASSERT_EQ(FSSpecFromPath(folder + "/Damaged Keep", &levelsFILE.spec), noErr);
        ASSERT_EQ(OpenFile(&levelsFILE, 0, 1, 1), noErr);
        {
            Level room;
            PushFile();
            SwitchFile(&levelsFILE);
            room.SetCryptKey(""_p);
            ASSERT_EQ(room.Load_Resource(0, 0, 1, P("Casino")), noErr);
            room.SetPiece(8, 3, uint16_t(room.GetPiece(8, 3) ^ 0x4000));
            ASSERT_EQ(room.Save_Resource(room.resID), noErr);
            PopFile();
            room.Dispose();
        }
        CloseFile(&levelsFILE);

        const std::string opened = "\xD3 could not be opened.";
        const struct {
            const char* name;
            std::string text;
            std::string context;
        } cases[] = {
            {"Cut", opened, "\"Cut\": it is damaged"},
            {"Folder", opened, "\"Folder\": it is a folder"},
            {"Dangling", opened, "\"Dangling\": it is a link to an item that does not exist"},
            {"Wrong", opened, "\"Wrong\": it is not a custom levels file"},
            {"Gone", opened, "\"Gone\": it is not in the \"GH3 Custom Levels\" folder"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ErrorCapture capture;
            EXPECT_EQ(GoToCustomLevels(P(c.name)), 0);
            EXPECT_EQ(Name(levelNAME), "Trouble 3");
            EXPECT_FALSE(gameOVER);
            ASSERT_EQ(capture.Reports().size(), 1u) << capture.OnlyText();
            EXPECT_EQ(capture.Reports()[0].text,
                      "Error:  The custom levels file \xD2" + std::string(c.name) + c.text);
            EXPECT_EQ(capture.Reports()[0].context, c.context);
            EXPECT_FALSE(capture.Reports()[0].fatal);
        }
        {
            ErrorCapture capture;
            EXPECT_EQ(GoToCustomLevels(P("Damaged Keep")), 0);
            EXPECT_EQ(Name(levelNAME), "Trouble 3");
            EXPECT_FALSE(gameOVER);
            ASSERT_EQ(capture.Reports().size(), 1u) << capture.OnlyText();
            EXPECT_EQ(capture.Reports()[0].text,
                      "Error:  The level \"Casino\" in the file \"Damaged Keep\" is damaged.");
        }
        EXPECT_EQ(GoToCustomLevels(P("Test Levels")), 1);
        EXPECT_EQ(Name(levelNAME), "Casino");
        EXPECT_FALSE(mainLEVEL.builtIn);
        CloseFile(&levelsFILE);
        levelsFOLD = savedFolder;
    });
    fs::remove_all(root);
}

// A custom levels folder that cannot be listed says nothing of the file the
// tube asks for: the alert names the folder and why, and the Laboratory the
// hero comes back to keeps the slot and its trophy without a second alert.
TEST_F(RoomEntryTest, TheTubeNamesTheFolderWhenItCannotBeListed) {
    char root[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    const std::string folder = std::string(root) + "/GH3 Custom Levels";
    const std::string moved = std::string(root) + "/Old Levels";
    namespace fs = std::filesystem;
    InGame("Trouble 3", [&] {
        const FileClass savedFolder = levelsFOLD;
        const struct {
            const char* state;
            const char* why;
        } cases[] = {
            {"removed", "\"GH3 Custom Levels\": the folder is not there"},
            {"renamed", "\"GH3 Custom Levels\": the folder is not there"},
            {"a file", "\"GH3 Custom Levels\": it is not a folder"},
        };
        const int skill = heroFILE.SkillLevel();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.state);
            fs::remove_all(folder);
            fs::remove_all(moved);
            fs::create_directory(folder);
            ASSERT_EQ(ResCreateFile(folder + "/Castle Keep", FourCC("CUST"), FourCC("GH3E")),
                      noErr);
            ASSERT_EQ(FSSpecFromPath(folder, &levelsFOLD.spec), noErr);
            ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
            levelsFOLD.isValid = 1;
            CopyString(P("Castle Keep"), heroFILE.customLevelsName[2]);
            heroFILE.customTrophies[skill][2] = 1;
            ForgetCustomLevelsTold();
            if (std::string(c.state) == "removed")
                fs::remove_all(folder);
            else
                fs::rename(folder, moved);
            if (std::string(c.state) == "a file")
                std::ofstream(folder) << "a file";

            ErrorCapture capture;
            EXPECT_EQ(GoToCustomLevels(P("Castle Keep")), 0);
            GoToLevel(P("Laboratory"), 0, 0);
            EXPECT_EQ(Name(levelNAME), "Laboratory");
            ASSERT_EQ(capture.Reports().size(), 1u) << capture.OnlyText();
            EXPECT_EQ(capture.Reports()[0].text, "Error:  The custom levels file \xD2"
                                                 "Castle Keep\xD3 could not be opened.");
            EXPECT_EQ(capture.Reports()[0].context, c.why);
            EXPECT_EQ(Name(heroFILE.customLevelsName[2]), "Castle Keep");
            EXPECT_EQ(heroFILE.customTrophies[skill][2], 1);
        }
        levelsFOLD = savedFolder;
    });
    fs::remove_all(root);
}

// A custom room is entered by its whole name, up to the longest the game
// enters (63 characters), beside a room named by the first 31 of it, by
// its name or its number; a longer one is refused, named or found by its
// number (an exit) or as a file's first room (the tube), before the
// current room is let go: one alert with the reason, the game going on.
TEST_F(RoomEntryTest, ACustomRoomIsEnteredByItsWholeNameOrRefusedBeforeTheRoomIsLeft) {
    char root[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    const std::string n40 = "The Great Hall of the Eastern Tower Keep";
    const std::string n31 = n40.substr(0, 31);
    const std::string n63 = n40 + " and its Seven Old Door";
    const std::string n64 = n63 + "s";
    const std::string shown64 = n63 + "\xC9";
    const std::string reason =
        "Its name is longer than 63 characters, the most a room\xD5s name can have.";
    InGame("Trouble 3", [&] {
        const FileClass savedFolder = levelsFOLD;
        ASSERT_EQ(FSSpecFromPath(root, &levelsFOLD.spec), noErr);
        ASSERT_EQ(levelsFOLD.GetInfo(), noErr);
        levelsFOLD.isValid = 1;
        WriteCustomRooms("Long Keep"_p, "Zoo Small"_p,
                         {n31.c_str(), n40.c_str(), n63.c_str(), n64.c_str()});
        WriteCustomRooms("Far Keep"_p, "Zoo Small"_p, {n64.c_str()});
        WriteCustomRooms("Near Keep"_p, "Zoo Small"_p, {n40.c_str()});
        const struct Row {
            const std::string* name;
            int16_t number; // entered by it; 0: by the name
            uint16_t id;    // the room entered; 0: refused
        } rows[] = {
            {&n31, 0, 300},   {&n40, 0, 301}, {&n63, 0, 302},
            {&n40, 301, 301}, {&n64, 0, 0},   {&n64, 303, 0},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::to_string(row.name->size()) + (row.number ? " by number" : ""));
            ASSERT_EQ(GoToLevel(P("Trouble 3"), 0, 0), 1);
            CloseFile(&levelsFILE);
            levelsFILE.Init();
            ASSERT_EQ(FindCustomLevelsFile(P("Long Keep"), &levelsFILE.spec), noErr);
            ASSERT_EQ(OpenFile(&levelsFILE, 0, 0, 0), noErr);
            ErrorCapture capture;
            const int16_t entered = row.number ? GoToLevel(nullptr, row.number, 1)
                                               : GoToLevel(P(row.name->c_str()), 0, 1);
            if (row.id) {
                EXPECT_EQ(entered, 1);
                EXPECT_EQ(Name(levelNAME), *row.name);
                EXPECT_EQ(levelNUM, row.id);
                EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();
                continue;
            }
            EXPECT_EQ(entered, 0);
            EXPECT_EQ(Name(levelNAME), "Trouble 3");
            EXPECT_EQ(levelNUM, 130);
            EXPECT_TRUE(gameOVER);
            gameOVER = 0;
            ASSERT_EQ(capture.Reports().size(), 1u) << capture.OnlyText();
            EXPECT_EQ(capture.Reports()[0].text,
                      "Error:  The room \xD2" + shown64 +
                          "\xD3 of the custom levels file \xD2Long Keep\xD3 cannot be entered.");
            EXPECT_EQ(capture.Reports()[0].context, reason);
        }
        // The tube: the file's first room.
        {
            ErrorCapture capture;
            EXPECT_EQ(GoToCustomLevels(P("Far Keep")), 0);
            EXPECT_EQ(Name(levelNAME), "Trouble 3");
            ASSERT_EQ(capture.Reports().size(), 1u) << capture.OnlyText();
            EXPECT_EQ(capture.Reports()[0].context, reason);
        }
        EXPECT_EQ(GoToCustomLevels(P("Near Keep")), 1);
        EXPECT_EQ(Name(levelNAME), n40);
        EXPECT_FALSE(mainLEVEL.builtIn);
        CloseFile(&levelsFILE);
        levelsFILE.Init();
        levelsFOLD = savedFolder;
    });
    std::filesystem::remove_all(root);
}

// A custom room narrower or shorter than the 640 x 440 view: an alert
// naming the room, the game ends, the current room stays.
TEST_F(RoomEntryTest, ACustomRoomSmallerThanTheViewIsRefused) {
    char folder[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/Test Levels";
    InGame("Trouble 3", [&path] {
        WriteTestLevels(path);
        struct Case {
            const char* name;
            short columns, rows;
        };
        short id = 301;
        for (const Case c : {Case{"Short", 20, 13}, Case{"Narrow", 19, 15}}) {
            SCOPED_TRACE(c.name);
            Level small;
            small.Init(c.columns, c.rows, 9, 0);
            std::memcpy(small.name, P(c.name), size_t(P(c.name)[0]) + 1);
            PushFile();
            SwitchFile(&levelsFILE);
            ASSERT_EQ(small.Save_Resource(id++), noErr);
            PopFile();
            small.Dispose();
            ErrorCapture capture;
            EXPECT_EQ(GoToLevel(P(c.name), 0, 1), 0);
            EXPECT_EQ(Name(levelNAME), "Trouble 3");
            EXPECT_TRUE(gameOVER);
            // The loader refuses it before the view check can: one alert,
            // naming the room and why.
            ASSERT_EQ(capture.Reports().size(), 1u);
            const ErrorReport& report = capture.Reports()[0];
            EXPECT_NE(report.text.find(c.name), std::string::npos);
            EXPECT_NE((report.text + report.context).find("smaller than the"), std::string::npos);
            EXPECT_FALSE(report.fatal);
            gameOVER = 0;
        }
        CloseFile(&levelsFILE);
    });
    std::filesystem::remove_all(folder);
}

// A flying arrival: the pack's start centred on a centre marker that
// overlaps its bounds (half-open on both axes).
TEST_F(RoomEntryTest, ACentreMarkerCatchesAFlyingArrival) {
    InGame("Entry Hall", [] {
        mainLEVEL.SetPiece(8, Cell(6, 3), 3086);
        const Rect cell = mainLEVEL.GetPieceRect(Cell(6, 3)); // 96, 192, 128, 224
        struct Case {
            Rect bounds;
            bool found;
        } cases[] = {
            {{100, 200, 110, 210}, true},
            {{0, 0, 96, 192}, false},     // touches the top-left corner only
            {{127, 223, 200, 300}, true}, // one pixel inside the bottom-right
            {{128, 224, 200, 300}, false},
        };
        for (const Case& c : cases) {
            Rect out;
            EXPECT_EQ(CheckHeroCenterRect(&c.bounds, &out), c.found);
            const Rect want = c.found ? cell : Rect{-1000, -1000, -1000, -1000};
            EXPECT_EQ(std::memcmp(&out, &want, sizeof out), 0);
        }
        mainLEVEL.SetPiece(8, Cell(6, 3), 0);
    });
}

// A flying arrival by the left pack exit: the start moves 8 pixels on in
// its facing with the pack's parts, and the move shows in its deltas; a
// centre marker over the exit re-centres the start first, parts and all.
TEST_F(RoomEntryTest, AFlyingStartShiftsWithThePacksParts) {
    InGame("Entry Hall", [] {
        struct KeptExit {
            ExitRect exit = chopLeftEXIT;
            ~KeptExit() { chopLeftEXIT = exit; }
        } kept;
        // An exit along the left edge; the marker's cell lies inside it, off
        // its centre both ways, so the start moves onto the marker's.
        static_cast<Rect&>(chopLeftEXIT) = Rect{64, 0, 192, 96};
        for (const bool marker : {false, true}) {
            const long cell = Cell(0, 3);
            const Rect centre = mainLEVEL.GetPieceRect(cell);
            if (marker)
                mainLEVEL.SetPiece(8, cell, 3086);
            HERO.action = 44; // flying with the pack
            heroFILE.info.exitPiece = 2056;
            HERO.rect = chopLeftEXIT;
            HERO.moveDeltaH = HERO.moveDeltaV = 0;
            heroSTART.moveDeltaH = heroSTART.moveDeltaV = 0;
            EXPECT_FALSE(HeroStartPosition(nullptr));
            mainLEVEL.SetPiece(8, cell, 0);
            ASSERT_GE(heroSTART.parts.Size(), 2);
            const int8_t f = heroSTART.facing;
            ASSERT_NE(f, 0);
            EXPECT_EQ(heroSTART.moveDeltaH, 8 * f) << marker;
            if (marker) {
                const Rect& r = heroSTART.rect;
                EXPECT_EQ((r.left + r.right) / 2, (centre.left + centre.right) / 2 + 8 * f);
                EXPECT_EQ((r.top + r.bottom) / 2, (centre.top + centre.bottom) / 2);
            }
            const Rect shifted[2] = {heroSTART.parts[0].rect, heroSTART.parts[1].rect};
            AlignChopperParts_Fly(&heroSTART); // where the parts belong on the moved body
            for (int n = 0; n < 2; ++n)
                EXPECT_EQ(std::memcmp(&shifted[n], &heroSTART.parts[n].rect, sizeof(Rect)), 0)
                    << marker << " part " << n;
        }
    });
}

// The end sequence's story mode ends at the next entry unless the final
// boss is beaten.
TEST_F(RoomEntryTest, StoryModeEndsAtTheNextEntry) {
    InGame("Trouble 3", [] {
        for (uint8_t defeated : {uint8_t(0), uint8_t(1)}) {
            SCOPED_TRACE(int(defeated));
            storyMODE = letterboxOn = 1;
            morgrathDEFEAT = defeated;
            GoToLevel(P("Great Hall"), 0, 0);
            EXPECT_EQ(storyMODE, defeated);
            EXPECT_EQ(letterboxOn, defeated);
        }
        storyMODE = letterboxOn = morgrathDEFEAT = 0;
    });
}

// Below the last skill, leaving story mode continues the profile at the
// next skill; at the last the profile is left as it is.
TEST_F(RoomEntryTest, StoryModeStepsTheSkillBelowTheLast) {
    char folder[] = "/tmp/roomentry-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string copy = std::string(folder) + "/Beginner";
    std::filesystem::copy_file(std::string(kGameDataDir) + "/../Test Heroes/Beginner", copy);
    for (int8_t skill : {int8_t(1), int8_t(3)}) {
        SCOPED_TRACE(int(skill));
        InGame("Trouble 3", [&copy, skill] {
            CloseFile(&heroFILE);
            ASSERT_EQ(FSSpecFromPath(copy, &heroFILE.spec), noErr);
            ASSERT_EQ(OpenFile(&heroFILE, 0, 1, 0), noErr);
            ASSERT_EQ(heroFILE.Load(nullptr, skill, 0), noErr);
            heroFILE.temporary = 0;
            storyMODE = 1;
            morgrathDEFEAT = 0;
            GoToLevel(P("Great Hall"), 0, 0);
            EXPECT_EQ(heroFILE.SkillLevel(), skill < 3 ? skill + 1 : skill);
            heroFILE.temporary = 1;
        });
    }
    CloseFile(&heroFILE);
    heroFILE.New(1);
    heroFILE.temporary = 1;
    std::filesystem::remove_all(folder);
}

// At the story's end the profile is read again at the next skill before it
// is saved. One that can no longer be read (grown past any profile's size
// since it was opened) is told once, as a failed save is, naming the file
// and why; the hero plays on at his skill and his file is kept as it is.
TEST_F(RoomEntryTest, AStoryEndWhoseProfileCannotBeReadIsToldAndTheFileKept) {
    TempFolder folder{"roomentry-story"};
    const std::string copy = folder.Path() + "/Beginner";
    std::filesystem::copy_file(std::string(kGameDataDir) + "/../Test Heroes/Beginner", copy);
    const auto bytes = [&copy] {
        std::ifstream in(copy, std::ios::binary);
        std::string text(std::filesystem::file_size(copy), '\0');
        in.read(text.data(), std::streamsize(text.size()));
        return text;
    };
    std::string kept;
    std::vector<ErrorReport> told;
    InGame("Trouble 3", [&] {
        CloseFile(&heroFILE);
        ASSERT_EQ(FSSpecFromPath(copy, &heroFILE.spec), noErr);
        ASSERT_EQ(OpenFile(&heroFILE, 0, 1, 0), noErr);
        ASSERT_EQ(heroFILE.Load(nullptr, 1, 0), noErr);
        std::filesystem::resize_file(copy, kMaxHeroFileSize + 1);
        kept = bytes();
        storyMODE = 1;
        morgrathDEFEAT = 0;
        ErrorCapture capture;
        GoToLevel(P("Great Hall"), 0, 0);
        told = capture.Reports();
        EXPECT_EQ(storyMODE, 0);
        EXPECT_EQ(heroFILE.SkillLevel(), 1);
        heroFILE.temporary = 1;
    });
    CloseFile(&heroFILE);
    heroFILE.New(1);
    heroFILE.temporary = 1;
    EXPECT_TRUE(bytes() == kept) << "the file was written over";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "Couldn't save hero file.");
    EXPECT_EQ(told[0].context,
              "\"Beginner\": it is larger than 16 MB, far more than a hero profile takes");
}

// Door entries on "Probe Exits": door exit 1 (cell 4 x 4) lies beside the
// exit opening of column 5. The room's door table is set here.
TEST_F(RoomEntryTest, TheHeroEntersByTheDoorBackAndItsGroup) {
    InGame("Probe Exits", [] {
        auto prepare = [](int8_t groups, int8_t chosen) {
            for (uint32_t i = 0; i < 8; ++i)
                levelEXTRA.doorExit[i] = 0;
            levelEXTRA.doorExit[1] = 777;
            levelEXTRA.doorChoices = groups;
            levelEXTRA.doorChoice = chosen;
            heroFILE.info.prevRoom = 777;
            heroFILE.info.exitPiece = 1793;
            heroFILE.info.exitCode = int16_t(levelNUM);
            HERO.viaDoor = 1;
            HERO.action = 154;
        };
        prepare(0, 0);
        ASSERT_TRUE(HeroFindDoor());
        EXPECT_EQ(heroSTART.action, 154);
        EXPECT_EQ(HERO.rect.bottom, 7 * 32) << "standing at the bottom of the opening";
        EXPECT_EQ(heroFILE.info.exitPiece, 0);
        EXPECT_EQ(heroFILE.info.exitCode, 0);
        EXPECT_FALSE(HERO.viaDoor);

        // Every door of the room in group 0 (marker 2058 above it), where
        // the cell above is free.
        std::vector<long> grouped;
        for (long c = mainLEVEL.sizeX; c < mainLEVEL.NumPieces(); ++c) {
            const uint16_t m = mainLEVEL.GetPiece(8, c);
            if (m >= 1792 && m <= 1799 && mainLEVEL.GetPiece(8, c - mainLEVEL.sizeX) == 0)
                grouped.push_back(c - mainLEVEL.sizeX);
        }
        for (long c : grouped)
            mainLEVEL.SetPiece(8, c, 2058);
        prepare(2, 1);
        EXPECT_FALSE(HeroFindDoor()) << "no door of the chosen group";
        EXPECT_EQ(levelEXTRA.doorChoice, 1);
        // Passing a door of the chosen group draws the next group at once
        // (from a fixed seed, whatever the draws before it left).
        mainSEED = 4242;
        std::set<int> drawn;
        for (int i = 0; i < 20; ++i) {
            prepare(2, 0);
            const uint32_t seed = mainSEED;
            HeroFindDoor();
            EXPECT_NE(mainSEED, seed);
            drawn.insert(levelEXTRA.doorChoice);
        }
        EXPECT_EQ(drawn, (std::set<int>{0, 1}));
        for (long c : grouped)
            mainLEVEL.SetPiece(8, c, 0);
        // No door leads back: none is taken.
        prepare(0, 0);
        heroFILE.info.prevRoom = 778;
        EXPECT_FALSE(HeroFindDoor());
    });
}

// An automatic switch (object pieces 8352-8357) acts through the switch
// stamp in its own cell, else through the one above it; then the start
// switches run in order. Waiting lifts of each action show which ran.
TEST_F(RoomEntryTest, AutomaticSwitchesPreferTheirOwnCell) {
    InGame("Probe Exits", [] {
        for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
            if (mainLEVEL.GetPiece(4, c) >= 8352 && mainLEVEL.GetPiece(4, c) <= 8357)
                mainLEVEL.SetPiece(4, c, 0);
        }
        for (uint32_t i = 0; i < levelEXTRA.startSwitch.Size(); ++i)
            levelEXTRA.startSwitch[i] = 0;
        // One waiting lift per action 0 to 7, released by the action that fires.
        auto waitingLifts = [] {
            for (int a = 0; a < 8; ++a) {
                SpriteGH& lift = _LIFT[a];
                lift.Reset();
                lift.on = 1;
                lift.action = 242;
                lift.restFlag = 1;
                lift.index = int16_t(a + 1);
            }
        };
        auto released = [] {
            std::vector<int> actions;
            for (int a = 0; a < 8; ++a)
                if (_LIFT[a].restFlag == 0)
                    actions.push_back(a);
            return actions;
        };
        struct Case {
            const char* name;
            uint16_t own, above;    // the marker-layer pieces of the two cells
            std::vector<int> fired; // the actions run
        } cases[] = {
            {"both stamped: its own", 1802, 1809, {0}},
            {"only above", 0, 1805, {3}},
            {"not a switch stamp above", 0, 1810, {}},
            {"none", 0, 0, {}},
        };
        const long object = Cell(8, 9);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            mainLEVEL.SetPiece(4, object, 8354);
            mainLEVEL.SetPiece(8, object, c.own);
            mainLEVEL.SetPiece(8, object - mainLEVEL.sizeX, c.above);
            waitingLifts();
            AutoSwitchActions();
            EXPECT_EQ(released(), c.fired);
        }
        mainLEVEL.SetPiece(4, object, 0);
        mainLEVEL.SetPiece(8, object, 0);
        mainLEVEL.SetPiece(8, object - mainLEVEL.sizeX, 0);
        levelEXTRA.startSwitch[5] = 1;
        levelEXTRA.startSwitch[2] = 1;
        waitingLifts();
        AutoSwitchActions();
        EXPECT_EQ(released(), (std::vector<int>{2, 5}));
        for (SpriteGH& lift : _LIFT)
            lift.on = 0;
    });
}

// The first cell of the current room whose marker is m; -1 when none.
long MarkerCell(uint16_t m) {
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
        if (mainLEVEL.GetPiece(8, c) == m)
            return c;
    return -1;
}

constexpr uint16_t kDoor = 1, kNoExit = 2;

// A walk through the sample rooms as the hero's exits would make it: each
// step leaves the current room by an exit marker (or a door) for a room of
// the built-in file, and the entry places the hero at the way back.
TEST_F(RoomEntryTest, AWalkThroughTheSampleRooms) {
    InGame("Trouble 3", [] {
        struct Step {
            const char* how;
            uint16_t leaveBy; // the exit marker left by; kDoor, kNoExit
            int16_t to;
            const char* expectedRoom;
            int16_t frameSet;
            Rect start; // heroSTART's rectangle
        } steps[] = {
            // By a side exit: at the matching exit of the other side, 10 px
            // inside the room, on its floor.
            {"left", 2048, 131, "Holvik's House", 154, {288, 598, 320, 630}},
            {"right, back", 2049, 130, "Trouble 3", 154, {480, 10, 512, 42}},
            {"right", 2049, 129, "Ante Room ll", 154, {384, 10, 416, 42}},
            {"left, back", 2048, 130, "Trouble 3", 154, {480, 918, 512, 950}},
            // Casino has a start marker; Probe Exits' door 5 leads to it.
            {"no exit: the start marker", kNoExit, 150, "Casino", 154, {384, 64, 416, 96}},
            {"through a door", kDoor, 142, "Probe Exits", 154, {184, 520, 224, 536}},
            // Casino has no door back: the start marker again.
            {"through a door, back", kDoor, 150, "Casino", 154, {384, 64, 416, 96}},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.how);
            HERO.viaDoor = s.leaveBy == kDoor;
            heroFILE.info.exitPiece = 0;
            heroFILE.info.exitCode = s.leaveBy == kNoExit ? 0 : s.to;
            if (s.leaveBy != kDoor && s.leaveBy != kNoExit) {
                const long cell = MarkerCell(s.leaveBy);
                ASSERT_GE(cell, 0);
                HERO.cell = int32_t(cell);
                heroFILE.info.exitPiece = int16_t(s.leaveBy);
            }
            HERO.action = 156;
            ASSERT_NE(GoToLevel(nullptr, s.to, 0), 0);
            Str255 name;
            mainLEVEL.GetName(name);
            EXPECT_EQ(Utf(name), s.expectedRoom);
            EXPECT_EQ(heroSTART.action, s.frameSet);
            EXPECT_EQ(std::memcmp(&heroSTART.rect, &s.start, sizeof s.start), 0)
                << heroSTART.rect.top << " " << heroSTART.rect.left << " " << heroSTART.rect.bottom
                << " " << heroSTART.rect.right;
        }
    });
}

} // namespace
