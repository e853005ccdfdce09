// The scripted ending: the stage machines' timing in whole seconds, the
// pending wait, the doorway brought to the front, the walk out of the
// throne room into "The End", and the scene in "The End" played out by
// itself to the end screen: both catch the ropes and climb down, and the
// armour's fade ends the game even when the hero never reaches his marks.
#include <algorithm>
#include <vector>

#include "engine/app/QN_Screens.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/levels/QN_Level.h"
#include "game/bosses/GH3_BossDispatch.h"
#include "game/ending/GH3_EndGame.h"
#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/shell/GH3_GameScreens.h"
#include "tests/game/combat/CombatFixture.h"

namespace {

using placement::CentreH;

// Both characters standing, the hero centred on heroH and the prince on
// princeH, the scene's state at its start with the stages given.
void Scene(int8_t heroStage, int8_t princeStage, short heroH, short princeH) {
    CombatTest::HeroAt(Rect{320, int16_t(heroH - 16), 416, int16_t(heroH + 16)});
    PlaceTavrin(princeH, 368);
    heroINPUT.Reset();
    tavrinINPUT.Reset();
    holvikEndSTAGE = heroStage;
    tavrinEndSTAGE = princeStage;
    HERO.sceneCount = TAVRIN.sceneCount = 0;
    HERO.mode = 0;
    endGameTIME = 0;
    storyMODE = 0; // the clock holds still
    storyTextNUM = 5;
    storyTextPAUSE = 0;
}

void Calm() {
    holvikEndSTAGE = tavrinEndSTAGE = 0;
    endGameTIME = 0;
    storyMODE = 0;
    storyTextNUM = 0;
    storyTextPAUSE = 0;
    morgrathDEFEAT = 0;
    inputsLOCK = 0;
    heroINPUT.Reset();
    tavrinINPUT.Reset();
    TAVRIN.on = 0;
    HERO.mode = 0;
}

} // namespace

TEST_F(CombatTest, TheScriptsWaitsAreWholeSeconds) {
    InEffects([] {
        // The prince walks from tick 120 (above 7 s), the hero from 135
        // (above 8 s).
        Scene(0, 0, 400, 300);
        endGameTIME = 119;
        EndGameProcess();
        EXPECT_EQ(tavrinINPUT.left, 0);
        endGameTIME = 120;
        EndGameProcess();
        EXPECT_EQ(tavrinINPUT.left, 1);
        EXPECT_EQ(heroINPUT.left, 0);
        endGameTIME = 135;
        EndGameProcess();
        EXPECT_EQ(heroINPUT.left, 1);

        // The prince runs for the ropes from 105 ticks (at least 7 s).
        Scene(4, 4, 480, 350);
        TAVRIN.sceneCount = 103;
        EndGameProcess();
        EXPECT_EQ(tavrinINPUT.left, 0);
        EndGameProcess();
        EXPECT_EQ(TAVRIN.sceneCount, 105);
        EXPECT_EQ(tavrinINPUT.left, 1);

        // The hero stares up from 90 ticks (5.5 s) and turns to run from
        // 120 (7.5 s).
        HERO.sceneCount = 88;
        EndGameProcess();
        EXPECT_EQ(HERO.action, FrameId::standFRAME);
        EndGameProcess();
        EXPECT_EQ(HERO.action, FrameId::turnforwFRAME);
        EXPECT_EQ(HERO.mode, 5);
        HERO.sceneCount = 118;
        EndGameProcess();
        EXPECT_EQ(heroINPUT.left, 0);
        EndGameProcess();
        EXPECT_EQ(heroINPUT.left, 1);
        EXPECT_EQ(HERO.mode, 0);
        EXPECT_EQ(HERO.nextAction, FrameId::standFRAME);
        EXPECT_EQ(HERO.animDir, -1);

        // The prince leaves 135 ticks (8.5 s) after line 13 and sends the
        // hero after him.
        Scene(6, 7, 400, 464);
        TAVRIN.sceneCount = 133;
        EndGameProcess();
        EXPECT_EQ(tavrinINPUT.right, 0);
        EndGameProcess();
        EXPECT_EQ(tavrinINPUT.right, 1);
        EXPECT_EQ(holvikEndSTAGE, 7);
        EXPECT_EQ(HERO.sceneCount, 1) << "restarted, and the hero's own stage counts this tick";

        // Exactly 2 s is ticks 30 to 44: the standing hero gives up once.
        struct Case {
            int16_t count; // before the tick's rise
            bool givesUp;
        } const cases[] = {{28, false}, {29, true}, {43, true}, {44, false}};
        for (const Case& c : cases) {
            Scene(7, 5, 400, 464);
            HERO.sceneCount = c.count;
            EndGameProcess();
            EXPECT_EQ(heroINPUT.right, c.givesUp ? 1 : 0) << c.count;
            EXPECT_EQ(HERO.action != FrameId::standFRAME, c.givesUp) << c.count;
        }
        Calm();
    });
}

TEST_F(CombatTest, APendingWaitIsClearedOnlyWhileTheHeroRuns) {
    InEffects([] {
        for (const bool runs : {true, false}) {
            Scene(2, 2, 500, 400);
            if (runs)
                placement::StartFrameSet(HERO, FrameId::runFRAME);
            HERO.sceneCount = 20;
            storyTextPAUSE = -1;
            heroINPUT.left = 1;
            EndGameProcess();
            EXPECT_EQ(heroINPUT.left, 0) << "at his mark";
            EXPECT_EQ(storyTextPAUSE, runs ? 0 : -1);
        }
        Calm();
    });
}

