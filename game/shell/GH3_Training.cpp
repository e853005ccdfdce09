#include "game/shell/GH3_Training.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HelpSystem.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/shell/GH3_HelpBox.h"

Str255 helpTEXT = {0};

namespace {

using Flag = uint8_t HelpSystem::*;

constexpr int8_t kLastLesson = 26;
constexpr int8_t kRockLesson = 17;
constexpr uint8_t kLessonRocks = 10;
// The first lesson's marker stands in the help box, beside the text.
constexpr int16_t kBoxMarkerH = 416;
constexpr int16_t kBoxMarkerV = 208;
constexpr int32_t kFirstRunCell = 185;
// The house's doorway, in the yard and in the cellar: its marker stands
// over the middle of the places where the up control takes the hero in.
constexpr int32_t kDoorwayCell = 190;
// The elixir on the far bank: its marker stands right over it, where the
// action key picks it up.
constexpr int32_t kElixirCell = 258;
// The heads of the cellar's stairs and of the yard's stairs down to the
// river: their markers stand over the middle of the places where the down
// control takes the stairs.
constexpr int32_t kCellarStairsHead = 192;
constexpr int32_t kYardStairsHead = 185;

struct LessonMarker {
    int32_t cell; // 0: none
    int16_t dx, dy;
};

struct Lesson {
    // The text; "@k" stands for the bracketed name of the key of control k
    // (0 left, 1 right, 2 up, 3 down, 4 action, 5 duck, 6 jump, 7 teleport,
    // 8 weapon).
    const char* text;
    float remind; // seconds
    LessonMarker marker;
    std::initializer_list<Flag> on;
    std::initializer_list<Flag> off;
};

using H = HelpSystem;

const Lesson kLessons[kLastLesson + 1] = {
    {"Welcome to the Gravenhold training area!\r\rHere you will learn your basic moves, how to "
     "aim and throw rocks, and how to do battle with various weapons.",
     0.5f,
     {},
     {},
     {}},
    {"Let's start with running.  Practice running back and forth by using the @0 and @1 keys.  "
     "This gold arrow marker will show you where to go:",
     20,
     {},
     {&H::allowRun},
     {}},
    {"That's fine.  Now let's go inside your house.  Stand next to the door's handle and press "
     "the @4 key to open it.",
     20,
     {190, 0, -16},
     {&H::allowAction},
     {}},
    {"Good!  You will encounter a lot of doors that need to be opened first before you can enter "
     "them.  Now position yourself in front of the door and press the @2 key to go inside.",
     20,
     {kDoorwayCell, -8, -16},
     {&H::allowDoors, &H::allowUp},
     {&H::allowPickup}},
    {"OK, see the stairs leading down to the basement?  Move over to the head of the stairs and "
     "practice using the @3 key to descend and the @2 key to ascend.",
     20,
     {kCellarStairsHead, -16, 0},
     {&H::allowStairs},
     {&H::allowDoors}},
    {"Great!  Here's another useful move:  Press and hold the @5 key to duck to the floor.  This "
     "is useful for avoiding certain dangers, or (as you'll see in a moment) crawling into hard "
     "to reach places.",
     20,
     {},
     {&H::allowDuck},
     {&H::allowRun, &H::allowStairs, &H::allowUp}},
    {"Easy, huh?  Now that you know how to duck, you can crawl by using the @0 and @1 keys while "
     "in this crouched position.  Go ahead and try crawling under the table.",
     20,
     {253, 0, 0},
     {&H::allowCrawl},
     {}},
    {"Well done!  Next we'll try picking up items.  There is a bag of rocks in the other corner "
     "of the room.  Move over and stand next to it, then press the @4 key to pick it up.",
     20,
     {246, 0, -16},
     {&H::allowPickup, &H::allowRun},
     {}},
    {"Good.  These rocks will come in handy for target practice.  Let's go back outside now. Go "
     "back up to the door, and press the @2 key to leave.",
     20,
     {kDoorwayCell, -8, -16},
     {&H::allowDoors, &H::allowStairs, &H::allowUp},
     {}},
    {"Now let's learn how to jump.  A basic jump is done by pressing the @6 key.  For long "
     "distances, you can jump while running.  Lastly, you can jump downward while holding the @3 "
     "key.  Try each of these three techniques now.",
     30,
     {},
     {&H::allowJump},
     {&H::allowDoors, &H::allowAction, &H::allowStairs, &H::allowLadders}},
    {"You've got it!  Now head down the stairs to the river and let's hitch a ride on one of "
     "those logs.",
     20,
     {kYardStairsHead, -16, 0},
     {&H::allowStairs},
     {}},
    {"All you really need to do here is jump onto one log and ride it across.  When you reach "
     "the other side, jump off and pick up that bottle of elixir using the @4 key. ",
     30,
     {kElixirCell, 0, -16},
     {&H::allowPickup},
     {}},
    {"These elixir bottles will protect you from one bat or rat bite, so pick them up often!  "
     "Now you're going to have to jump from log to log in order to get back to the other side.",
     30,
     {240, 8, -16},
     {},
     {}},
    {"You made it!  The last stage of jump training is learning how to use the swinging ropes.  "
     "Go up to the base of the ladder and press the @2 key to climb up to the tree platform.",
     20,
     {82, 0, 0},
     {&H::allowLadders},
     {}},
    // The ladders stay on through the two rope lessons: a hero who misses a
    // rope is back on the ground and climbs the tree's ladder to try again.
    {"Stand near the edge of the platform and press the @6 key to grab the rope.  Right as the "
     "two ropes swing together, jump again to grab the next one.",
     20,
     {96, 0, 0},
     {},
     {}},
    {"Good job.  Now turn around and go back to the other side.  Watch the ropes carefully!  The "
     "timing is different because the rope on this side reaches the center a little later.",
     20,
     {82, 0, 0},
     {},
     {}},
    {"Well, that's all for this area.  Press the @3 key to go down the ladder.  When you reach "
     "the bottom, run left off the side of the screen.  You'll enter a new area where you'll "
     "learn how to aim and throw rocks!",
     20,
     {182, -42, -64},
     {&H::allowLadders, &H::allowExits},
     {}},
    {"Let's take down those vultures!  Aim your throwing arm by moving the mouse up and down.  "
     "When you think you are lined up, click the mouse button to throw a rock.",
     10,
     {75, 0, -24},
     {&H::allowAim, &H::allowCrawl},
     {&H::allowRun, &H::allowJump, &H::allowDuck, &H::allowExits, &H::allowStairs, &H::allowBombs}},
    {"Nice shooting!  You'll need to do a running jump to make it across this gap.  When you get "
     "to the other side, run over to the shovel leaning against that big tree and press the @4 "
     "key to pick it up.",
     30,
     {187, 0, -32},
     {&H::allowAim, &H::allowRun, &H::allowJump, &H::allowDuck, &H::allowPickup},
     {}},
    {"Let's try some basic moves with this shovel.  Click the mouse button to swing.  Block an "
     "opponent's swing by pressing the @4 key, or simply duck it by pressing the @5 key.  Try "
     "all three moves now.",
     30,
     {},
     {&H::allowPickup, &H::allowAim, &H::allowAction, &H::allowDuck},
     {&H::allowDrop}},
    {"Perfect.  Before we take on the henchman, we have to get through that wall.  First, put "
     "away your weapon by pressing the @8 key.  Then go down the stairs and pickup that bomb.",
     20,
     {227, 16, -16},
     {&H::allowRun, &H::allowJump, &H::allowStairs, &H::allowPickup, &H::allowWeapon},
     {}},
    {"Now go back up to the wall.  Kneel down in front of it by holding the @5 key, and click the "
     "mouse button to place a bomb.  \rRun away quickly before it blows up!",
     20,
     {186, 0, -32},
     {&H::allowBombs},
     {&H::allowWeapon, &H::allowPickup}},
    {"Time to fight!  Press the @8 key to get out your weapon.  As you move in closer, be ready "
     "to duck or block your opponent's attacks.  When the time is right, click the mouse button "
     "to swing at him.",
     60,
     {182, -4, -52},
     {&H::allowWeapon, &H::allowAim, &H::allowPickup},
     {}},
    {"Excellent!  The last thing you'll learn about weapons is how to drop one you no longer "
     "want.  With your weapon out, hold the @5 key to duck, then press the @4 key to drop.",
     20,
     {},
     {&H::allowDrop},
     {&H::allowRun, &H::allowCrawl, &H::allowAction}},
    {"OK, now we need a way up!  Keep an eye out for switches, chains, and hidden floor plates.  "
     "You'll need to use them to get past many areas.  Go over to the switch on the wall and "
     "press the @4 key...",
     20,
     {180, 12, -56},
     {&H::allowRun, &H::allowJump, &H::allowCrawl, &H::allowAim, &H::allowAction, &H::allowWeapon},
     {&H::allowPickup}},
    {"Ta-da!  Now jump onto the rope, climb up to the roof, and pickup that strange looking "
     "bottle...",
     30,
     {61, 0, -16},
     {&H::allowPickup},
     {&H::allowStairs}},
    {"This is a magic teleport potion.  You can use them anytime to be transported to "
     "Gravenhold's starting room.  Your training is now complete!  Press the @7 key to drink the "
     "potion and begin the game!",
     20,
     {},
     {&H::allowTeleport},
     {}},
};

void Append(StringPtr text, const unsigned char* bytes, size_t n) {
    const size_t room = size_t(255 - text[0]);
    const size_t take = n < room ? n : room;
    std::memcpy(text + 1 + text[0], bytes, take);
    text[0] = uint8_t(text[0] + take);
}

// The lesson's text with each key named as its binding is.
void AssembleText(const char* text, StringPtr out) {
    out[0] = 0;
    const char* run = text;
    for (const char* p = text; *p; ++p) {
        if (p[0] != '@' || p[1] < '0' || p[1] > '8')
            continue;
        Append(out, reinterpret_cast<const unsigned char*>(run), size_t(p - run));
        Str255 key = {0};
        heroFILE.GetKeyString(int8_t(p[1] - '0'), key, 1);
        Append(out, key + 1, key[0]);
        run = p + 2;
        ++p;
    }
    Append(out, reinterpret_cast<const unsigned char*>(run), std::strlen(run));
}

void ShowLesson(int8_t stage) {
    const Lesson& lesson = kLessons[stage];
    AssembleText(lesson.text, helpTEXT);
    for (Flag flag : lesson.on)
        helpSYST.*flag = 1;
    for (Flag flag : lesson.off)
        helpSYST.*flag = 0;
    if (stage == 0) {
        helpSYST.NextStage(GameSecs(lesson.remind));
        HelpBox(helpTEXT, 1, 0, 0);
        return;
    }
    helpSYST.delay = GameSecs(lesson.remind);
    if (stage == kRockLesson && heroFILE.info.rocks < kLessonRocks) {
        heroFILE.info.rocks = kLessonRocks;
        DisplayRocks();
    }
    if (stage != 1) {
        if (lesson.marker.cell != 0)
            SetTrainingMarker(lesson.marker.cell, lesson.marker.dx, lesson.marker.dy);
        HelpBox(helpTEXT, 1, 0, 0);
        return;
    }
    // The first lesson shows its marker in the box, then puts it back where
    // it stood, or at its first place when it stood nowhere.
    const bool wasOn = trainMARK.on != 0;
    const int32_t keptH = trainMARK.homeH;
    const int32_t keptV = trainMARK.homeV;
    trainMARK.SetOn(0);
    // The box's place is on the picture; the marker's is in the room, which
    // may be scrolled (the house is taller than the view).
    short viewH = 0, viewV = 0;
    Rect dest = {0, 0, 0, 0};
    mainLEVEL.GetXY(&viewH, &viewV);
    mainLEVEL.GetDestRect(&dest);
    SetTrainingMarker(0, int16_t(kBoxMarkerH + viewH - dest.left),
                      int16_t(kBoxMarkerV + viewV - dest.top));
    HelpBox(helpTEXT, 1, 0, 0);
    if (!wasOn)
        SetTrainingMarker(kFirstRunCell, 0, 0);
    else
        SetTrainingMarker(0, int16_t(keptH), int16_t(keptV));
}

} // namespace

void TrainingProcess() {
    if (!HERO.alive || !helpSYST.active || gamePAUSE)
        return;
    if (helpSYST.delay > 0) {
        --helpSYST.delay;
        return;
    }
    if (helpSYST.delay < 0)
        return;
    const int8_t stage = helpSYST.stage;
    if (stage > kLastLesson || stage < 0) {
        helpSYST.EndTraining();
        return;
    }
    if (stage == 1 || stage == 3) {
        // Shown since the last reminder: this tick only clears the mark, and
        // the text comes back on the next.
        if (helpSYST.subStep) {
            helpSYST.subStep = 0;
            return;
        }
        helpSYST.subStep = 1;
    }
    ShowLesson(stage);
}
