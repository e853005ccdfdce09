// The game's own event handling after each event: Command-P and the pad's
// pause button pause and resume a game, but not while a demo runs, a jump
// puzzle is revealed or the story is told; a finished reveal is cleared.
#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Events.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/shell/GH3_AppHooks.h"
#include "game/world/GH3_JumpPuzzle.h"
#include "tests/game/PlayFixture.h"

namespace {

class CustomEventsTest : public PlayTest {
protected:
    // CustomEvents as the engine calls it after the event given.
    static void After(const EventRecord& event) {
        const EventRecord kept = theEVENT;
        theEVENT = event;
        CustomEvents();
        theEVENT = kept;
    }
};

constexpr EventRecord kCommandP = {keyDown, 0x2300 | 'p', 0, {0, 0}, cmdKey};
constexpr EventRecord kPlainP = {keyDown, 0x2300 | 'p', 0, {0, 0}, 0};
constexpr EventRecord kNothing = {nullEvent, 0, 0, {0, 0}, 0};

TEST_F(CustomEventsTest, CommandPOrThePadPausesAndResumesOnlyWhenNothingElseRuns) {
    Play("Trouble 3", 1, {}, [] {
        struct Case {
            const char* name;
            EventRecord event;
            uint8_t padPause;
            int16_t recorder;
            int8_t reveal;
            uint8_t story;
            bool pauses;
        } cases[] = {
            {"Command-P", kCommandP, 0, kDemoIdle, 0, 0, true},
            {"pad", kNothing, 1, kDemoIdle, 0, 0, true},
            {"plain P", kPlainP, 0, kDemoIdle, 0, 0, false},
            {"recording", kCommandP, 0, kDemoRecording, 0, 0, false},
            {"playing", kCommandP, 0, kDemoPlaying, 0, 0, false},
            {"reveal", kCommandP, 0, kDemoIdle, 1, 0, false},
            {"story", kCommandP, 0, kDemoIdle, 0, 1, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            heroINPUT.pause = c.padPause;
            mainDEMO.state = c.recorder;
            jumpPuzzleREVEAL = c.reveal;
            storyMODE = c.story;
            After(c.event);
            EXPECT_EQ(gamePAUSE, c.pauses ? 1 : 0);
            After(c.event);
            EXPECT_EQ(gamePAUSE, 0);
            mainDEMO.state = kDemoIdle;
            heroINPUT.pause = 0;
            jumpPuzzleREVEAL = 0;
            storyMODE = 0;
        }
        // A reveal that has ended (-1) is cleared by the next event.
        jumpPuzzleREVEAL = -1;
        After(kNothing);
        EXPECT_EQ(jumpPuzzleREVEAL, 0);
    });
}

} // namespace