TEST_F(CombatTest, TheDoorwayComesToTheFrontAndCellsPastTheRoomAreLeftAlone) {
    InEffects([] {
        Level& room = placement::Room();
        const int32_t cells[] = {209, 210, 229, 230};
        for (const int32_t c : cells) {
            room.SetPiece(3, c, uint16_t(1000 + c));
            room.SetPiece(6, c, 0);
        }
        DoorwayToFront();
        for (const int32_t c : cells) {
            EXPECT_EQ(room.GetPiece(3, c), 0) << c;
            EXPECT_EQ(room.GetPiece(6, c), 1000 + c) << c;
        }
        // A room of 220 cells: 229 and 230 lie past it.
        for (const int32_t c : cells)
            room.SetPiece(3, c, uint16_t(1000 + c));
        const int32_t count = room.numPieces;
        room.numPieces = 220;
        DoorwayToFront();
        room.numPieces = count;
        EXPECT_EQ(room.GetPiece(6, 210), 1210);
        EXPECT_EQ(room.GetPiece(3, 229), 1229) << "not written";
        for (const int32_t c : cells) {
            room.SetPiece(3, c, 0);
            room.SetPiece(6, c, 0);
        }
    });
}

TEST_F(CombatTest, PastTheDoorwayTheSceneMovesToTheEndAndTheBossPassEnds) {
    InEffects([] {
        morgrathDEFEAT = 1;
        Scene(1, 1, 330, 310);
        storyMODE = 1;
        endGameTIME = 700;
        MoveBosses();
        EXPECT_TRUE(IsLevel("The End"_p));
        EXPECT_EQ(holvikEndSTAGE, 2);
        EXPECT_EQ(tavrinEndSTAGE, 2);
        EXPECT_EQ(endGameTIME, 1) << "restarted at 0, then this tick counted";
        EXPECT_EQ(inputsLOCK, 1);
        EXPECT_EQ(tavrinINPUT.left, 1);
        EXPECT_EQ(heroINPUT.right, 0);
        EXPECT_EQ(bossPassEnded, 1);
        EXPECT_EQ(bossPowNum, -1);
        EXPECT_EQ(TAVRIN.on, 1);
        EXPECT_EQ(CentreH(TAVRIN.rect), CentreH(HERO.rect) - 32) << "placed by the room's reset";
        Calm();
    });
}

namespace {

// "The End" as the walk out of the throne room leaves it, on Advanced.
void EnterTheEnd() {
    helpSYST.EnableAll(); // no lesson holds the controls back
    morgrathDEFEAT = 1;
    StoryMode(1);
    storyTextNUM = 3;
    holvikEndSTAGE = tavrinEndSTAGE = 2;
    HERO.sceneCount = TAVRIN.sceneCount = 0;
    endGameTIME = 0;
    inputsLOCK = 1;
    tavrinINPUT.left = 1;
}

struct Seen {
    bool heroOnRope = false;
    bool princeOnRope = false;
    int8_t heroStage = 0;
    int8_t princeStage = 0;
    int piecesAt570 = -1;
    bool endScreen = false;
    int16_t lastClock = 0;
};

} // namespace

TEST_F(CombatTest, InTheEndBothClimbDownTheRopesAndTheFadeOpensTheEndScreen) {
    for (const bool heldShort : {false, true}) {
        Seen seen;
        heroFILE.skill = 3;
        uint32_t tick = 0;
        Play("The End", 1400, {}, [&] {
            ++tick;
            if (GetCurrentScreen() == &endSCREEN) {
                seen.endScreen = true;
                CloseScreen();
                return;
            }
            if (tick == 1)
                EnterTheEnd();
            if (heldShort)
                HERO.mode = 12; // frozen: never reaches his first mark
            seen.heroOnRope |= HERO.action == FrameId::ropeclimbFRAME;
            seen.princeOnRope |= TAVRIN.action == FrameId::ropeclimbFRAME;
            seen.heroStage = std::max(seen.heroStage, holvikEndSTAGE);
            seen.princeStage = std::max(seen.princeStage, tavrinEndSTAGE);
            if (endGameTIME == 571) {
                int n = 0;
                for (const SpriteGH& s : _BOSSPOW)
                    n += s.on && s.action == FrameId::mgarmorFRAME;
                seen.piecesAt570 = n;
            }
            seen.lastClock = endGameTIME;
        });
        EXPECT_TRUE(seen.endScreen) << heldShort;
        EXPECT_GE(seen.lastClock, 1260) << heldShort;
        EXPECT_EQ(seen.piecesAt570, 12) << heldShort;
        if (heldShort) {
            // The dialogue moves his stage on to the run, never past it.
            EXPECT_FALSE(seen.heroOnRope);
            EXPECT_EQ(seen.heroStage, 4);
        } else {
            EXPECT_TRUE(seen.heroOnRope);
            EXPECT_TRUE(seen.princeOnRope);
            EXPECT_EQ(seen.heroStage, 7);
            EXPECT_EQ(seen.princeStage, 7);
        }
        Calm();
        NormBright_GL();
    }
}
